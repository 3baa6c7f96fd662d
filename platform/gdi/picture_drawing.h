// Stretched drawing of pixels into a device context, as the picture
// objects and DrawIcon paint: nearest-neighbour, the fourth byte of
// every painted pixel cleared.
#pragma once

#include "platform/gdi/decoded_image.h"
#include "platform/types.h"

#include <optional>
#include <vector>

namespace platform {

struct PixelSource {
    DecodedImage image;         // 32 bits, bottom row first
    std::vector<uint8_t> drawn; // one flag a pixel in the same order; empty: every pixel is drawn
};

// Copies a 32-bit DIB section at its own size to x, y of the 32-bit DIB
// section selected into `dc`, clipped, with the fourth byte of every pixel
// cleared. False, drawing nothing, when either bitmap is not of that kind.
bool CopyDibSectionUnscaled(HDC dc, int32_t x, int32_t y, HBITMAP source);

// The source rectangle is in pixels of `source`, x from the left and y from
// the top; a negative width or height runs the other way (mirrors). Drawing is
// clipped to the bitmap selected into `dc`.
bool DrawPixelsStretched(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, const PixelSource& source, double srcX,
                         double srcY, double srcWidth, double srcHeight);

} // namespace platform
