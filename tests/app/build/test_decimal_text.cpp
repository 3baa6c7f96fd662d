// The one reading of typed numbers: custom page sizes, the option texts.
#include "app/build/DecimalText.h"

#include <gtest/gtest.h>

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

} // namespace
