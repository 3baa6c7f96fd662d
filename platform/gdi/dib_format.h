// The layout of device-independent pixel memory: size, orientation, depth,
// colour table or bit-field masks, and the padded row length.
#pragma once

#include "platform/gdi/dib.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::detail {

struct DibFormat {
    int32_t width = 0;
    int32_t height = 0; // number of rows, always positive
    bool topDown = false;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = BI_RGB;
    uint32_t masks[3] = {0, 0, 0}; // red, green, blue; used for 16 and 32 bits
    std::vector<RGBQUAD> palette;  // 2^bitsPerPixel entries for 1, 4 and 8 bits
    size_t stride = 0;             // bytes of one row, padded to 4
    size_t imageBytes = 0;         // stride x height

    // 32-bit pixels stored as blue, green, red and a fourth byte that is kept as alpha.
    bool HasAlphaByte() const;
};

// Bytes of one row of `width` pixels padded to a multiple of 4; none when out of range.
std::optional<size_t> PaddedRowBytes(uint16_t bitsPerPixel, int32_t width);

// A format of the given shape with the depth's default colour table (black
// and white for 1 bit) or masks; none for an unsupported depth, a width
// below 1, a height of 0 or an image beyond MaxImageBytes().
std::optional<DibFormat> MakeDibFormat(int32_t width, int32_t signedHeight, uint16_t bitsPerPixel);

// Reads and checks a caller's bitmap description (header, then colour table or
// masks); none when anything is unsupported or out of range.
std::optional<DibFormat> DescribeDib(const BITMAPINFO* info);

} // namespace platform::detail
