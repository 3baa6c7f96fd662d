// Decoding of device-independent bitmaps: BMP files and the bitmap headers,
// colour tables and pixel bytes that icon files embed.
#pragma once

#include "platform/gdi/decoded_image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// What a bitmap header says about the pixel bytes that follow it.
struct StoredDibFormat {
    int32_t width = 0;
    int32_t height = 0; // always positive; `topDown` tells the row order
    bool topDown = false;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = BI_RGB;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0; // 16 and 32 bits a pixel
    uint32_t alphaMask = 0;       // 32-bit bit fields whose header carries one (V4, V5 or alpha bit fields)
    std::vector<RGBQUAD> palette; // 1, 4 and 8 bits a pixel
};

struct StoredDibHeader {
    StoredDibFormat format;
    size_t end = 0; // position just past the header, its masks and its colour table
};

// Reads the bitmap header at `pos` (a 12-byte core header or a 40-byte or
// longer info header) with its bit-field masks and colour table; the colour
// table is cut short at `tableLimit`. Empty for sizes, depths or compressions
// this decoder does not read.
std::optional<StoredDibHeader> ParseDibHeader(std::span<const uint8_t> bytes, size_t pos, size_t tableLimit);

// Converts pixel bytes of that format into a 32-bit image: blue, green, red
// and, for uncompressed 32-bit data, the stored fourth byte; for 32-bit bit
// fields with an alpha mask, that field (straight alpha); 0 otherwise.
// Indexes past the colour table give black; RLE runs past a row are clipped
// and a truncated RLE stream leaves the rest at index 0.
std::optional<DecodedImage> DecodeDibPixels(const StoredDibFormat& format, std::span<const uint8_t> pixels);

// A whole BMP file ("BM" file header, bitmap header, pixels).
std::optional<DecodedImage> DecodeBmpFile(std::span<const uint8_t> file);

} // namespace platform
