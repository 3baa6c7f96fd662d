// The one reading of typed numbers: custom page sizes, the option texts.
#include "app/build/DecimalText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <optional>
#include <string>

namespace {

struct NumberCase {
    std::string text;
    std::optional<double> value;
};

TEST(DecimalTextTest, ReadsPlainDecimalsWithAFullStopWhateverTheLocale) {
    const NumberCase cases[] = {
        {"612", 612},
        {"12.75", 12.75},
        {"  420 ", 420},
        {"0", 0},
        {"-3.5", -3.5},
        {".5", 0.5},
        {"5.", 5},
        {"0000841.890", 841.89},
        // Refused: no text, other separators, other notations, trailing words.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12,5", std::nullopt},
        {"1,000", std::nullopt},
        {"1e3", std::nullopt},
        {"1E3", std::nullopt},
        {"+5", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1 2", std::nullopt},
        {"12.5mm", std::nullopt},
        {"\t12", std::nullopt},
        {std::string(400, '9'), std::nullopt}, // beyond the double range
    };
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) { // a comma locale where one is installed
        if (!std::setlocale(LC_NUMERIC, locale)) {
            continue;
        }
        for (const NumberCase& c : cases) {
            EXPECT_EQ(build::ParseDecimal(c.text), c.value) << "'" << c.text << "' in " << locale;
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DecimalTextTest, WritesEveryNumberInFullAndReadsItBack) {
    // Numbers the general format would give an exponent are written out
    // whole, however many digits that takes: a long run of typed digits
    // must come back as the same number, not as something else.
    EXPECT_EQ(build::FormatDecimal(1e20), "100000000000000000000");
    EXPECT_EQ(build::FormatDecimal(0x1p100), "1267650600228229401496703205376");
    EXPECT_EQ(build::FormatDecimal(1e-20), "0.00000000000000000001");
    for (double value : {7.2e65, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, -1e-300, 7.2e-70}) {
        const std::string text = build::FormatDecimal(value);
        EXPECT_EQ(text.find_first_not_of("-.0123456789"), std::string::npos) << value;
        EXPECT_EQ(build::ParseDecimal(text), value) << value;
    }
}

} // namespace
