// The floating-point forward DCT of Arai, Agui and Nakajima on one 8x8
// block, and the quantiser that follows it. Both work on four-lane vectors so
// that one pass of the transform handles four rows or columns at once.
#pragma once

#include "image/codecs/JpegQuantization.h"

#include <cstdint>
#include <cstring>

namespace jpeg {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

// An 8x8 block: row r, columns 4h..4h+3 in lanes of v[r][h].
struct FloatBlock {
    Float4 v[8][2];
};

// One AAN pass over eight vectors: d[k * step] for k = 0..7.
inline void AanPass(Float4* d, int step) {
    Float4 t0 = d[0] + d[7 * step], t7 = d[0] - d[7 * step];
    Float4 t1 = d[step] + d[6 * step], t6 = d[step] - d[6 * step];
    Float4 t2 = d[2 * step] + d[5 * step], t5 = d[2 * step] - d[5 * step];
    Float4 t3 = d[3 * step] + d[4 * step], t4 = d[3 * step] - d[4 * step];

    Float4 a = t4 + t5;
    Float4 t13 = t0 - t3, t10 = t0 + t3, t11 = t1 + t2;
    Float4 z1 = (t1 - t2 + t13) * 0.707106781186548f;
    Float4 b = t6 + t7;
    Float4 z3 = (t5 + t6) * 0.707106781186548f;
    Float4 z5 = (b - a) * 0.382683432365091f;
    Float4 z2 = a * 0.541196100146196f - z5;
    Float4 z4 = b * 1.30656296487638f - z5;
    Float4 z11 = z3 + t7, z13 = t7 - z3;

    d[0] = t10 + t11;
    d[4 * step] = t10 - t11;
    d[2 * step] = t13 + z1;
    d[6 * step] = t13 - z1;
    d[5 * step] = z2 + z13;
    d[3 * step] = z13 - z2;
    d[step] = z11 + z4;
    d[7 * step] = z11 - z4;
}

inline void Transpose4(Float4& a, Float4& b, Float4& c, Float4& d) {
    Float4 t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    Float4 t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    Float4 t2 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    Float4 t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    b = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    c = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

inline void Transpose(FloatBlock& block) {
    auto& v = block.v;
    Transpose4(v[0][0], v[1][0], v[2][0], v[3][0]);
    Transpose4(v[4][1], v[5][1], v[6][1], v[7][1]);
    Transpose4(v[0][1], v[1][1], v[2][1], v[3][1]);
    Transpose4(v[4][0], v[5][0], v[6][0], v[7][0]);
    for (int i = 0; i < 4; ++i) {
        Float4 upperRight = v[i][1];
        v[i][1] = v[4 + i][0];
        v[4 + i][0] = upperRight;
    }
}

// Transforms the columns, then the rows. The result is left transposed:
// v[u][h] lane l holds the coefficient of vertical frequency 4h + l and
// horizontal frequency u, which the quantiser's layout accounts for.
inline void ForwardDCT(FloatBlock& block) {
    AanPass(&block.v[0][0], 2);
    AanPass(&block.v[0][1], 2);
    Transpose(block);
    AanPass(&block.v[0][0], 2);
    AanPass(&block.v[0][1], 2);
}

// The quantiser's view of one table, in the transposed order ForwardDCT
// leaves its coefficients in.
struct QuantLayout {
    FloatBlock multipliers;
    uint8_t transposedIndex[64]; // zigzag position z -> index in the transposed block
};

inline QuantLayout MakeQuantLayout(const QuantDivisors& divisors) {
    QuantLayout layout{};
    for (int horizontal = 0; horizontal < 8; ++horizontal)
        for (int vertical = 0; vertical < 8; ++vertical) {
            int z = kZigzagPosition[vertical * 8 + horizontal];
            layout.multipliers.v[horizontal][vertical / 4][vertical % 4] = divisors[z];
            layout.transposedIndex[z] = uint8_t(horizontal * 8 + vertical);
        }
    return layout;
}

// Stores the 64 quantised coefficients in zigzag order and returns the mask
// of non-zero AC coefficients (bit z for zigzag position z, bit 0 clear).
inline uint64_t QuantizeBlock(const FloatBlock& block, const QuantLayout& layout, int16_t* out) {
    // Adding 1.5 x 2^23 rounds to the nearest integer, halves to even, and
    // leaves that integer in the low mantissa bits (exact while |x| < 2^22,
    // far beyond any coefficient of 8-bit samples).
    constexpr float kRoundingBias = 12582912.0f;
    constexpr int32_t kBiasBits = 0x4B400000;
    Int4 quantised[8][2];
    for (int row = 0; row < 8; ++row)
        for (int half = 0; half < 2; ++half) {
            Float4 scaled = block.v[row][half] * layout.multipliers.v[row][half] + kRoundingBias;
            quantised[row][half] = (Int4)scaled - kBiasBits;
        }
    int32_t values[64];
    std::memcpy(values, quantised, sizeof values);
    uint64_t nonzero = 0;
    for (int z = 0; z < 64; ++z) {
        int32_t value = values[layout.transposedIndex[z]];
        out[z] = int16_t(value);
        nonzero |= uint64_t(value != 0) << z;
    }
    return nonzero & ~uint64_t(1);
}

} // namespace jpeg
