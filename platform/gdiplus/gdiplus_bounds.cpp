#include "platform/gdiplus/gdiplus_bounds.h"

#include "platform/decoders/gif_decoder.h"
#include "platform/gdiplus/gdiplus_png_decode.h"
#include "platform/image_limits.h"
#include "platform/little_endian.h"
#include "platform/png_signature.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {

// Qt's BMP reader draws a picture even when the file holds too few pixels
// for the size its header states, down to none at all. Uncompressed rows
// must all be there (the last row may lack its padding), and compressed data
// must at least begin inside the file (its size is bounded as every other
// format's is).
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

// Qt makes a GIF's logical screen, grown to hold the first image wherever
// that lies, and decodes the first image into it. A screen or image of no
// width or height is a damaged header, not an empty picture.
bool GifFitsItsData(std::span<const uint8_t> bytes) {
    const auto screenWidth = ReadLE16(bytes, 6), screenHeight = ReadLE16(bytes, 8);
    const auto frame = GifFirstImageFrame(bytes);
    if (!screenWidth || !screenHeight || !frame) return false;
    const uint64_t canvasWidth = std::max<uint64_t>(*screenWidth, uint64_t(frame->left) + uint64_t(frame->width));
    const uint64_t canvasHeight = std::max<uint64_t>(*screenHeight, uint64_t(frame->top) + uint64_t(frame->height));
    return *screenWidth != 0 && *screenHeight != 0 && // a canvas grown from nothing is no screen
           PictureDataCanFill(canvasWidth, canvasHeight, bytes.size(), kLzwMostPerByte);
}

// The bytes of an icon file's first entry, which Qt decodes: a PNG, or a
// bitmap of at least one bit a pixel. Empty when the directory points outside.
std::span<const uint8_t> FirstIconEntry(std::span<const uint8_t> bytes) {
    const auto size = ReadLE32(bytes, 6 + 8);
    const auto offset = ReadLE32(bytes, 6 + 12);
    if (!size || !offset || *offset > bytes.size()) return {};
    return bytes.subspan(*offset, std::min<size_t>(*size, bytes.size() - *offset));
}

uint64_t IconMostPixelsPerByte(std::span<const uint8_t> entry) {
    return StartsWithPngSignature(entry) ? kDeflateMostPerByte * kRawMostPixelsPerByte : kRawMostPixelsPerByte;
}

bool IconFitsItsData(QSize statedSize, std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> entry = FirstIconEntry(bytes);
    if (entry.empty() || (StartsWithPngSignature(entry) && !PngChunksBeforeImageDataFit(entry))) return false;
    return DataCanFill(uint64_t(statedSize.width()) * uint64_t(statedSize.height()), entry.size(),
                       IconMostPixelsPerByte(entry));
}

// An info-header BMP of run-length data (RLE8 or RLE4).
bool IsRunLengthBmp(std::span<const uint8_t> bytes) {
    const auto headerSize = ReadLE32(bytes, 14);
    const auto compression = ReadLE32(bytes, 30);
    return headerSize && *headerSize != 12 && compression && (*compression == 1 || *compression == 2);
}

} // namespace

uint64_t MostPixelsPerByte(const QByteArray& format, std::span<const uint8_t> bytes) {
    if (format == "gif") return kLzwMostPerByte;
    if (format == "jpeg" || format == "jpg") return kJpegMostPixelsPerByte;
    if (format == "bmp" && IsRunLengthBmp(bytes)) return kRunLengthBitmapMostPixelsPerByte;
    if (format == "ico") return IconMostPixelsPerByte(FirstIconEntry(bytes));
    return kRawMostPixelsPerByte;
}

bool PictureFitsItsData(const QByteArray& format, QSize statedSize, std::span<const uint8_t> bytes) {
    if (format == "bmp" && !BmpPixelsInside(bytes)) return false;
    if (format == "gif") return GifFitsItsData(bytes);
    if (statedSize.isEmpty()) return false;
    if (format == "ico") return IconFitsItsData(statedSize, bytes);
    return PictureDataCanFill(uint64_t(statedSize.width()), uint64_t(statedSize.height()), bytes.size(),
                              MostPixelsPerByte(format, bytes));
}

} // namespace platform
