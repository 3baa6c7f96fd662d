// The one pixel conversion of the layer: rows of any supported depth are read
// as blue, green, red, alpha and written back into any depth. Blits, DIB
// transfers and fills all go through it, on rectangles clipped here.
#pragma once

#include "platform/gdi/dib_format.h"

#include <cstdint>

namespace platform::detail {

// Reads `count` pixels from pixel `x` of a row, four bytes each. Only 32-bit
// memory with the blue-green-red layout carries its fourth byte as alpha;
// every other depth reads alpha 0.
void ReadPixelsBgra(const DibFormat& format, const uint8_t* row, int32_t x, int32_t count, uint8_t* bgra);

// Writes `count` BGRA pixels at pixel `x` of a row; colour-table depths take
// the nearest table entry, 24 bits and masked formats drop the alpha.
void WritePixelsBgra(const DibFormat& format, const uint8_t* bgra, uint8_t* row, int32_t x, int32_t count);

struct SourceSurface {
    const DibFormat& format;
    const uint8_t* bits;
    const uint8_t* RowFromTop(int32_t y) const;
};

struct TargetSurface {
    const DibFormat& format;
    uint8_t* bits;
    uint8_t* RowFromTop(int32_t y) const;
};

// How a copied pixel meets the one it lands on.
enum class PixelOp { Copy, And, Or };

// Copies a width x height rectangle whose top-left corner is (xSrc, ySrc) in
// the source to (xDest, yDest) in the target. Rows count from the top whatever
// the memory order; the rectangle is clipped to both surfaces. Source and
// target may be the same memory. And and Or combine the colour bytes of source
// and target bit by bit.
void CopyRectangle(const SourceSurface& source, int64_t xSrc, int64_t ySrc, const TargetSurface& target, int64_t xDest,
                   int64_t yDest, int64_t width, int64_t height, PixelOp op = PixelOp::Copy);

// Fills the rectangle [left, right) x [top, bottom), clipped to the target, with one BGRA colour.
void FillRectangle(const TargetSurface& target, int64_t left, int64_t top, int64_t right, int64_t bottom,
                   const uint8_t (&bgra)[4]);

} // namespace platform::detail
