#include "pdf/PDFNumbers.h"

#include "pdf/PDFError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace pdfwriter {
namespace {

// Fixed-point text of |v| with `precision` decimals, correctly rounded.
std::string FixedDigits(double magnitude, int precision) {
    std::string text(1200 + precision, '\0');
    auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, precision);
    text.resize(result.ptr - text.data());
    return text;
}

// Whether |v| lies at or above the midpoint between its two neighbouring
// multiples of 10^-decimals, judged on the exact decimal expansion (a
// double's expansion ends within 1074 places; printed to 1100 it is exact).
bool ExactlyAtOrAboveMidpoint(double magnitude, int decimals) {
    std::string exact = FixedDigits(magnitude, 1100);
    return exact[exact.find('.') + 1 + decimals] >= '5';
}

// Adds one unit in the last place of a digit text with an optional point.
void IncrementLastDigit(std::string& text) {
    for (size_t i = text.size(); i-- > 0;) {
        if (text[i] == '.') continue;
        if (text[i] != '9') {
            ++text[i];
            return;
        }
        text[i] = '0';
    }
    text.insert(text.begin(), '1');
}

} // namespace

std::string FormatNumber(double v, int decimals) {
    if (!std::isfinite(v)) throw PDFError(PDFErrors::Overflow, "number cannot be written");
    double magnitude = std::fabs(v);
    // Printing with a guard of extra places shows on which side of a tie the
    // value lies; only a printed tie needs the exact expansion.
    constexpr int guard = 25;
    std::string wide = FixedDigits(magnitude, decimals + guard);
    size_t point = wide.find('.');
    std::string kept = wide.substr(0, point + 1 + decimals);
    std::string rest = wide.substr(point + 1 + decimals);
    bool up;
    if (rest[0] > '5') up = true;
    else if (rest[0] < '5') up = false;
    else if (rest.find_first_not_of('0', 1) != std::string::npos) up = true;
    else up = ExactlyAtOrAboveMidpoint(magnitude, decimals);
    if (up) IncrementLastDigit(kept);
    bool zero = kept.find_first_not_of("0.") == std::string::npos;
    return (v < 0 && !zero) ? "-" + kept : kept;
}

std::string GeneralNumber(double v) {
    if (!std::isfinite(v)) throw PDFError(PDFErrors::Overflow, "number cannot be written");
    if (v == 0) return "0";
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::general, 15);
    std::string text(buffer.data(), result.ptr);
    size_t e = text.find('e');
    if (e == std::string::npos) return text;
    // A PDF number has no exponent: a rounding residue such as 1.1e-13 in a
    // link rectangle would make the whole array unreadable, so the same
    // fifteen significant digits are written out in full.
    int exponent = std::stoi(text.substr(e + 1));
    std::string fixed = FixedDigits(std::fabs(v), std::max(0, 14 - exponent));
    if (fixed.find('.') != std::string::npos) {
        fixed.erase(fixed.find_last_not_of('0') + 1);
        if (fixed.back() == '.') fixed.pop_back();
    }
    return v < 0 ? "-" + fixed : fixed;
}

std::string PadOffset(int64_t offset) {
    std::string digits = std::to_string(offset);
    if (digits.size() < 10) digits.insert(0, 10 - digits.size(), '0');
    return digits;
}

int16_t ToInt16(double v) {
    double rounded = std::nearbyint(v);
    if (!(rounded >= std::numeric_limits<int16_t>::min() && rounded <= std::numeric_limits<int16_t>::max()))
        throw PDFError(PDFErrors::Overflow, "Overflow");
    return static_cast<int16_t>(rounded);
}

int32_t ToInt32(double v) {
    double rounded = std::nearbyint(v);
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        throw PDFError(PDFErrors::Overflow, "Overflow");
    return static_cast<int32_t>(rounded);
}

} // namespace pdfwriter
