// The values the PNG property store takes and gives.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

// A date as the platform counts dates: days since 30 December 1899, midnight.
struct PngDate {
    double serial = 0;
    friend bool operator==(const PngDate&, const PngDate&) = default;
};

// A value given to or read from the PNG property store; std::monostate is
// the empty (Null) value.
using PngPropertyValue = std::variant<std::monostate, int32_t, std::string, PngDate>;
