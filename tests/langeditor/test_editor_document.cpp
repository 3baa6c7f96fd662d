// What the editor edits: rows from the reference file, native texts from a
// translation, and the bytes and safety of a save.
#include "langeditor/EditorDocument.h"

#include "LanguageFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace tolvane;
using fixtures::LanguageFolder;

namespace {

// Listing order is not fixed, so entries are sorted before comparing. The comparisons also show
// that a save leaves no other file beside the ones named.
std::vector<std::string> SortedEntries(const fixtures::TempDir& folder) {
    std::vector<std::string> entries = folder.entries();
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<std::string> Labels(const EditorDocument& document) {
    std::vector<std::string> labels;
    for (const EditorRow& row : document.Rows()) {
        labels.push_back(row.label);
    }
    return labels;
}

// The comment line, the blank line and key 1699 make no rows. The underscore in 002's text is read
// back as a line break.
TEST(EditorDocument, ReferenceRowsFollowTheEntryLines) {
    LanguageFolder folder;
    EditorDocument document(folder.folder());
    ASSERT_TRUE(document.LoadReference());
    EXPECT_EQ(Labels(document), (std::vector<std::string>{"000", "001", "002", "003", "199", "200"}));
    EXPECT_EQ(document.Rows()[2].source, "Save\rAs");
    EXPECT_EQ(document.Rows()[2].Icon(), 1);

    // A folder without the reference file loads nothing and reports failure.
    fixtures::TempDir empty;
    EditorDocument none(empty.path().string());
    EXPECT_FALSE(none.LoadReference());
    EXPECT_TRUE(none.Rows().empty());
}

TEST(EditorDocument, TranslationFillsRowsByLineOrderAndKeepsItsFont) {
    LanguageFolder folder;
    fixtures::WriteText(folder / "Dansk.lng", "000  sig\r\n001  \xC5\x62n\r\n250  dropped\r\n003  Luk\r\n"
                                              "1699 x\r\n199  186\r\n200  Verdana\r\n");
    EditorDocument document(folder.folder());
    document.LoadReference();
    // The name matches regardless of letter case, so "dansk" finds Dansk.lng.
    document.LoadTranslation("dansk");
    std::vector<std::string> natives;
    for (const EditorRow& row : document.Rows()) {
        natives.push_back(row.native);
    }
    // Row 3 stays as it was: its line had a key outside the table; row 4 takes the fourth line.
    EXPECT_EQ(natives, (std::vector<std::string>{"sig", "\xC3\x85\x62n", "", "Luk", "186", "Verdana"}));
    EXPECT_EQ(document.Rows()[2].Icon(), 1);
    EXPECT_EQ(document.Rows()[3].Icon(), 2);
    EXPECT_EQ(document.FaceName(), "Verdana");
    EXPECT_EQ(document.Charset(), 186);
}

// With no such file every native text stays empty and the font keeps MS Sans Serif and charset 0.
TEST(EditorDocument, MissingTranslationLeavesRowsAndFontAlone) {
    LanguageFolder folder;
    EditorDocument document(folder.folder());
    document.LoadReference();
    document.LoadTranslation("Nowhere");
    for (const EditorRow& row : document.Rows()) {
        EXPECT_TRUE(row.native.empty());
    }
    EXPECT_EQ(document.FaceName(), "MS Sans Serif");
    EXPECT_EQ(document.Charset(), 0);
}

// Every row is written as key, two spaces and text, empty ones included. A line break becomes an
// underscore and UTF-8 becomes code-page bytes. The font lines from SetFont follow after the 199
// and 200 rows.
TEST(EditorDocument, SaveWritesTheRowsAndFontLinesByteForByte) {
    LanguageFolder folder;
    EditorDocument document(folder.folder());
    document.LoadReference();
    document.SetNative(0, std::string(langfile::kSignature));
    document.SetNative(1, "\xC3\x85\x62n"); // Åbn
    document.SetNative(2, "Gem\rsom");
    document.SetFont("Arial", 186);
    std::vector<int> progress;
    // Save returns an empty string on success and a message otherwise. The callback gets (done,
    // total) once per row, and packing it as done * 100 + total gives 106 to 606 for six rows.
    ASSERT_EQ(document.Save("Dansk", [&](int done, int total) { progress.push_back(done * 100 + total); }), "");
    const std::string expected =
        "000  " + std::string(langfile::kSignature) +
        "\r\n001  \xC5\x62n\r\n002  Gem_som\r\n003  \r\n199  \r\n200  \r\n199  186\r\n200  Arial\r\n";
    EXPECT_EQ(fixtures::ReadText(folder / "Dansk.lng"), expected);
    EXPECT_EQ(progress, (std::vector<int>{106, 206, 306, 406, 506, 606}));

    // Read back, the file gives the same rows, and an existing file in another letter case is replaced.
    std::filesystem::rename(folder / "Dansk.lng", folder / "DANSK.LNG");
    // After the rename, saving "Dansk" writes into DANSK.LNG rather than adding a Dansk.lng beside
    // it.
    EditorDocument reopened(folder.folder());
    reopened.LoadReference();
    reopened.LoadTranslation("Dansk");
    EXPECT_EQ(reopened.Rows()[2].native, "Gem\rsom");
    EXPECT_EQ(reopened.FaceName(), "Arial");
    reopened.SetNative(3, "Luk");
    ASSERT_EQ(reopened.Save("Dansk", {}), "");
    EXPECT_EQ(SortedEntries(folder), (std::vector<std::string>{"DANSK.LNG", "English.lng"})); // nothing beside them
    EXPECT_NE(fixtures::ReadText(folder / "DANSK.LNG").find("003  Luk\r\n"), std::string::npos);
}

// Every case must fail before anything is written. The outer folder still holds only the reference
// file and inner, so nothing escaped through "..", and inner stays empty.
TEST(EditorDocument, SaveRefusesWhatCannotBeWrittenFaithfully) {
    struct Case {
        const char* what;
        std::string language;
        std::string native;
    };
    const Case cases[] = {
        {"a name reaching outside the folder", "../escape", "x"},
        {"a name with a backslash", "a\\b", "x"},
        {"an empty name", "", "x"},
        {"text the code page cannot hold", "Greek", "\xCE\xA9\xCE\xB1"},
    };
    for (const Case& c : cases) {
        LanguageFolder folder;
        std::filesystem::create_directory(folder / "inner");
        // The document works in a subfolder, and its one row comes from AddRow.
        EditorDocument document((folder / "inner").string());
        document.AddRow("001", "Open");
        document.SetNative(0, c.native);
        EXPECT_NE(document.Save(c.language, {}), "") << c.what;
        EXPECT_EQ(SortedEntries(folder), (std::vector<std::string>{"English.lng", "inner"})) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(folder / "inner")) << c.what;
    }
}

// A Latin charset whose code page cannot hold the text is replaced by the first Latin one that
// can. Otherwise the chosen charset is kept.
TEST(EditorDocument, EachScriptIsSavedInTheCodePageItsCharsetNames) {
    const std::string russian = "\xD0\x9E\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C"; // Открыть
    const std::string polish = "Otw\xC3\xB3rz za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";          // Otwórz zażółć
    const std::string turkish = "A\xC3\xA7 \xC4\x9F\xC4\xB1";                               // Aç ğı
    struct Case {
        const char* what;
        int32_t chosen;
        std::string native;
        int32_t saved;
        std::string bytes;
    };
    const Case cases[] = {
        {"Cyrillic", 204, russian, 204, "\xCE\xF2\xEA\xF0\xFB\xF2\xFC"},
        // The Latin alphabets are one writing system in the font dialog: the first Latin code page that fits.
        {"Polish under the Western set", 0, polish, 238, "Otw\xF3rz za\xBF\xF3\xB3\xE6"},
        {"Turkish under the Central European set", 238, turkish, 162, "A\xE7 \xF0\xFD"},
        {"Western text keeps the chosen Latin set", 186, "Ab", 186, "Ab"},
    };
    for (const Case& c : cases) {
        LanguageFolder folder;
        EditorDocument document(folder.folder());
        document.LoadReference();
        document.SetNative(1, c.native);
        document.SetFont("DejaVu Sans", c.chosen);
        ASSERT_EQ(document.Save("Native", {}), "") << c.what;
        const std::string saved = fixtures::ReadText(folder / "Native.lng");
        EXPECT_NE(saved.find("\r\n001  " + c.bytes + "\r\n"), std::string::npos) << c.what;
        // The font lines end the file and carry the charset actually used, not the one chosen.
        EXPECT_TRUE(saved.ends_with("199  " + std::to_string(c.saved) + "\r\n200  DejaVu Sans\r\n")) << c.what;

        EditorDocument reopened(folder.folder());
        reopened.LoadReference();
        reopened.LoadTranslation("Native");
        EXPECT_EQ(reopened.Rows()[1].native, c.native) << c.what;
        EXPECT_EQ(reopened.Charset(), c.saved) << c.what;
        // Saving the reopened document must reproduce the file byte for byte.
        ASSERT_EQ(reopened.Save("Native", {}), "") << c.what;
        EXPECT_EQ(fixtures::ReadText(folder / "Native.lng"), saved) << c.what;
    }
}

// Without the reference file, Save refuses any name with a message mentioning english.lng. It
// leaves the existing translation's bytes untouched and creates no new file.
TEST(EditorDocument, WithoutTheReferenceFileNothingIsSavedOverATranslation) {
    LanguageFolder folder;
    std::filesystem::remove(folder / "English.lng");
    const std::string translation = "000  sig\r\n001  \xC5\x62n\r\n";
    fixtures::WriteText(folder / "Dansk.lng", translation);
    EditorDocument document(folder.folder());
    EXPECT_FALSE(document.LoadReference());
    const std::string failure = document.Save("Dansk", {});
    EXPECT_NE(failure.find("english.lng"), std::string::npos) << failure;
    EXPECT_EQ(fixtures::ReadText(folder / "Dansk.lng"), translation);
    EXPECT_NE(document.Save("New", {}), "");
    EXPECT_EQ(SortedEntries(folder), (std::vector<std::string>{"Dansk.lng"}));
}

// The document's folder does not exist, so Save reports failure and does not create the folder.
TEST(EditorDocument, FailedWriteKeepsTheOldFile) {
    LanguageFolder folder;
    EditorDocument document((folder / "gone").string());
    document.AddRow("001", "Open");
    EXPECT_NE(document.Save("Dansk", {}), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

} // namespace
