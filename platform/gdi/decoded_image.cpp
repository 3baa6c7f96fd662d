/*
 * Creates the pixel buffers that decoders fill and moves them into and out of this layer's GDI
 * bitmaps. DibRowBytes sizes one padded row against the image limit, and MakeDecodedImage
 * allocates a zeroed buffer from it. CreateDibSectionFrom copies a buffer into a new DIB section,
 * and ReadBitmapPixels copies any bitmap back out as 32 bits through GetDIBits. Both conversions
 * give a positive height, so rows stay bottom row first on both sides.
 */
#include "platform/gdi/decoded_image.h"

#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi.h"
#include "platform/image_limits.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform {

std::optional<int64_t> DibRowBytes(uint16_t bitsPerPixel, int64_t width, int64_t height) {
    if (width < 1 || width > INT32_MAX || height < 1) return std::nullopt;
    const auto rowBytes = detail::PaddedRowBytes(bitsPerPixel, int32_t(width));
    // Dividing instead of multiplying keeps rowBytes × height within MaxImageBytes() without
    // overflow.
    if (!rowBytes || int64_t(*rowBytes) > MaxImageBytes() / height) return std::nullopt;
    return int64_t(*rowBytes);
}

std::optional<DecodedImage> MakeDecodedImage(int64_t width, int64_t height, uint16_t bitsPerPixel) {
    const auto rowBytes = DibRowBytes(bitsPerPixel, width, height);
    if (!rowBytes) return std::nullopt;
    DecodedImage image;
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.bitsPerPixel = bitsPerPixel;
    image.bits.assign(size_t(*rowBytes * height), 0);
    return image;
}

HBITMAP CreateDibSectionFrom(const DecodedImage& image) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = image.height;
    info.bmiHeader.biBitCount = image.bitsPerPixel;
    // Only the first 256 palette entries fit the info block, and biClrUsed tells DescribeDib how
    // many of them to read.
    const size_t tableSize = std::min<size_t>(image.palette.size(), 256);
    info.bmiHeader.biClrUsed = uint32_t(tableSize);
    std::copy_n(image.palette.begin(), tableSize, info.bmiColors);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        return nullptr;
    }
    std::memcpy(bits, image.bits.data(), image.bits.size());
    return bitmap;
}

std::optional<DecodedImage> ReadBitmapPixels(HBITMAP bitmap) {
    BITMAP description{};
    if (GetObjectA(bitmap, sizeof description, &description) == 0) return std::nullopt;
    // Taken as a magnitude so that a negative height still gives a row count.
    const int64_t height = description.bmHeight < 0 ? -int64_t(description.bmHeight) : description.bmHeight;
    auto image = MakeDecodedImage(description.bmWidth, height, 32);
    if (!image) return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biWidth = image->width;
    info.bmiHeader.biHeight = image->height;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, uint32_t(image->height), image->bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A short count means part of the buffer was not filled, so the whole image is dropped.
    if (rows != image->height) return std::nullopt;
    return image;
}

} // namespace platform
