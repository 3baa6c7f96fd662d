// The pixel buffer the picture decoders produce: a device-independent bitmap
// image in the platform's own layout, ready to become a DIB section.
#pragma once

#include "platform/gdi/dib.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Rows are stored bottom row first, each padded to a multiple of 4 bytes.
// 1, 4 and 8 bits a pixel hold indexes into `palette`; 32 bits hold blue,
// green, red and a fourth byte.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 32;
    std::vector<RGBQUAD> palette;
    std::vector<uint8_t> bits;
};

// Bytes of one row of `width` pixels padded to 4 bytes; empty when the width is
// not positive or the whole image of `height` rows would exceed MaxImageBytes().
std::optional<int64_t> DibRowBytes(uint16_t bitsPerPixel, int64_t width, int64_t height);

// A zero-filled image of the given size and depth, or empty when it is too large.
std::optional<DecodedImage> MakeDecodedImage(int64_t width, int64_t height, uint16_t bitsPerPixel);

// A DIB section holding a copy of the image; null when the platform refuses it.
HBITMAP CreateDibSectionFrom(const DecodedImage& image);

// The pixels of any bitmap read back as a 32-bit image (fourth byte as the
// bitmap's own for 32-bit sections, 0 otherwise); empty for a bad handle.
std::optional<DecodedImage> ReadBitmapPixels(HBITMAP bitmap);

} // namespace platform
