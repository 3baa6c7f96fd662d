/*
 * Checks the helpers that turn numbers into the text written into PDF files: fixed decimals, the
 * shortest general form, ten-digit offsets and a rounding cast to a 16-bit integer. The fixed form
 * runs from a parameterised table of value, decimals and expected text. The other helpers have
 * plain tests. One test switches the process locale and checks that the output still uses a dot.
 */
#include "pdf/PDFNumbers.h"

#include "pdf/PDFError.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

using namespace pdfwriter;

// One row of the fixed-decimal table. With Decimals 0 the expected text still ends in a dot, so
// 2.5 gives "3.".
struct FormatCase {
    double Value;
    int Decimals;
    const char* Expected;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

// Each row is one test run. Ties round away from zero, so 2.5 gives 3. and -0.125 gives -0.13. A
// negative result that rounds to zero loses its sign, so -0.001 at two decimals gives 0.00.
TEST_P(FormatNumberTest, WritesFixedDecimalsWithTiesAwayFromZero) {
    EXPECT_EQ(FormatNumber(GetParam().Value, GetParam().Decimals), GetParam().Expected);
}

// Doubles near 1e15 are 0.125 apart, so 1e15 + 0.5 is stored exactly. It is a true tie and rounds
// up to ...001.
INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberTest,
                         ::testing::Values(FormatCase{2.5, 0, "3."}, FormatCase{12, 0, "12."},
                                           FormatCase{0.567, 2, "0.57"}, FormatCase{1.5, 2, "1.50"},
                                           FormatCase{-0.125, 2, "-0.13"}, FormatCase{0.125, 2, "0.13"},
                                           FormatCase{-2.5, 0, "-3."}, FormatCase{0.5, 0, "1."},
                                           FormatCase{841.89, 2, "841.89"}, FormatCase{128.0 / 255, 3, "0.502"},
                                           FormatCase{9.995, 2, "9.99"},    // 9.995 is stored just below the tie
                                           FormatCase{99.995, 2, "100.00"}, // stored just above
                                           FormatCase{999.5, 0, "1000."}, FormatCase{0, 2, "0.00"},
                                           FormatCase{-0.0, 2, "0.00"}, FormatCase{-0.001, 2, "0.00"},
                                           FormatCase{-3.6e-6, 5, "0.00000"}, FormatCase{-50, 2, "-50.00"},
                                           FormatCase{1e15 + 0.5, 0, "1000000000000001."}));

TEST(FormatNumberTest, IgnoresTheProcessLocale) {
    // A locale with a decimal comma must not leak into the file.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the returned string, so the name is copied before
    // switching. A null result falls back to "C".
    std::string saved = previous ? previous : "C";
    // If the comma locale is not installed, only the numeric category is set to C, and the test
    // then checks just the plain case.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C");
    try {
        // The C++ global locale is also taken from the environment. If the system lacks the named
        // locale, the constructor throws, and that exception is ignored.
        std::locale::global(std::locale(""));
    } catch (...) {}
    EXPECT_EQ(FormatNumber(1.5, 2), "1.50");
    EXPECT_EQ(GeneralNumber(595.28), "595.28");
    // Both the C and the C++ locales are restored, so later tests in the process see the classic
    // one.
    std::setlocale(LC_ALL, saved.c_str());
    std::locale::global(std::locale::classic());
}

TEST(GeneralNumberTest, ShortestTextWithFifteenDigits) {
    EXPECT_EQ(GeneralNumber(595.28), "595.28");
    EXPECT_EQ(GeneralNumber(612), "612");
    EXPECT_EQ(GeneralNumber(72 / 1.27), "56.6929133858268");
    EXPECT_EQ(GeneralNumber(-0.0), "0");
    EXPECT_EQ(GeneralNumber(-12.5), "-12.5");
}

// Tiny and huge values are spelled out in full positional form. For example, 1.1e-13 has twelve
// zeros after the point before 11.
TEST(GeneralNumberTest, NeverWritesAnExponent) {
    struct Case {
        double Value;
        const char* Expected;
    } cases[] = {{1.13686837721616e-13, "0.000000000000113686837721616"}, // a rounding residue
                 {1.1e-13, "0.00000000000011"},
                 {-0.00001, "-0.00001"},
                 {0.0001, "0.0001"},
                 {1e15, "1000000000000000"},
                 {1e20, "100000000000000000000"}};
    for (const Case& c : cases) EXPECT_EQ(GeneralNumber(c.Value), c.Expected) << c.Value;
}

// Offsets are zero-padded to ten digits. 2147483647, the largest int32, already fills all ten.
TEST(PadOffsetTest, TenDigits) {
    EXPECT_EQ(PadOffset(10), "0000000010");
    EXPECT_EQ(PadOffset(2147483647), "2147483647");
}

// Rounding is half-to-even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 32767.5 rounds to 32768,
// which is past the int16 range, so the call throws Overflow.
TEST(ToInt16Test, RoundsHalfToEvenAndRefusesOverflow) {
    EXPECT_EQ(ToInt16(2.5), 2);
    EXPECT_EQ(ToInt16(3.5), 4);
    EXPECT_EQ(ToInt16(-2.5), -2);
    EXPECT_EQ(ToInt16(32767.4), 32767);
    try {
        ToInt16(32767.5);
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::Overflow);
    }
}
