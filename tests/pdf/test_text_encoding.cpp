/*
 * Checks three helpers. ToAnsi turns UTF-8 into Windows-1252 bytes, writing one '?' for each
 * character the code page lacks and for each invalid or truncated sequence. EscapeLiteral puts a
 * backslash before parentheses and backslashes. CountOccurrences counts matches that may overlap.
 */
#include "pdf/PDFTextEncoding.h"

#include <gtest/gtest.h>

using namespace pdfwriter;

TEST(ToAnsiTest, MapsUtf8OntoWindows1252) {
    EXPECT_EQ(ToAnsi("abc"), "abc");
    EXPECT_EQ(ToAnsi("\xC3\xA9t\xC3\xA9"), "\xE9t\xE9");         // été
    EXPECT_EQ(ToAnsi("\xE2\x82\xAC"), "\x80");                   // euro sign
    EXPECT_EQ(ToAnsi("\xE2\x80\x9Cq\xE2\x80\x9D"), "\x93q\x94"); // curly quotes
    EXPECT_EQ(ToAnsi("\xE4\xB8\xAD"), "?");                      // not in the code page
    EXPECT_EQ(ToAnsi("a\xFF"
                     "b"),
              "a?b");                   // invalid UTF-8
    EXPECT_EQ(ToAnsi("\xC3"), "?");     // cut short
    EXPECT_EQ(ToAnsi("\xC2\x81"), "?"); // unassigned in 1252
}

TEST(EscapeLiteralTest, BackslashesBeforeBackslashesAndParentheses) {
    EXPECT_EQ(EscapeLiteral("a(b)c\\d"), "a\\(b\\)c\\\\d");
    EXPECT_EQ(EscapeLiteral(""), "");
}

TEST(CountOccurrencesTest, CountsOverlappingMatches) {
    EXPECT_EQ(CountOccurrences("a b  c", " "), 3);
    // In "aaa" the pattern "aa" matches at offset 0 and again at offset 1, so overlapping matches
    // each count.
    EXPECT_EQ(CountOccurrences("aaa", "aa"), 2);
    EXPECT_EQ(CountOccurrences("abc", " "), 0);
}
