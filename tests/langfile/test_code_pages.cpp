// Language files in the code page their entry 199 names: what the editor
// writes for each script, and both programs reading it back unchanged.
#include "langfile/CodePage.h"
#include "langfile/LanguageFile.h"

#include <gtest/gtest.h>

using namespace langfile;

namespace {

struct ScriptCase {
    int32_t charset;
    std::string text;  // UTF-8
    std::string bytes; // the same text in the Windows code page, as other converters give it
};

// One text a script, with its code page bytes; the Japanese text holds a
// character whose second byte is "_" (ダ) and one whose second byte is "\" (表).
const ScriptCase kScripts[] = {
    {0, "\xC3\x96\x66\x66nen \xE2\x80\x93 \xE2\x82\xAC", "\xD6\x66\x66nen \x96 \x80"},
    {238, "Otw\xC3\xB3rz \xE2\x80\x93 za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "Otw\xF3rz \x96 za\xBF\xF3\xB3\xE6"},
    {204, "\xD0\x9E\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB",
     "\xCE\xF2\xEA\xF0\xFB\xF2\xFC \xF4\xE0\xE9\xEB"},
    {161, "\xCE\x86\xCE\xBD\xCE\xBF\xCE\xB9\xCE\xB3\xCE\xBC\xCE\xB1", "\xA2\xED\xEF\xE9\xE3\xEC\xE1"},
    {162, "Dosya a\xC3\xA7 \xE2\x80\x93 \xC5\x9E\xC4\x9F\xC4\xB1", "Dosya a\xE7 \x96 \xDE\xF0\xFD"},
    {177, "\xD7\xA4\xD7\xAA\xD7\x97 \xD7\xA7\xD7\x95\xD7\x91\xD7\xA5", "\xF4\xFA\xE7 \xF7\xE5\xE1\xF5"},
    {178, "\xD9\x81\xD8\xAA\xD8\xAD \xD9\x85\xD9\x84\xD9\x81", "\xDD\xCA\xCD \xE3\xE1\xDD"},
    {186, "Atv\xC4\x93rt \xE2\x80\x93 \xC4\x85\xC4\x8D\xC4\x99", "Atv\xE7rt \x96 \xE0\xE8\xE6"},
    // "Mở": the code page writes the letter and its tone mark apart.
    {163, "M\xE1\xBB\x9F", "M\xF5\xD2"},
    {222, "\xE0\xB9\x80\xE0\xB8\x9B\xE0\xB8\xB4\xE0\xB8\x94\xE0\xB9\x84\xE0\xB8\x9F\xE0\xB8\xA5\xE0\xB9\x8C",
     "\xE0\xBB\xD4\xB4\xE4\xBF\xC5\xEC"},
    {128,
     "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE9\x96\x8B\xE3\x81\x8F\xE3\x83\x80\xE8\xA1\xA8",
     "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8A\x4A\x82\xAD\x83\x5F\x95\x5C"},
    {129, "\xED\x8C\x8C\xEC\x9D\xBC \xEC\x97\xB4\xEA\xB8\xB0", "\xC6\xC4\xC0\xCF \xBF\xAD\xB1\xE2"},
    {134, "\xE6\x89\x93\xE5\xBC\x80\xE6\x96\x87\xE4\xBB\xB6", "\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE"},
    {136, "\xE9\x96\x8B\xE5\x95\x9F\xE6\xAA\x94\xE6\xA1\x88", "\xB6\x7D\xB1\xD2\xC0\xC9\xAE\xD7"},
};

TEST(LanguageCodePages, EveryScriptIsWrittenInItsCodePageAndReadBackByBothPrograms) {
    for (const ScriptCase& c : kScripts) {
        const std::vector<Row> rows = {
            {KeyLabel(0), std::string(kSignature)}, {KeyLabel(5), c.text + "\r" + c.text}, {KeyLabel(6), "Open"}};
        const std::string bytes = ComposeLanguageFile(rows, c.charset, "Face");
        const std::string expected = "000  " + std::string(kSignature) + "\r\n005  " + c.bytes + "_" + c.bytes +
                                     "\r\n006  Open\r\n199  " + std::to_string(c.charset) + "\r\n200  Face\r\n";
        EXPECT_EQ(bytes, expected) << c.charset;
        for (KeyRule rule : {KeyRule::WholeNumber, KeyRule::RoundFraction}) {
            TextTable table;
            EXPECT_EQ(LoadLanguageText(bytes, table, rule), 0) << c.charset;
            EXPECT_EQ(table[5], c.text + "\r" + c.text) << c.charset;
            EXPECT_EQ(table[6], "Open") << c.charset;
            // Written again from what was read, the file is the same byte for byte.
            const std::vector<Row> reread = {{KeyLabel(0), table[0]}, {KeyLabel(5), table[5]}, {KeyLabel(6), table[6]}};
            EXPECT_EQ(ComposeLanguageFile(reread, c.charset, table[200]), bytes) << c.charset;
        }
        EXPECT_TRUE(CodePageHolds(c.text, c.charset)) << c.charset;
    }
}

TEST(LanguageCodePages, TheLastCharsetEntryNamesTheCodePageWhereverItStands) {
    struct Case {
        const char* name;
        std::string file;
        std::string text; // what entry 1 reads as
    };
    const Case cases[] = {
        {"no entry 199: Windows-1252", "001  \xCE\xF2\r\n", "\xC3\x8E\xC3\xB2"},
        {"entry 199 first", "199  204\r\n001  \xCE\xF2\r\n", "\xD0\x9E\xD1\x82"},
        {"the last entry 199 counts", "199  161\r\n001  \xCE\xF2\r\n199  204\r\n", "\xD0\x9E\xD1\x82"},
        {"a fraction is no character set", "199  204.2\r\n001  \xCE\xF2\r\n", "\xC3\x8E\xC3\xB2"},
        {"not a number", "199  Cyrillic\r\n001  \xCE\xF2\r\n", "\xC3\x8E\xC3\xB2"},
        {"a set of no listed code page", "199  2\r\n001  \xCE\xF2\r\n", "\xC3\x8E\xC3\xB2"},
        {"character set 1 is Western", "199  1\r\n001  \x80\r\n", "\xE2\x82\xAC"},
        {"a code page number is no character set", "199  1253\r\n001  \xAA\r\n", "\xC2\xAA"},
        {"a byte the code page leaves undefined",
         "199  161\r\n001  a\xAA"
         "b\r\n",
         "a\xEF\xBF\xBD"
         "b"},
        {"a character cut at the end of its line", "199  128\r\n001  a\x83\r\n002  b\r\n", "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        for (KeyRule rule : {KeyRule::WholeNumber, KeyRule::RoundFraction}) {
            TextTable table;
            LoadLanguageText(c.file, table, rule);
            EXPECT_EQ(table[1], c.text) << c.name;
        }
    }
}

TEST(LanguageCodePages, TextACodePageCannotHoldIsNamedAndWrittenAsQuestionMarks) {
    const std::string cyrillic = "\xD0\x96";
    EXPECT_FALSE(CodePageHolds(cyrillic, 0));
    EXPECT_FALSE(CodePageHolds(cyrillic, 161));
    EXPECT_TRUE(CodePageHolds(cyrillic, 204));
    EXPECT_FALSE(CodePageHolds("\xE6\x89\x93", 204));
    EXPECT_FALSE(CodePageHolds("a\xFF", 204)); // malformed UTF-8
    EXPECT_EQ(EncodeCodePage("a\xD0\x96\xE6\x89\x93z", 204), "a\xC6?z");
    EXPECT_EQ(EncodeCodePage("a\xFF\xE6\x89\x93z", 128), "a?\x91\xC5z");
    EXPECT_EQ(EncodeCodePage("a\xE6z\xD0", 204), "a?z?"); // a character cut short takes no letter with it
}

} // namespace
