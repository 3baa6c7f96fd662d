#include "app/build/DecimalText.h"

#include <charconv>
#include <cmath>

namespace build {

std::optional<double> ParseDecimal(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view number = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const char* end = number.data() + number.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(number.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string FormatDecimal(double value) {
    if (value == 0) {
        value = 0; // no "-0"
    }
    // Room for any double written out in full: a sign and 309 digits before
    // the point, or "0." and 324 places after it.
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc()) {
        return {};
    }
    std::string text(buffer, end);
    // The general format writes large and small numbers with an exponent; the
    // boxes show plain decimals the way the user types them.
    if (text.find('e') != std::string::npos) {
        const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        if (fixed.ec != std::errc()) {
            return {};
        }
        text.assign(buffer, fixed.ptr);
    }
    return text;
}

} // namespace build
