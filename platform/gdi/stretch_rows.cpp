#include "platform/gdi/stretch_rows.h"

#include "platform/parallel_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define QUILLEX_WIDE_SUMS 1
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::detail {

namespace {

constexpr uint32_t kWeightOne = 4096; // 12-bit weights keep every sum inside 32 bits
constexpr size_t kSpanBlock = 2048;   // bytes of a source row summed at a time

// For each output pixel of one axis: the source pixels it reads and their weights.
struct AxisTaps {
    std::vector<int32_t> first; // index into `source` and `weight`
    std::vector<int32_t> count;
    std::vector<int32_t> source; // absolute source pixel
    std::vector<uint32_t> weight;
    int32_t lowest = INT32_MAX, highest = INT32_MIN;

    void Add(int64_t pixel, uint32_t w) {
        source.push_back(int32_t(pixel));
        weight.push_back(w);
        lowest = std::min(lowest, int32_t(pixel));
        highest = std::max(highest, int32_t(pixel));
    }
};

// Weights of the averaging filter for output position d of dstLen over srcLen
// source pixels, before normalising; source indices relative to the rectangle.
void SmoothCoverage(int64_t d, int64_t srcLen, int64_t dstLen, std::vector<std::pair<int64_t, double>>& out) {
    out.clear();
    const double ratio = double(srcLen) / double(dstLen);
    if (dstLen >= srcLen) {
        // Enlarging: linear interpolation between the two nearest pixel centres.
        const double p = (double(d) + 0.5) * ratio - 0.5;
        const double base = std::floor(p);
        const double t = p - base;
        const int64_t i0 = std::clamp<int64_t>(int64_t(base), 0, srcLen - 1);
        const int64_t i1 = std::clamp<int64_t>(int64_t(base) + 1, 0, srcLen - 1);
        out.emplace_back(i0, 1.0 - t);
        out.emplace_back(i1, t);
        return;
    }
    // Shrinking: each source pixel counts by the part of it the output pixel covers.
    const double lo = double(d) * ratio;
    const double hi = double(d + 1) * ratio;
    for (int64_t j = int64_t(std::floor(lo)); j < int64_t(std::ceil(hi)) && j < srcLen; ++j) {
        const double cover = std::min(hi, double(j + 1)) - std::max(lo, double(j));
        if (cover > 0) {
            out.emplace_back(j, cover);
        }
    }
}

// Taps for the visible output positions [from, to) of an axis.
AxisTaps MakeTaps(int64_t srcStart, int64_t srcLen, int64_t dstLen, int64_t from, int64_t to, bool mirror,
                  bool smooth) {
    AxisTaps taps;
    std::vector<std::pair<int64_t, double>> coverage;
    for (int64_t i = from; i < to; ++i) {
        const int64_t d = mirror ? dstLen - 1 - i : i;
        taps.first.push_back(int32_t(taps.source.size()));
        if (!smooth) {
            // The source pixel under the output pixel's centre.
            taps.Add(srcStart + (2 * d + 1) * srcLen / (2 * dstLen), kWeightOne);
            taps.count.push_back(1);
            continue;
        }
        SmoothCoverage(d, srcLen, dstLen, coverage);
        double total = 0;
        for (const auto& c : coverage) total += c.second;
        // Merge equal indices (clamped edges) and round the weights to sum exactly to one.
        std::vector<std::pair<int64_t, uint32_t>> merged;
        uint32_t sum = 0;
        for (const auto& [index, cover] : coverage) {
            const auto w = uint32_t(std::lround(cover / total * kWeightOne));
            if (!merged.empty() && merged.back().first == index) {
                merged.back().second += w;
            } else {
                merged.emplace_back(index, w);
            }
            sum += w;
        }
        auto heaviest = std::max_element(merged.begin(), merged.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
        heaviest->second = heaviest->second + kWeightOne - sum;
        int32_t used = 0;
        for (const auto& [index, w] : merged) {
            if (w != 0) {
                taps.Add(srcStart + index, w);
                ++used;
            }
        }
        taps.count.push_back(used);
    }
    return taps;
}

#ifdef QUILLEX_WIDE_SUMS
#define QUILLEX_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QUILLEX_WIDE_CLONES
#endif

// Adds one source row at weight w to the vertical sums (or starts them). The
// processor's wider vector units, where it has them, take more bytes a step.
QUILLEX_WIDE_CLONES void VerticalTap(const uint8_t* row, uint32_t w, bool first, uint32_t* accumulated, size_t count) {
    if (first) {
        for (size_t b = 0; b < count; ++b) accumulated[b] = row[b] * w;
    } else {
        for (size_t b = 0; b < count; ++b) accumulated[b] += row[b] * w;
    }
}

// The horizontal taps over one row of vertical sums, rounded back to bytes.
void HorizontalTapsNarrow(const AxisTaps& columns, const uint32_t* accumulated, int32_t spanStart, size_t visible,
                          uint8_t* out) {
    for (size_t i = 0; i < visible; ++i, out += 4) {
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int32_t t = columns.first[i]; t < columns.first[i] + columns.count[i]; ++t) {
            const uint32_t* pixel = accumulated + size_t(columns.source[size_t(t)] - spanStart) * 4;
            const uint32_t w = columns.weight[size_t(t)];
            for (int c = 0; c < 4; ++c) {
                sum[c] += pixel[c] * w;
            }
        }
        for (int c = 0; c < 4; ++c) {
            out[c] = uint8_t((sum[c] + (1u << 23)) >> 24);
        }
    }
}

#ifdef QUILLEX_WIDE_SUMS
// The same with a pixel's four channel sums as the four lanes of one vector;
// the integer results, wrapping included, are the same.
__attribute__((target("avx2"))) void HorizontalTapsWide(const AxisTaps& columns, const uint32_t* accumulated,
                                                        int32_t spanStart, size_t visible, uint8_t* out) {
    const __m128i half = _mm_set1_epi32(1 << 23);
    for (size_t i = 0; i < visible; ++i, out += 4) {
        __m128i sum = _mm_setzero_si128();
        for (int32_t t = columns.first[i]; t < columns.first[i] + columns.count[i]; ++t) {
            const uint32_t* pixel = accumulated + size_t(columns.source[size_t(t)] - spanStart) * 4;
            const __m128i w = _mm_set1_epi32(int32_t(columns.weight[size_t(t)]));
            sum = _mm_add_epi32(sum, _mm_mullo_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel)), w));
        }
        const __m128i bytes = _mm_srli_epi32(_mm_add_epi32(sum, half), 24); // each 0 to 255
        const int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(bytes, bytes), bytes));
        std::memcpy(out, &packed, 4);
    }
}

#endif

void HorizontalTaps(const AxisTaps& columns, const uint32_t* accumulated, int32_t spanStart, size_t visible,
                    uint8_t* out) {
#ifdef QUILLEX_WIDE_SUMS
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        HorizontalTapsWide(columns, accumulated, spanStart, visible, out);
        return;
    }
#endif
    HorizontalTapsNarrow(columns, accumulated, spanStart, visible, out);
}

} // namespace

void NormaliseExtent(int64_t& start, int64_t& size) {
    if (size < 0) {
        start += size + 1;
        size = -size;
    }
}

void StretchRows(const SourceSurface& source, const StretchGeometry& g, int32_t targetWidth, int32_t targetHeight,
                 bool smooth, const RowSink& sink) {
    // The visible part of the destination rectangle, relative to its corner.
    const int64_t left = std::max<int64_t>(0, -g.xDest);
    const int64_t right = std::min<int64_t>(g.widthDest, int64_t(targetWidth) - g.xDest);
    const int64_t top = std::max<int64_t>(0, -g.yDest);
    const int64_t bottom = std::min<int64_t>(g.heightDest, int64_t(targetHeight) - g.yDest);
    if (left >= right || top >= bottom || g.widthSrc <= 0 || g.heightSrc <= 0) {
        return;
    }
    const AxisTaps columns = MakeTaps(g.xSrc, g.widthSrc, g.widthDest, left, right, g.mirrorX, smooth);
    const AxisTaps rows = MakeTaps(g.ySrc, g.heightSrc, g.heightDest, top, bottom, g.mirrorY, smooth);
    const int32_t spanStart = columns.lowest;
    const int32_t spanWidth = columns.highest - columns.lowest + 1;
    const auto visible = size_t(right - left);
    const bool direct = source.format.HasAlphaByte();

    // Output rows depend only on the source, so bands of them run side by side.
    const int64_t readsPerRow = int64_t(spanWidth) * int64_t(rows.source.size()) / int64_t(rows.count.size());
    ForEachRowBand(int64_t(rows.count.size()), readsPerRow + int64_t(visible), [&](int64_t firstRow, int64_t endRow) {
        std::vector<uint8_t> sourceRow(direct ? 0 : size_t(spanWidth) * 4);
        std::vector<uint8_t> out(visible * 4);
        std::vector<uint32_t> accumulated(smooth ? size_t(spanWidth) * 4 : 0);
        auto readRow = [&](int32_t y) -> const uint8_t* {
            const uint8_t* row = source.RowFromTop(y);
            if (direct) {
                return row + size_t(spanStart) * 4;
            }
            ReadPixelsBgra(source.format, row, spanStart, spanWidth, sourceRow.data());
            return sourceRow.data();
        };
        for (auto r = size_t(firstRow); r < size_t(endRow); ++r) {
            const int32_t firstTap = rows.first[r];
            if (!smooth) {
                const uint8_t* row = readRow(rows.source[size_t(firstTap)]);
                for (size_t i = 0; i < visible; ++i) {
                    const uint8_t* pixel = row + size_t(columns.source[columns.first[i]] - spanStart) * 4;
                    std::copy(pixel, pixel + 4, out.data() + i * 4);
                }
            } else {
                // Vertical pass over the span, then the horizontal taps on the sums.
                // Rows read in place are taken a block of the span at a time, so
                // the sums stay in the cache from one row to the next.
                const size_t block = direct ? kSpanBlock : accumulated.size();
                for (size_t from = 0; from < accumulated.size(); from += block) {
                    const size_t count = std::min(block, accumulated.size() - from);
                    for (int32_t t = firstTap; t < firstTap + rows.count[r]; ++t) {
                        VerticalTap(readRow(rows.source[size_t(t)]) + from, rows.weight[size_t(t)], t == firstTap,
                                    accumulated.data() + from, count);
                    }
                }
                HorizontalTaps(columns, accumulated.data(), spanStart, visible, out.data());
            }
            sink(int32_t(g.yDest + top + int64_t(r)), int32_t(g.xDest + left), int32_t(visible), out.data());
        }
    });
}

} // namespace platform::detail
