// Text conversions between UTF-8, UTF-16 and Windows-1252.
#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One Windows-1252 case: the UTF-8 input, the bytes Utf8ToAnsi must give, and whether converting
// those bytes back must restore the input.
struct AnsiCase {
    const char* name;
    std::string utf8;
    std::string ansi;
    bool roundTrips; // AnsiToUtf8(ansi) gives utf8 back
};

class AnsiConversion : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiConversion, MapsWindows1252) {
    const AnsiCase& c = GetParam();
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
    if (c.roundTrips) {
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
    }
}

// Each unmappable character becomes one '?', and so does the unfinished sequence in the truncated
// case, while the overlong, surrogate and beyondUnicode inputs give one '?' per byte. Round trips
// are checked only where the ansi bytes map back to the same input, which '?' never does.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnsiConversion,
    ::testing::Values(
        AnsiCase{"ascii", "Page 1", "Page 1", true}, AnsiCase{"cafe", "caf\xC3\xA9", "caf\xE9", true},
        AnsiCase{"latin1Top", "\xC3\xBF\xC2\xA0", "\xFF\xA0", true},
        AnsiCase{"euroAndQuotes", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC5\xB8", "\x80 \x93x\x94 \x9F", true},
        AnsiCase{"unassignedBytes", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\x81\x8D\x8F\x90\x9D", true},
        AnsiCase{"outside1252", "\xE6\x97\xA5", "?", false},
        AnsiCase{"c1Assigned", "\xC2\x80", "?", false}, // U+0080: byte 0x80 is the euro sign
        AnsiCase{"emoji", "a\xF0\x9F\x98\x80z", "a?z", false}, AnsiCase{"malformedLead", "a\xFFz", "a?z", false},
        AnsiCase{"truncated", "ab\xC3", "ab?", false}, AnsiCase{"overlong", "\xC0\xAF", "??", false},
        AnsiCase{"surrogate", "\xED\xA0\x80", "???", false},
        AnsiCase{"beyondUnicode", "\xF4\x90\x80\x80", "????", false},
        AnsiCase{"badContinuation", "\xE2\x82x", "?x", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The four-byte sequence becomes two UTF-16 units, a surrogate pair, and converting back must give
// the original bytes.
TEST(WideConversion, RoundTripsAllPlanes) {
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide, (std::u16string{u'c', u'a', u'f', 0x00E9, u' ', 0x20AC, u' ', 0xD83D, 0xDE00}));
    EXPECT_EQ(Utf16ToUtf8(wide), text);
}

// Malformed input yields U+FFFD instead of failing: an unfinished sequence gives one, a
// UTF-8-encoded surrogate one per byte, and a lone UTF-16 surrogate the three-byte UTF-8
// replacement. The embedded NUL survives because both strings carry explicit lengths.
TEST(WideConversion, BrokenInputBecomesReplacementCharacters) {
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), (std::u16string{u'a', 0xFFFD}));
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), (std::u16string{0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToUtf16(std::string("a\0b", 3)), (std::u16string{u'a', 0, u'b'}));
}

} // namespace
