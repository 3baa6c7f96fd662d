// The text the editor writes, byte for byte, and reading it back.
#include "langfile/LanguageFile.h"

#include <gtest/gtest.h>

using namespace langfile;

namespace {

// Each row is written as its label, two spaces and its text, with CR written as "_" and a CRLF at
// the end. Entries 199 (charset) and 200 (face) always follow. With no rows, the output starts
// with a lone CRLF. Characters the code page lacks become "?".
TEST(LanguageWriter, ComposesExactBytes) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        int32_t charset;
        std::string face;
        std::string bytes;
    };
    const Case cases[] = {
        {"noRows", {}, 0, "MS Sans Serif", "\r\n199  0\r\n200  MS Sans Serif\r\n"},
        {"rowsInOrder",
         {{"000", "sig"}, {"005", "one\rtwo"}, {"007", ""}},
         238,
         "Tahoma",
         "000  sig\r\n005  one_two\r\n007  \r\n199  238\r\n200  Tahoma\r\n"},
        {"windows1252",
         {{"015", "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5"}},
         0,
         "Arial",
         "015  caf\xE9 \x80 ?\r\n199  0\r\n200  Arial\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComposeLanguageFile(c.rows, c.charset, c.face), c.bytes) << c.name;
    }
}

// Labels are padded with leading zeros to three characters, so -5 becomes "0-5", while 1699 keeps
// all four digits.
TEST(LanguageWriter, LabelsHaveThreeCharacters) {
    const std::pair<int, const char*> cases[] = {{0, "000"},  {7, "007"},   {42, "042"},
                                                 {-5, "0-5"}, {200, "200"}, {1699, "1699"}};
    for (const auto& [key, label] : cases) {
        EXPECT_EQ(KeyLabel(key), label);
    }
}

// What the editor writes, the main program reads back unchanged, and so does the editor.
TEST(LanguageWriter, RoundTripsThroughBothReaders) {
    std::vector<Row> rows = {{KeyLabel(0), std::string(kSignature)},
                             {KeyLabel(3), "Capture"},
                             {KeyLabel(23), "Please\rwait \xC3\xA9"},
                             {KeyLabel(171), ""}};
    const std::string bytes = ComposeLanguageFile(rows, 238, "Courier New");
    for (KeyRule rule : {KeyRule::WholeNumber, KeyRule::RoundFraction}) {
        TextTable table;
        EXPECT_EQ(LoadLanguageText(bytes, table, rule), 0);
        for (const Row& row : rows) {
            // stoi turns each label back into its key, e.g. "023" into 23.
            EXPECT_EQ(table[std::stoi(row.label)], row.text);
        }
        // Entries 199 and 200 come from the charset and face arguments, not from the rows.
        EXPECT_EQ(table[199], "238");
        EXPECT_EQ(table[200], "Courier New");
    }
}

} // namespace
