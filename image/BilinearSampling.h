// Bilinear sampling as the image's own drawing does it: a source point takes
// rows iy and iy - 1 weighted ty and 1 - ty (row 0 alone when iy is 0) and
// columns ix and ix + 1 weighted 1 - tx and tx (the last column alone); each
// byte is the integer part of the weighted sum.
//
// A pixel that is left out keeps its place with the weight 0 and the index
// of its partner, so every sample reads four valid pixels without branching:
// adding the product 0 to a sum of non-negative terms changes no bit of it,
// and the terms are added in the same order whether or not one is left out.
#pragma once

#include <algorithm>
#include <cstdint>

namespace drawing {

// Two neighbouring pixels of one axis and their weights.
struct BilinearPair {
    int32_t first = 0, second = 0;
    double firstWeight = 0, secondWeight = 0;
};

// Rows at a source row position iy + ty (iy = the floor): row iy at ty, then row iy - 1 at 1 - ty.
inline BilinearPair RowPair(int32_t iy, double ty) {
    if (iy == 0) return {0, 0, 1.0, 0.0};
    return {iy, iy - 1, ty, 1.0 - ty};
}

// Columns at a source column position ix + tx: column ix at 1 - tx, then ix + 1 at tx.
inline BilinearPair ColumnPair(int32_t ix, double tx, int32_t lastColumn) {
    if (ix == lastColumn) return {ix, ix, 1.0, 0.0};
    return {ix, ix + 1, 1.0 - tx, tx};
}

// The smallest and largest index a pair reads with a weight that is not 0.
inline int32_t LowestUsed(const BilinearPair& p) {
    return std::min(p.firstWeight != 0 ? p.first : p.second, p.secondWeight != 0 ? p.second : p.first);
}
inline int32_t HighestUsed(const BilinearPair& p) {
    return std::max(p.firstWeight != 0 ? p.first : p.second, p.secondWeight != 0 ? p.second : p.first);
}

// Points a weight-0 pixel at its partner so that it is always safe to read.
inline BilinearPair Settled(BilinearPair p) {
    if (p.firstWeight == 0) p.first = p.second;
    if (p.secondWeight == 0) p.second = p.first;
    return p;
}

// One output pixel from rows `upper` (rows.first) and `lower` (rows.second)
// of 4-byte pixels, with the column pair `columns` (settled).
inline void SumFour(const uint8_t* upper, const uint8_t* lower, double upperWeight, double lowerWeight,
                    const BilinearPair& columns, uint8_t* out) {
    const uint8_t* p00 = upper + size_t(columns.first) * 4;
    const uint8_t* p01 = upper + size_t(columns.second) * 4;
    const uint8_t* p10 = lower + size_t(columns.first) * 4;
    const uint8_t* p11 = lower + size_t(columns.second) * 4;
    const double w00 = columns.firstWeight * upperWeight, w01 = columns.secondWeight * upperWeight;
    const double w10 = columns.firstWeight * lowerWeight, w11 = columns.secondWeight * lowerWeight;
    for (int k = 0; k < 4; ++k) {
        const double sum = ((w00 * p00[k] + w01 * p01[k]) + w10 * p10[k]) + w11 * p11[k];
        // The sum is never negative, so truncating is taking its integer part.
        out[k] = uint8_t(std::min(255.0, sum));
    }
}

// A row of output pixels from rows `upper` and `lower` and one settled
// column pair per output pixel.
void SumRow(const uint8_t* upper, const uint8_t* lower, double upperWeight, double lowerWeight,
            const BilinearPair* columns, int64_t count, uint8_t* out);

// One output pixel with rows and columns of its own, as a turned picture reads them.
struct BilinearSample {
    const uint8_t* upper = nullptr;
    const uint8_t* lower = nullptr;
    double upperWeight = 0, lowerWeight = 0;
    BilinearPair columns; // settled
    uint8_t* out = nullptr;
};

void SumSamples(const BilinearSample* samples, int64_t count);

} // namespace drawing
