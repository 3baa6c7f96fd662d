// Quantisation for the JPEG encoder: the zigzag order, the quality-scaled
// luminance and chrominance tables and the divisors the quantiser multiplies
// by (they also remove the scaling the AAN transform leaves in its output).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace jpeg {

// Zigzag position of the coefficient at natural index row x 8 + column
// (row = vertical frequency).
extern const std::array<uint8_t, 64> kZigzagPosition;

// 64 quantiser values in zigzag order, each 1..255.
using QuantTable = std::array<uint8_t, 64>;

struct QuantTables {
    QuantTable luminance;   // table 0, for Y
    QuantTable chrominance; // table 1, for Cb and Cr
};

// The base tables scaled by quality: below 50 by 5000 / quality, from 50 to
// 100 by 200 - 2 x quality, above 100 by 0 (all ones). Quality 0 has no
// scale and gives nothing.
std::optional<QuantTables> SetQuality(uint8_t quality);

// Multipliers for one table, indexed by zigzag position.
using QuantDivisors = std::array<float, 64>;
QuantDivisors PrepareQuantTable(const QuantTable& table);

} // namespace jpeg
