#include "platform/gdiplus/gdiplus_bounds.h"

#include "platform/big_endian.h"
#include "platform/decoders/gif_decoder.h"
#include "platform/gdiplus/gdiplus_png_decode.h"
#include "platform/image_limits.h"
#include "platform/little_endian.h"
#include "platform/png_signature.h"

#include <cstdlib>
#include <optional>

namespace platform {
namespace {

// Qt's BMP reader draws a picture even when the file holds too few pixels
// for the size its header states, down to none at all. Uncompressed rows
// must all be there (the last row may lack its padding), and compressed data
// must at least begin inside the file.
bool BmpPixelsInside(std::span<const uint8_t> bytes) {
    const auto u16 = [bytes](size_t i) { return uint32_t(ReadLE16(bytes, i).value_or(0)); };
    const auto u32 = [bytes](size_t i) { return ReadLE32(bytes, i).value_or(0); };
    const int64_t fileSize = int64_t(bytes.size());
    const uint32_t pixelOffset = u32(10);
    if (pixelOffset >= uint64_t(fileSize) || bytes.size() < 26) return false;

    const bool coreHeader = u32(14) == 12; // the 12-byte header of the oldest files
    if (!coreHeader && bytes.size() < 34) return false;
    const int64_t width = coreHeader ? u16(18) : int32_t(u32(18));
    const int64_t rows = coreHeader ? u16(20) : std::abs(int64_t(int32_t(u32(22))));
    const int64_t bitsPerPixel = coreHeader ? u16(24) : u16(28);
    const uint32_t compression = coreHeader ? 0 : u32(30);
    if (compression != 0 && compression != 3) return true;
    if (width <= 0 || rows <= 0 || bitsPerPixel <= 0) return false;
    const int64_t rowBytes = (bitsPerPixel * width + 31) / 32 * 4;
    const int64_t lastRowBytes = (bitsPerPixel * width + 7) / 8;
    const int64_t available = fileSize - int64_t(pixelOffset);
    return rowBytes <= available / rows && rowBytes * (rows - 1) + lastRowBytes <= available;
}

// Qt makes a GIF's whole logical screen, and decodes its first image into it.
bool GifFitsItsData(std::span<const uint8_t> bytes) {
    const auto screenWidth = ReadLE16(bytes, 6), screenHeight = ReadLE16(bytes, 8);
    if (!screenWidth || !screenHeight || !GifFirstImageFitsItsData(bytes)) return false;
    return DataCanFill(uint64_t(*screenWidth) * *screenHeight, bytes.size(), kLzwMostPerByte);
}

// Qt decodes an icon file's first entry: a PNG, or a bitmap of at least one
// bit a pixel.
bool IconFitsItsData(QSize statedSize, std::span<const uint8_t> bytes) {
    const auto size = ReadLE32(bytes, 6 + 8);
    const auto offset = ReadLE32(bytes, 6 + 12);
    if (!size || !offset || *offset > bytes.size()) return false;
    const std::span<const uint8_t> entry = bytes.subspan(*offset, std::min<size_t>(*size, bytes.size() - *offset));
    const bool png = StartsWithPngSignature(entry);
    if (png && !PngChunksBeforeImageDataFit(entry)) return false;
    const uint64_t mostPerByte = png ? kDeflateMostPerByte * kRawMostPixelsPerByte : kRawMostPixelsPerByte;
    return DataCanFill(uint64_t(statedSize.width()) * uint64_t(statedSize.height()), entry.size(), mostPerByte);
}

// Reads a TIFF's numbers in the byte order its header names.
struct TiffReader {
    std::span<const uint8_t> bytes;
    bool bigEndian = false;

    std::optional<uint64_t> U16(size_t pos) const {
        const auto value = bigEndian ? ReadBE16(bytes, pos) : ReadLE16(bytes, pos);
        return value ? std::optional<uint64_t>(*value) : std::nullopt;
    }
    std::optional<uint64_t> U32(size_t pos) const {
        const auto value = bigEndian ? ReadBE32(bytes, pos) : ReadLE32(bytes, pos);
        return value ? std::optional<uint64_t>(*value) : std::nullopt;
    }
    std::optional<uint64_t> U64(size_t pos) const {
        const auto first = U32(pos), second = U32(pos + 4);
        if (!first || !second) return std::nullopt;
        return bigEndian ? *first << 32 | *second : *second << 32 | *first;
    }
};

// The first directory's compression: 1 (none) when the tag is absent.
std::optional<uint64_t> TiffCompression(std::span<const uint8_t> bytes) {
    constexpr uint64_t kCompressionTag = 259;
    if (bytes.size() < 8 || (bytes[0] != bytes[1]) || (bytes[0] != 'I' && bytes[0] != 'M')) return std::nullopt;
    const TiffReader in{bytes, bytes[0] == 'M'};
    const auto version = in.U16(2);
    const bool big = version == 43u; // the 64-bit variant
    if (!big && version != 42u) return std::nullopt;
    const auto directory = big ? in.U64(8) : in.U32(4);
    const auto count = directory ? (big ? in.U64(*directory) : in.U16(*directory)) : std::nullopt;
    if (!count || *count > bytes.size()) return std::nullopt;
    const size_t entrySize = big ? 20 : 12;
    const size_t first = size_t(*directory) + (big ? 8 : 2);
    for (size_t i = 0; i < *count; ++i) {
        const size_t entry = first + i * entrySize;
        const auto tag = in.U16(entry);
        if (!tag) return std::nullopt;
        if (*tag == kCompressionTag) return in.U16(entry + (big ? 12 : 8)); // a SHORT, first in its value field
    }
    return 1;
}

// The most pixels one byte of a TIFF's data can stand for, by the first
// picture's compression; none where the compression has no fixed bound.
std::optional<uint64_t> TiffMostPixelsPerByte(std::span<const uint8_t> bytes) {
    const auto compression = TiffCompression(bytes);
    if (!compression) return std::nullopt;
    switch (*compression) {
    case 1: // none
        return kRawMostPixelsPerByte;
    case 5: // LZW
        return kLzwMostPerByte * kRawMostPixelsPerByte;
    case 8: // Deflate
    case 32946: return kDeflateMostPerByte * kRawMostPixelsPerByte;
    case 32773: // PackBits
        return kPackBitsMostPerByte * kRawMostPixelsPerByte;
    default: return std::nullopt;
    }
}

} // namespace

bool PictureFitsItsData(const QByteArray& format, QSize statedSize, std::span<const uint8_t> bytes) {
    if (format == "bmp") return BmpPixelsInside(bytes);
    if (format == "gif") return GifFitsItsData(bytes);
    if (!statedSize.isValid()) return true;
    if (format == "ico") return IconFitsItsData(statedSize, bytes);
    if (format == "tif" || format == "tiff") {
        const auto mostPerByte = TiffMostPixelsPerByte(bytes);
        return !mostPerByte ||
               DataCanFill(uint64_t(statedSize.width()) * uint64_t(statedSize.height()), bytes.size(), *mostPerByte);
    }
    return true;
}

} // namespace platform
