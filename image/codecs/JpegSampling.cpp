/*
 * Converts a bottom-up 4-byte BGRA image into quantised JPEG coefficients one row of blocks at a
 * time: eight image rows become float Y, Cb and Cr samples in a reused strip, padded right and
 * down by repeating edge samples, then each component's 8x8 block is transformed and quantised
 * into its plane at the block's raster index. Y uses one quantiser layout and Cb and Cr share the
 * other. When allocation fails the output is reset to empty.
 */
#include "image/codecs/JpegSampling.h"

#include "image/cDib32.h"
#include "image/modParsers_Pixels.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace jpeg {
namespace {

struct FillBytes {
    // Kept 32-bit like the pixel channels they replace.
    uint32_t blue, green, red;
};

// Eight rows of Y, Cb and Cr samples for one row of blocks, each row
// `stride` (the padded width) samples long.
struct SampleStrip {
    // Only eight rows per component, so it holds 3 x 8 x stride floats whatever the height; width
    // 100 gives stride 104 and 2496 floats.
    explicit SampleStrip(size_t stride) : stride(stride), samples(size_t(kComponents) * 8 * stride) {}
    float* Row(int component, int row) { return samples.data() + (size_t(component) * 8 + size_t(row)) * stride; }
    size_t stride;
    std::vector<float> samples;
};

// Converts one stored pixel row into Y, Cb and Cr samples; the columns past
// the image's right edge repeat its last pixel.
void ConvertRow(const uint8_t* pixels, int32_t width, FillBytes fill, SampleStrip& strip, int row) {
    float* y = strip.Row(0, row);
    float* cb = strip.Row(1, row);
    float* cr = strip.Row(2, row);
    for (int32_t x = 0; x < width; ++x, pixels += 4) {
        uint32_t blue = pixels[0], green = pixels[1], red = pixels[2], alpha = pixels[3];
        if (alpha == 0) {
            blue = fill.blue;
            green = fill.green;
            red = fill.red;
        } else if (alpha != 255) {
            blue = modParsers::FlattenChannel(blue, fill.blue, alpha);
            green = modParsers::FlattenChannel(green, fill.green, alpha);
            red = modParsers::FlattenChannel(red, fill.red, alpha);
        }
        float r = float(red), g = float(green), b = float(blue);
        // Y is shifted down by 128 so all three components centre on zero; white gives Y about 127
        // and Cb and Cr about 0.
        y[x] = r * 0.299f + g * 0.587f + b * 0.114f - 128.0f;
        cb[x] = r * -0.16874f + g * -0.33126f + b * 0.5f;
        cr[x] = r * 0.5f + g * -0.41869f + b * -0.08131f;
    }
    // Needs width >= 1; fewer than 8 columns are padded, since stride is the width rounded up to a
    // multiple of 8.
    for (size_t x = size_t(width); x < strip.stride; ++x) {
        y[x] = y[width - 1];
        cb[x] = cb[width - 1];
        cr[x] = cr[width - 1];
    }
}

// Used for rows below the image; from is never negative, since row 0 of a block row always lies
// inside the image.
void CopyRow(SampleStrip& strip, int from, int to) {
    for (int component = 0; component < kComponents; ++component)
        std::memcpy(strip.Row(component, to), strip.Row(component, from), strip.stride * sizeof(float));
}

void LoadBlock(SampleStrip& strip, int component, size_t column, FloatBlock& block) {
    for (int row = 0; row < 8; ++row)
        std::memcpy(&block.v[row][0], strip.Row(component, row) + column, 8 * sizeof(float));
}

} // namespace

bool SampleImage(const cDib32& host, platform::COLORREF fillColor, const QuantLayout& luminance,
                 const QuantLayout& chrominance, JpegCoefficients& out) {
    const int32_t width = host.Width();
    const int32_t height = host.Height();
    const uint8_t* bits = host.BitsPointer();
    if (width <= 0 || height <= 0 || bits == nullptr) return false;

    out.blocksWide = (width + 7) / 8;
    out.blocksHigh = (height + 7) / 8;
    const size_t blockCount = out.McuCount();
    try {
        for (JpegCoefficients::Plane& plane : out.planes) {
            // Left uninitialised; the loops below write every coefficient and mask entry.
            plane.coefficients = std::make_unique_for_overwrite<int16_t[]>(blockCount * 64);
            plane.nonzeroAc = std::make_unique_for_overwrite<uint64_t[]>(blockCount);
        }
        SampleStrip strip(size_t(out.blocksWide) * 8);

        // COLORREF is 0x00BBGGRR, so blue is the third byte up.
        const FillBytes fill{(fillColor >> 16) & 0xFF, (fillColor >> 8) & 0xFF, fillColor & 0xFF};
        const size_t rowBytes = size_t(width) * 4;
        const QuantLayout* layouts[kComponents] = {&luminance, &chrominance, &chrominance};
        FloatBlock block;
        // Counts blocks in raster order across all block rows, the index JpegCoefficients::Block
        // expects.
        size_t blockIndex = 0;

        for (int32_t blockRow = 0; blockRow < out.blocksHigh; ++blockRow) {
            // Image row y lies in stored row height - 1 - y; rows below the
            // image repeat its last row.
            for (int row = 0; row < 8; ++row) {
                int32_t y = blockRow * 8 + row;
                if (y < height) ConvertRow(bits + size_t(height - 1 - y) * rowBytes, width, fill, strip, row);
                else CopyRow(strip, row - 1, row);
            }
            for (int32_t blockColumn = 0; blockColumn < out.blocksWide; ++blockColumn, ++blockIndex)
                for (int component = 0; component < kComponents; ++component) {
                    JpegCoefficients::Plane& plane = out.planes[component];
                    LoadBlock(strip, component, size_t(blockColumn) * 8, block);
                    ForwardDCT(block);
                    plane.nonzeroAc[blockIndex] =
                        QuantizeBlock(block, *layouts[component], plane.coefficients.get() + blockIndex * 64);
                }
        }
    } catch (const std::bad_alloc&) {
        // Frees any plane already allocated and zeroes the block counts.
        out = JpegCoefficients{};
        return false;
    }
    return true;
}

} // namespace jpeg
