/*
 * Converts bitmap rows between their stored format and a working form of four bytes per pixel in
 * blue, green, red, spare order. Palette indexes of up to 8 bits, 24-bit triples and
 * mask-described pixels are converted, and formats with an alpha byte are copied as they are.
 * CopyRectangle clips a rectangle, reads each source row into the working form, optionally ANDs or
 * ORs it with the target's pixels, and writes it back. FillRectangle repeats one colour across a
 * clipped rectangle. RowFromTop hides whether a surface is stored top-down or bottom-up.
 */
#include "platform/gdi/pixel_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace platform::detail {

namespace {

// A masked channel scaled to 0..255, rounding to the nearest value.
uint8_t ChannelToByte(uint32_t pixel, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const uint64_t maximum = uint64_t(mask) >> shift;
    const uint64_t value = (uint64_t(pixel) & mask) >> shift;
    // Scales the field's range onto 0..255 with rounding. For example, mask 0x7C00 gives shift 10
    // and maximum 31, so a field of 16 becomes (4080 + 15) / 31 = 132, and 31 becomes 255.
    return uint8_t((value * 255 + maximum / 2) / maximum);
}

uint32_t ByteToChannel(uint8_t byte, uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const uint64_t maximum = uint64_t(mask) >> shift;
    // Inverse scaling: byte 132 with maximum 31 gives (4092 + 127) / 255 = 16, shifted back to bit
    // 10. The final & keeps the result inside the mask.
    return uint32_t(((byte * maximum + 127) / 255) << shift) & mask;
}

uint32_t ReadLittleEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    // The last byte is the most significant: {0x34, 0x12} with count 2 reads 0x1234.
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

void WriteLittleEndian(uint8_t* bytes, int count, uint32_t value) {
    for (int i = 0; i < count; ++i) {
        bytes[i] = uint8_t(value >> (8 * i));
    }
}

// Index of pixel x in a row of 1, 4 or 8 bits, the leftmost pixel in the high bits of a byte.
unsigned ReadIndex(const uint8_t* row, int64_t x, unsigned bitsPerPixel) {
    const uint64_t bit = uint64_t(x) * bitsPerPixel;
    // For example, 4 bits at x 3 is bit 12: byte 1, shift 0, the low nibble. 1 bit at x 9 is byte
    // 1, shift 6.
    const unsigned shift = 8 - bitsPerPixel - unsigned(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bitsPerPixel) - 1);
}

void WriteIndex(uint8_t* row, int64_t x, unsigned bitsPerPixel, unsigned index) {
    const uint64_t bit = uint64_t(x) * bitsPerPixel;
    const unsigned shift = 8 - bitsPerPixel - unsigned(bit % 8);
    const unsigned mask = ((1u << bitsPerPixel) - 1) << shift;
    uint8_t& byte = row[bit / 8];
    byte = uint8_t((byte & ~mask) | ((index << shift) & mask));
}

unsigned NearestPaletteIndex(const std::vector<RGBQUAD>& palette, const uint8_t* bgra) {
    unsigned best = 0;
    int bestDistance = -1;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const int db = int(palette[i].rgbBlue) - bgra[0];
        const int dg = int(palette[i].rgbGreen) - bgra[1];
        const int dr = int(palette[i].rgbRed) - bgra[2];
        // Uses squared distance over blue, green and red. Ties keep the lower index, an exact
        // match ends the search, and an empty palette yields 0.
        const int distance = db * db + dg * dg + dr * dr;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) {
                break;
            }
        }
    }
    return best;
}

} // namespace

void ReadPixelsBgra(const DibFormat& format, const uint8_t* row, int32_t x, int32_t count, uint8_t* bgra) {
    const unsigned depth = format.bitsPerPixel;
    if (format.HasAlphaByte()) {
        // The whole pixel is copied, fourth byte included. Every other path sets the fourth byte
        // to 0.
        std::memcpy(bgra, row + size_t(x) * 4, size_t(count) * 4);
        return;
    }
    for (int64_t i = 0; i < count; ++i, bgra += 4) {
        const int64_t px = x + i;
        if (depth <= 8) {
            const RGBQUAD& colour = format.palette[ReadIndex(row, px, depth)];
            bgra[0] = colour.rgbBlue;
            bgra[1] = colour.rgbGreen;
            bgra[2] = colour.rgbRed;
        } else if (depth == 24) {
            std::memcpy(bgra, row + px * 3, 3);
        } else {
            const int bytes = int(depth / 8);
            const uint32_t pixel = ReadLittleEndian(row + px * bytes, bytes);
            // masks[0] is red, masks[1] green and masks[2] blue. Pixels are read as depth/8
            // little-endian bytes.
            bgra[0] = ChannelToByte(pixel, format.masks[2]);
            bgra[1] = ChannelToByte(pixel, format.masks[1]);
            bgra[2] = ChannelToByte(pixel, format.masks[0]);
        }
        bgra[3] = 0;
    }
}

void WritePixelsBgra(const DibFormat& format, const uint8_t* bgra, uint8_t* row, int32_t x, int32_t count) {
    const unsigned depth = format.bitsPerPixel;
    if (format.HasAlphaByte()) {
        std::memcpy(row + size_t(x) * 4, bgra, size_t(count) * 4);
        return;
    }
    unsigned lastIndex = 0;
    const uint8_t* lastColour = nullptr;
    for (int64_t i = 0; i < count; ++i, bgra += 4) {
        const int64_t px = x + i;
        if (depth <= 8) {
            // The palette is searched again only when a colour differs from the previous pixel's.
            // lastColour points at that earlier pixel in the input.
            if (lastColour == nullptr || std::memcmp(lastColour, bgra, 3) != 0) {
                lastIndex = NearestPaletteIndex(format.palette, bgra);
                lastColour = bgra;
            }
            WriteIndex(row, px, depth, lastIndex);
        } else if (depth == 24) {
            // The input's fourth byte is ignored for every format without an alpha byte.
            std::memcpy(row + px * 3, bgra, 3);
        } else {
            const int bytes = int(depth / 8);
            const uint32_t pixel = ByteToChannel(bgra[2], format.masks[0]) | ByteToChannel(bgra[1], format.masks[1]) |
                                   ByteToChannel(bgra[0], format.masks[2]);
            WriteLittleEndian(row + px * bytes, bytes, pixel);
        }
    }
}

const uint8_t* SourceSurface::RowFromTop(int32_t y) const {
    const size_t memoryRow = format.topDown ? size_t(y) : size_t(format.height - 1 - y);
    return bits + memoryRow * format.stride;
}

uint8_t* TargetSurface::RowFromTop(int32_t y) const {
    const size_t memoryRow = format.topDown ? size_t(y) : size_t(format.height - 1 - y);
    return bits + memoryRow * format.stride;
}

void CopyRectangle(const SourceSurface& source, int64_t xSrc, int64_t ySrc, const TargetSurface& target, int64_t xDest,
                   int64_t yDest, int64_t width, int64_t height, PixelOp op) {
    // clang-format off
    // Clip against the source, then the target, moving the other corner along.
    if (xSrc < 0) { xDest -= xSrc; width += xSrc; xSrc = 0; }
    if (ySrc < 0) { yDest -= ySrc; height += ySrc; ySrc = 0; }
    // For example, xDest -4 with xSrc 0 and width 10 moves the source start to 4 and leaves width
    // 6 from target column 0.
    if (xDest < 0) { xSrc -= xDest; width += xDest; xDest = 0; }
    if (yDest < 0) { ySrc -= yDest; height += yDest; yDest = 0; }
    // clang-format on
    width = std::min({width, source.format.width - xSrc, target.format.width - xDest});
    height = std::min({height, source.format.height - ySrc, target.format.height - yDest});
    if (width <= 0 || height <= 0) {
        return;
    }
    std::vector<uint8_t> line(size_t(width) * 4);
    std::vector<uint8_t> under(op == PixelOp::Copy ? 0 : line.size());
    // Within one bitmap, rows moving down are copied from the bottom up so none is overwritten before it is read.
    const bool upwards = source.bits == target.bits && yDest > ySrc;
    for (int64_t i = 0; i < height; ++i) {
        const int64_t row = upwards ? height - 1 - i : i;
        ReadPixelsBgra(source.format, source.RowFromTop(int32_t(ySrc + row)), int32_t(xSrc), int32_t(width),
                       line.data());
        uint8_t* targetRow = target.RowFromTop(int32_t(yDest + row));
        if (op != PixelOp::Copy) {
            ReadPixelsBgra(target.format, targetRow, int32_t(xDest), int32_t(width), under.data());
            for (size_t b = 0; b < line.size(); ++b) {
                line[b] = op == PixelOp::And ? uint8_t(line[b] & under[b]) : uint8_t(line[b] | under[b]);
            }
        }
        // The combined colours are converted back through the target's format, so a palette target
        // gets the nearest entry.
        WritePixelsBgra(target.format, line.data(), targetRow, int32_t(xDest), int32_t(width));
    }
}

void FillRectangle(const TargetSurface& target, int64_t left, int64_t top, int64_t right, int64_t bottom,
                   const uint8_t (&bgra)[4]) {
    // Right and bottom are exclusive. The rectangle is clipped to the target, and an empty result
    // draws nothing.
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, target.format.width);
    bottom = std::min<int64_t>(bottom, target.format.height);
    if (right <= left || bottom <= top) {
        return;
    }
    std::vector<uint8_t> line(size_t(right - left) * 4);
    for (size_t i = 0; i < line.size(); i += 4) {
        // One prepared line serves every row, so a palette target is searched once per row.
        std::memcpy(&line[i], bgra, 4);
    }
    for (int64_t y = top; y < bottom; ++y) {
        WritePixelsBgra(target.format, line.data(), target.RowFromTop(int32_t(y)), int32_t(left),
                        int32_t(right - left));
    }
}

} // namespace platform::detail
