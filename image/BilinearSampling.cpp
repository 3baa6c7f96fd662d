/*
 * Sends each row or batch of samples either to the portable SumFour loop or, on x86-64 processors
 * with AVX2, to a wide form that holds a pixel's four channels as four double lanes. The wide form
 * keeps SumFour's products and additions in the same order, so both paths write the same bytes.
 */
#include "image/BilinearSampling.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUILLEX_WIDE_SUMS 1
#endif

namespace drawing {

namespace {

#ifdef QUILLEX_WIDE_SUMS

__attribute__((target("avx2"), always_inline)) inline __m256d Lanes(const uint8_t* pixel) {
    int32_t bytes;
    std::memcpy(&bytes, pixel, 4);
    // The pixel's four bytes are zero-extended to four 32-bit integers and then converted to four
    // doubles, one lane per channel.
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes)));
}

// SumFour with the four channels of a pixel as four lanes: the same
// operations in the same order (no fused multiply-add), so the same bytes.
__attribute__((target("avx2"), always_inline)) inline void SumFourWide(const uint8_t* upper, const uint8_t* lower,
                                                                       double upperWeight, double lowerWeight,
                                                                       const BilinearPair& columns, uint8_t* out) {
    const __m256d w00 = _mm256_set1_pd(columns.firstWeight * upperWeight);
    const __m256d w01 = _mm256_set1_pd(columns.secondWeight * upperWeight);
    const __m256d w10 = _mm256_set1_pd(columns.firstWeight * lowerWeight);
    const __m256d w11 = _mm256_set1_pd(columns.secondWeight * lowerWeight);
    __m256d sum = _mm256_mul_pd(w00, Lanes(upper + size_t(columns.first) * 4));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(w01, Lanes(upper + size_t(columns.second) * 4)));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(w10, Lanes(lower + size_t(columns.first) * 4)));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(w11, Lanes(lower + size_t(columns.second) * 4)));
    // Clamping to 255 and truncating matches SumFour, since the sum is never negative; the two
    // unsigned-saturating packs narrow 32 to 16 to 8 bits, which leaves the four channel bytes in
    // the low 32 bits.
    const __m128i whole = _mm256_cvttpd_epi32(_mm256_min_pd(sum, _mm256_set1_pd(255.0)));
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(whole, whole), whole));
    std::memcpy(out, &bytes, 4);
}

__attribute__((target("avx2"))) void SumRowWide(const uint8_t* upper, const uint8_t* lower, double upperWeight,
                                                double lowerWeight, const BilinearPair* columns, int64_t count,
                                                uint8_t* out) {
    for (int64_t i = 0; i < count; ++i, out += 4) SumFourWide(upper, lower, upperWeight, lowerWeight, columns[i], out);
}

__attribute__((target("avx2"))) void SumSamplesWide(const BilinearSample* samples, int64_t count) {
    for (const BilinearSample* s = samples; s < samples + count; ++s)
        SumFourWide(s->upper, s->lower, s->upperWeight, s->lowerWeight, s->columns, s->out);
}

// Whether the processor has the wide vector units, asked once.
bool Wide() {
    // The processor check runs once, in the static's initializer; later calls read the stored
    // flag.
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif

} // namespace

// Output pixel i uses columns[i]: its column indices times 4 select bytes in the whole rows upper
// and lower, and out advances 4 bytes a pixel, so out must hold count * 4 bytes.
void SumRow(const uint8_t* upper, const uint8_t* lower, double upperWeight, double lowerWeight,
            const BilinearPair* columns, int64_t count, uint8_t* out) {
#ifdef QUILLEX_WIDE_SUMS
    if (Wide()) {
        SumRowWide(upper, lower, upperWeight, lowerWeight, columns, count, out);
        return;
    }
#endif
    for (int64_t i = 0; i < count; ++i, out += 4) SumFour(upper, lower, upperWeight, lowerWeight, columns[i], out);
}

// Each sample brings its own rows, weights, columns and output pointer, so the outputs need not be
// adjacent or in order.
void SumSamples(const BilinearSample* samples, int64_t count) {
#ifdef QUILLEX_WIDE_SUMS
    if (Wide()) {
        SumSamplesWide(samples, count);
        return;
    }
#endif
    for (const BilinearSample* s = samples; s < samples + count; ++s)
        SumFour(s->upper, s->lower, s->upperWeight, s->lowerWeight, s->columns, s->out);
}

} // namespace drawing
