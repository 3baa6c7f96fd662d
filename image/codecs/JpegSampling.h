// Turns the pixels of an image into the quantised DCT coefficients of a
// three-component (Y, Cb, Cr) JPEG sampled 1x1, with transparency flattened
// over a fill colour.
#pragma once

#include "image/codecs/JpegForwardDct.h"

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class cDib32;

namespace jpeg {

constexpr int kComponents = 3;

// The coefficients of the whole image, one plane per component (Y, Cb, Cr):
// blocks of 64 coefficients in zigzag order, in raster order over the image
// padded to multiples of 8 pixels.
struct JpegCoefficients {
    struct Plane {
        std::unique_ptr<int16_t[]> coefficients;
        // Per block: bit z set when AC coefficient z is not zero.
        std::unique_ptr<uint64_t[]> nonzeroAc;
    };
    int32_t blocksWide = 0;
    int32_t blocksHigh = 0;
    Plane planes[kComponents];

    // With every component sampled 1x1 an MCU is one block of each.
    size_t McuCount() const { return size_t(blocksWide) * size_t(blocksHigh); }
    const int16_t* Block(size_t mcu, int component) const { return planes[component].coefficients.get() + mcu * 64; }
    uint64_t NonzeroAc(size_t mcu, int component) const { return planes[component].nonzeroAc[mcu]; }
};

// Samples, transforms and quantises the host's pixels (it must hold an
// image). Pixels with alpha below 255 are blended over `fillColor`
// (0x00BBGGRR). False when memory for the coefficients cannot be had.
bool SampleImage(const cDib32& host, platform::COLORREF fillColor, const QuantLayout& luminance,
                 const QuantLayout& chrominance, JpegCoefficients& out);

} // namespace jpeg
