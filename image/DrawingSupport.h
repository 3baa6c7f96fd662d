// Small helpers shared by the image's own drawing routines: pixel arrays
// that are made safely, and a read view over either an array or the image.
#pragma once

#include "image/PixelViews.h"

#include <cstdint>

namespace drawing {

// Largest pixel memory the image layer makes, as for the image itself.
constexpr int64_t kMaxPixelBytes = INT32_MAX;

// Makes `rows` a zeroed (fully transparent) array of width x height pixels;
// false, leaving it empty, for a size out of range or memory that cannot be had.
bool MakePixelArray(PixelRows& rows, int64_t width, int64_t height);

// Pixels of 4 bytes in rows counted from the bottom: an array's or an image's.
struct PixelSource {
    const uint8_t* base = nullptr;
    int32_t width = 0;
    int32_t rows = 0;

    static PixelSource Of(const PixelRows& array);
    static PixelSource Of(const ByteView& image);
    const uint8_t* Row(int32_t y) const { return base + size_t(y) * size_t(width) * 4; }
    const uint8_t* Pixel(int32_t x, int32_t y) const { return Row(y) + size_t(x) * 4; }
    bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < rows; }
};

} // namespace drawing
