/*
 * Reads and writes option texts under kOptionKey through the registry object. Also holds the text
 * helpers for the custom page size and for the whole numbers the store keeps.
 */
#include "app/OptionStore.h"

#include <algorithm>
#include <charconv>

#include "app/AdvancedRegistryCM.h"
#include "app/build/DecimalText.h"

namespace quillex {

bool OptionStore::createKey() { return registry_.CreateKey(std::string(kOptionKey)); }

void OptionStore::write(std::string_view name, std::string_view text) {
    registry_.SetStringValue(std::string(kOptionKey), std::string(name), std::string(text));
}

std::string OptionStore::read(std::string_view name) {
    return registry_.GetStringValue(std::string(kOptionKey), std::string(name));
}

namespace {

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::string> pointsFromInches(std::string_view inches) {
    std::string typed(inches);
    // Every comma becomes a point first, so "8,5" reads as 8.5 and gives 612 points.
    std::replace(typed.begin(), typed.end(), ',', '.');
    auto value = build::ParseDecimal(typed);
    if (!value) return std::nullopt;
    return formatNumber(*value * kPointsPerInch);
}

std::optional<std::string> inchesFromPoints(std::string_view points) {
    auto value = build::ParseDecimal(points);
    if (!value) return std::nullopt;
    return formatNumber(*value / kPointsPerInch);
}

std::optional<int> parseWholeNumber(std::string_view text) {
    // Only spaces are trimmed, and the number must fill all that is left: " 70 " gives 70, while
    // "70a", "" or a value too large for int gives nothing. A leading minus is accepted.
    text = trimBlanks(text);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace quillex
