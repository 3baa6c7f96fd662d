// The engine's channel arithmetic: 16-bit signed results, real values
// rounded half to even, and tables of one channel's result for every value.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace channel {

// A real value rounded half to even into 16 bits; nothing when it does not
// fit (or is not a number), which is the overflow error.
inline std::optional<int16_t> Round16(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
    return int16_t(rounded);
}

// A whole value that must fit 16 bits.
inline std::optional<int16_t> Fit16(int64_t value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) return std::nullopt;
    return int16_t(value);
}

inline int16_t Clamp(int16_t value) { return value < 0 ? int16_t(0) : value > 255 ? int16_t(255) : value; }

// Table entries that are not channel values.
constexpr int16_t kRaise = -32768; // the channel cannot hold the result: overflow error
constexpr int16_t kKeep = -32767;  // the step failed: keep the previous pixel's result

using Table = std::array<int16_t, 256>;

// A table from a rule that gives the written channel value, or nothing where
// the computation overflows; `failed` says what such an entry means.
template <typename Rule>
Table MakeTable(Rule rule, int16_t failed = kRaise) {
    Table table{};
    for (int c = 0; c < 256; ++c) {
        const std::optional<int16_t> value = rule(int16_t(c));
        table[size_t(c)] = value && *value >= 0 && *value <= 255 ? *value : failed;
    }
    return table;
}

inline Table Identity() {
    return MakeTable([](int16_t c) { return std::optional<int16_t>(c); });
}

inline Table Constant(int16_t value) {
    return MakeTable([value](int16_t) { return std::optional<int16_t>(value); });
}

} // namespace channel
