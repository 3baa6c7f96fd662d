/*
 * Builds the zigzag map, scales the example luminance and chrominance tables by quality into
 * zigzag-ordered 8-bit tables, and turns a table into float multipliers that also remove the AAN
 * output scaling, so quantising takes one multiply per coefficient.
 */
#include "image/codecs/JpegQuantization.h"

#include <cmath>

namespace jpeg {
namespace {

constexpr std::array<uint8_t, 64> BuildZigzag() {
    std::array<uint8_t, 64> positions{};
    // direction 1 walks up-right (column + 1, row - 1), -1 down-left; leaving the block steps onto
    // the next diagonal and turns. Right and bottom edges are tested first, so corners (0,7) and
    // (7,0) lead to (1,7) and (7,1). Example: from (0,0) the step to (-1,1) becomes (0,1),
    // position 1.
    int row = 0, column = 0, direction = 1;
    for (int count = 0; count < 64; ++count) {
        positions[row * 8 + column] = uint8_t(count);
        column += direction;
        row -= direction;
        if (column > 7) {
            column = 7;
            row += 2;
            direction = -1;
        } else if (row > 7) {
            row = 7;
            column += 2;
            direction = 1;
        } else if (column < 0) {
            column = 0;
            direction = 1;
        } else if (row < 0) {
            row = 0;
            direction = -1;
        }
    }
    return positions;
}

// The standard example tables for luminance and chrominance, natural order.
constexpr std::array<uint8_t, 64> kLuminanceNatural = {
    16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
    69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99};
constexpr std::array<uint8_t, 64> kChrominanceNatural = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// 1 / (a[k] x 2 sqrt 2) with a[0] = 1 and a[k] = sqrt 2 cos(k pi / 16).
constexpr std::array<double, 8> kAanScale = {0.353553390593273, 0.25489778955208,  0.270598050073098, 0.300672443467523,
                                             0.353553390593273, 0.449988111568207, 0.653281482438186, 1.28145772387074};

QuantTable ScaleTable(const std::array<uint8_t, 64>& natural, double scale) {
    QuantTable table{};
    for (int n = 0; n < 64; ++n) {
        // Example: quality 90 gives scale 20, so base 16 becomes 3.7, rounded to 4; scale 0 gives
        // 0.5, rounded to 0 under the default rounding mode and clamped to 1.
        double value = std::nearbyint((natural[n] * scale + 50.0) / 100.0);
        table[kZigzagPosition[n]] = uint8_t(value < 1.0 ? 1.0 : value > 255.0 ? 255.0 : value);
    }
    return table;
}

} // namespace

const std::array<uint8_t, 64> kZigzagPosition = BuildZigzag();

std::optional<QuantTables> SetQuality(uint8_t quality) {
    if (quality == 0) return std::nullopt;
    // Example: quality 30 gives 5000 / 30 = 166.67, rounded to 167; quality 100 gives 0.
    double scale = quality < 50 ? std::nearbyint(5000.0 / quality) : quality > 100 ? 0.0 : 200.0 - 2.0 * quality;
    return QuantTables{ScaleTable(kLuminanceNatural, scale), ScaleTable(kChrominanceNatural, scale)};
}

QuantDivisors PrepareQuantTable(const QuantTable& table) {
    QuantDivisors divisors{};
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            int z = kZigzagPosition[row * 8 + column];
            // Each multiplier is 1 / (8 x a[row] x a[column] x q), removing the AAN scaling and
            // dividing by q in one product; for DC it is 0.125 / q.
            divisors[z] = float(kAanScale[row] * kAanScale[column] / table[z]);
        }
    return divisors;
}

} // namespace jpeg
