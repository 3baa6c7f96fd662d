// The reading rules of language files, shared by both programs.
#include "langfile/LanguageFile.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace langfile;

namespace {

// Copies the signature into a std::string so it can be joined with line text.
const std::string kSig(kSignature);
const std::string kSigLine = "000  " + kSig + "\r\n";

// result is the value LoadLanguageText must return for the file. expected lists only the entries
// to check; all others are ignored.
struct ReadCase {
    const char* name;
    std::string file;
    std::map<int, std::string> expected; // entries that must hold these texts
    int16_t result;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class LanguageReading : public ::testing::TestWithParam<ReadCase> {};

// Every case runs under both key rules, each time with a fresh table, because the two programs
// share these reading rules.
TEST_P(LanguageReading, FillsTheTable) {
    const ReadCase& c = GetParam();
    for (KeyRule rule : {KeyRule::WholeNumber, KeyRule::RoundFraction}) {
        TextTable table;
        EXPECT_EQ(LoadLanguageText(c.file, table, rule), c.result);
        for (const auto& [key, text] : c.expected) {
            EXPECT_EQ(table[key], text) << "entry " << key;
        }
    }
}

// Some worked cases. In "abcdefg" the key field "abcd" cannot be read, so "efg" goes to the
// previous key, 5. With only LF line ends, the whole text is one line under key 0, the signature
// no longer matches, and 1 is returned. Keys 250, -1, 1699 and 201 all fall outside the table and
// are dropped. "_" reads back as CR, and spaces around the text are trimmed while tabs are kept.
INSTANTIATE_TEST_SUITE_P(
    Rules, LanguageReading,
    ::testing::Values(
        ReadCase{
            "signatureWordsAndComment", kSigLine + "005  one_two\r\n; a note\r\n", {{0, kSig}, {5, "one\rtwo"}}, 0},
        ReadCase{"crAloneEndsALine", kSigLine + "001  a\r002  b", {{1, "a"}, {2, "b"}}, 0},
        ReadCase{"loneLineFeedsMakeOneLine", "000  x\n001  y\n", {{0, "x\n001  y\n"}, {1, ""}}, 1},
        ReadCase{"spacesTrimmedTabsKept", kSigLine + "  007   \tword\t  \r\n", {{7, "\tword\t"}}, 0},
        ReadCase{"indentedComment", kSigLine + "  ;003  not read\r\n", {{3, ""}}, 0},
        ReadCase{"blankLines", kSigLine + "\r\n   \r\n\t\r\n\r\n\n\r\n004  d\r\n", {{4, "d"}}, 0},
        ReadCase{"twoTabsAreNotBlank", kSigLine + "010  ten\r\n\t\t\r\n", {{10, ""}}, 1},
        ReadCase{"unreadableKeyFollowsPreviousKey", kSigLine + "005  five\r\nabcdefg\r\n", {{5, "efg"}}, 1},
        ReadCase{"lettersBeforeAnyKeyReplaceSignature", "abcdtext\r\n", {{0, "text"}}, 1},
        ReadCase{"digitsSemicolonLetter", kSigLine + "012  twelve\r\n12;x\r\n", {{12, ""}}, 1},
        ReadCase{"onlyAKey", kSigLine + "008  eight\r\n008\r\n", {{8, ""}}, 0},
        ReadCase{"keysOutsideTheTableDropped", kSigLine + "250  x\r\n-1   y\r\n1699 z\r\n201  w\r\n", {{200, ""}}, 1},
        ReadCase{"laterLineWins", kSigLine + "030  first\r\n030  second\r\n", {{30, "second"}}, 0},
        ReadCase{"keyFieldForms",
                 kSigLine + "7   seven\r\n42  forty-two\r\n+9  nine\r\n200 Arial\r\n",
                 {{7, "seven"}, {42, "forty-two"}, {9, "nine"}, {200, "Arial"}},
                 0},
        ReadCase{"underscoresAndTrimAfter", kSigLine + "020  _a_ \r\n021  __\r\n", {{20, "\ra\r"}, {21, "\r\r"}}, 0},
        ReadCase{"windows1252Text", kSigLine + "015  caf\xE9 \x80\r\n", {{15, "caf\xC3\xA9 \xE2\x82\xAC"}}, 0},
        ReadCase{"noLineEndAtTheEnd", kSigLine + "199  238", {{199, "238"}}, 0},
        ReadCase{"wrongSignatureStillStores", "000  other\r\n003  c\r\n", {{0, "other"}, {3, "c"}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The two programs differ only on a key field with a fraction.
TEST(LanguageKeyRule, FractionsRoundHalfToEvenOnlyInTheEditorRule) {
    // whole is the WholeNumber result and rounded the RoundFraction result; nullopt means the
    // field is not read as a key.
    struct Case {
        const char* field;
        std::optional<int16_t> whole;
        std::optional<int16_t> rounded;
    };
    // Under rounding, 1.5 and 2.5 both give 2 (half to even), 3.7 gives 4, -0.4 and ".5" give 0,
    // and "1." gives 1. None of these is a whole number. "1 2", a lone "+" and "0x1f" fail under
    // both rules.
    const Case cases[] = {{"1.5 ", std::nullopt, 2},
                          {"2.5 ", std::nullopt, 2},
                          {"3.7 ", std::nullopt, 4},
                          {"-0.4", std::nullopt, 0},
                          {".5  ", std::nullopt, 0},
                          {"12  ", 12, 12},
                          {"-12 ", -12, -12},
                          {"1 2 ", std::nullopt, std::nullopt},
                          {"1.  ", std::nullopt, 1},
                          {"+   ", std::nullopt, std::nullopt},
                          {"0x1f", std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadKeyField(c.field, KeyRule::WholeNumber), c.whole) << c.field;
        EXPECT_EQ(ReadKeyField(c.field, KeyRule::RoundFraction), c.rounded) << c.field;
    }
}

// The second load adds to the same table. Entry 0 from the first load still holds the signature,
// so the second text returns 0 without a 000 line.
TEST(LanguageTable, IsNeverClearedAndTheSignatureIsCheckedInTheTable) {
    TextTable table;
    EXPECT_EQ(LoadLanguageText(kSigLine + "001  one\r\n002  two\r\n", table, KeyRule::WholeNumber), 0);
    EXPECT_EQ(LoadLanguageText("002  deux\r\n", table, KeyRule::WholeNumber), 0); // no signature line of its own
    EXPECT_EQ(table[0], kSig);
    EXPECT_EQ(table[1], "one");
    EXPECT_EQ(table[2], "deux");
}

// The reader turns "_" into CR, treats ";" lines as comments and trims surrounding spaces. A
// signature free of these characters therefore reads back unchanged.
TEST(LanguageSignature, IsOneLineOf154PrintableCharacters) {
    EXPECT_EQ(kSignature.size(), 154u);
    for (char c : kSignature) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7F && c != '_' && c != ';') << c;
    }
    EXPECT_NE(kSignature.front(), ' ');
    EXPECT_NE(kSignature.back(), ' ');
}

// An empty path, a missing file, a folder or an unreadable file each return 1 and leave stored
// entries as they were.
TEST(LanguageFileLoad, FailsWithoutAReadableFileAndLeavesTheTable) {
    fixtures::TempDir dir;
    TextTable table;
    table.Store(4, "kept");
    EXPECT_EQ(LoadLanguageFile("", table, KeyRule::WholeNumber), 1);
    EXPECT_EQ(LoadLanguageFile(dir.file("missing.lng"), table, KeyRule::WholeNumber), 1);
    EXPECT_EQ(LoadLanguageFile(dir.path().string(), table, KeyRule::WholeNumber), 1); // a folder is no file
    EXPECT_EQ(table[4], "kept");

    const std::string text = kSigLine + "004  new\r\n";
    fixtures::WriteText(dir.file("English.lng"), text);
    EXPECT_EQ(LoadLanguageFile(dir.file("English.lng"), table, KeyRule::WholeNumber), 0);
    EXPECT_EQ(table[4], "new");

    // Root ignores permission bits, so the unreadable-file check runs only for other users.
    if (::geteuid() != 0) { // root reads any file
        std::filesystem::permissions(dir.file("English.lng"), std::filesystem::perms::none);
        EXPECT_EQ(LoadLanguageFile(dir.file("English.lng"), table, KeyRule::WholeNumber), 1);
    }
}

// The callback runs after each line is stored, so it sees table[1] already updated. The comment
// line is not visited. The out-of-range key 250 is visited but changes nothing.
TEST(LanguageEntryLines, AreVisitedInOrderAfterTheyAreStored) {
    TextTable table;
    std::vector<std::pair<int, std::string>> seen;
    LoadLanguageText("001  one\r\n;note\r\n001  uno\r\n250  x\r\n", table, KeyRule::WholeNumber,
                     [&](const EntryLine& line) { seen.emplace_back(line.key, table[1]); });
    const std::vector<std::pair<int, std::string>> expected = {{1, "one"}, {1, "uno"}, {250, "uno"}};
    EXPECT_EQ(seen, expected);
}

// From five lines, the comment is dropped, leaving four. "zzzzrest" has no readable key, so it
// takes the previous key, 250, with keyRead false.
TEST(LanguageEntryLines, KeepFileOrderWithTheKeyEachLineUsed) {
    const std::vector<EntryLine> lines =
        ParseEntryLines("000  s\r\n;x\r\n250  big\r\nzzzzrest\r\n007  seven", KeyRule::WholeNumber);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].key, 250);
    EXPECT_TRUE(lines[1].keyRead);
    EXPECT_EQ(lines[2].key, 250);
    EXPECT_FALSE(lines[2].keyRead);
    EXPECT_EQ(lines[2].text, "rest");
    EXPECT_EQ(lines[3].key, 7);
}

} // namespace
