// Turning inflated PNG scanlines into the host's premultiplied 32-bit
// pixels: undoing the row filters, walking the seven interlace passes,
// converting every colour type and depth, and applying tRNS transparency.
#pragma once

#include "image/PixelViews.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace PngColourTypes {
constexpr uint8_t Grey = 0;
constexpr uint8_t Rgb = 2;
constexpr uint8_t Palette = 3;
constexpr uint8_t GreyAlpha = 4;
constexpr uint8_t RgbAlpha = 6;
} // namespace PngColourTypes

struct PngFormat {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    uint8_t interlace = 0;
};

// The colour information of the chunks besides IHDR.
struct PngColours {
    std::vector<uint8_t> palette;      // PLTE: R, G, B per entry; empty when none
    std::vector<uint8_t> paletteAlpha; // tRNS of a palette image, 256 entries; empty when none
    bool hasKey = false;               // tRNS of a grey or RGB image was read
    std::array<uint16_t, 3> key{};     // grey in [0]; or red, green, blue

    void ClearTransparency() {
        paletteAlpha.clear();
        hasKey = false;
        key = {};
    }
};

namespace PngPixels {

// True for the colour type and depth pairs PNG defines.
bool IsValidFormat(uint8_t colourType, uint8_t bitDepth);
int32_t BitsPerPixel(const PngFormat& format);
// The distance to the corresponding byte of the pixel before, at least 1.
int32_t FilterStep(const PngFormat& format);
// Bytes of a row of `pixels` pixels, without its filter byte.
int64_t RowByteCount(int64_t pixels, int32_t bitsPerPixel);
// Bytes the inflated data of the whole image take, or 0 when that does not
// fit a signed 32-bit count.
int32_t CalcInflatedSize(const PngFormat& format);

uint8_t PaethPredictor(uint8_t left, uint8_t up, uint8_t upperLeft);
// Undoes filter `filter` (1 Sub, 2 Up, 3 Average, 4 Paeth) on one row in
// place; `previous` is the unfiltered row before it, or null for a first row.
void UnfilterRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t rowBytes, size_t step);

// Unfilters `inflated` in place and writes the pixels into `host`, a view
// over a zero-filled image of the format's size (row 0 at the bottom).
// False when a palette index lies beyond the palette, an interlaced row has
// an unknown filter, or the data are too short for the image.
bool DecodeImage(std::span<uint8_t> inflated, const PngFormat& format, const PngColours& colours, const ByteView& host);

} // namespace PngPixels
