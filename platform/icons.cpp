/*
 * Icon handles kept in one HandleTable of IconData. Each entry holds the colour pixels and a 1-bit
 * mask read from the caller's bitmaps. CreateIconIndirect reads both and adds the entry,
 * GetIconInfo makes new DIB sections from the stored pixels, and DestroyIcon removes the entry.
 * DrawIcon goes through ReadIconPixels and DrawPixelsStretched.
 */
#include "icons.h"

#include "decoded_image.h"
#include "handle_table.h"
#include "picture_drawing.h"

namespace platform {
namespace {

struct IconData {
    bool isIcon = true;
    uint32_t xHotspot = 0;
    uint32_t yHotspot = 0;
    DecodedImage colour; // 32 bits
    DecodedImage mask;   // 1 bit, black and white table
};

detail::HandleTable<IconData>& Icons() {
    // One table serves the whole process and is built on first use.
    static detail::HandleTable<IconData> table;
    return table;
}

// The mask as one bit a pixel: set where the mask bitmap is not black.
std::optional<DecodedImage> MaskBits(HBITMAP maskBitmap, int32_t width, int32_t height) {
    const auto pixels = ReadBitmapPixels(maskBitmap);
    auto mask = MakeDecodedImage(width, height, 1);
    // The mask must match the colour bitmap's size exactly.
    if (!pixels || !mask || pixels->width != width || pixels->height != height) return std::nullopt;
    // Entry 0 is black and entry 1 is white, so a set bit shows white.
    mask->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    // Row bytes come from the buffer size, so any padding MakeDecodedImage adds to a row is kept.
    const size_t rowBytes = mask->bits.size() / size_t(height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = &pixels->bits[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Any non-zero colour byte sets the bit, with the leftmost pixel in the high bit: x =
            // 10 sets 0x20 in byte 1.
            if (pixel[0] | pixel[1] | pixel[2]) mask->bits[size_t(y) * rowBytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        }
    return mask;
}

} // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
    if (info == nullptr || info->hbmColor == nullptr || info->hbmMask == nullptr) return nullptr;
    auto colour = ReadBitmapPixels(info->hbmColor);
    if (!colour) return nullptr;
    auto mask = MaskBits(info->hbmMask, colour->width, colour->height);
    if (!mask) return nullptr;
    auto icon = std::make_unique<IconData>();
    icon->isIcon = info->fIcon;
    icon->xHotspot = info->xHotspot;
    icon->yHotspot = info->yHotspot;
    icon->colour = std::move(*colour);
    icon->mask = std::move(*mask);
    // The handle returned is the table key.
    return static_cast<HICON>(Icons().Add(std::move(icon)));
}

bool DestroyIcon(HICON icon) { return Icons().Remove(icon); }

bool GetIconInfo(HICON icon, ICONINFO* info) {
    const IconData* data = Icons().Find(icon);
    if (data == nullptr || info == nullptr) return false;
    HBITMAP colour = CreateDibSectionFrom(data->colour);
    HBITMAP mask = CreateDibSectionFrom(data->mask);
    // If only one bitmap was made, it is deleted, so nothing reaches the caller.
    if (colour == nullptr || mask == nullptr) {
        if (colour != nullptr) DeleteObject(colour);
        if (mask != nullptr) DeleteObject(mask);
        return false;
    }
    *info = ICONINFO{data->isIcon, data->xHotspot, data->yHotspot, mask, colour};
    return true;
}

bool DrawIcon(HDC dc, int32_t x, int32_t y, HICON icon) {
    const auto pixels = ReadIconPixels(icon);
    if (!pixels) return false;
    const int32_t width = pixels->image.width, height = pixels->image.height;
    // The source and destination rectangles match, so the icon is drawn unscaled.
    return DrawPixelsStretched(dc, x, y, width, height, *pixels, 0, 0, width, height);
}

} // namespace platform
