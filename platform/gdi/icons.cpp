/*
 * Keeps icons and cursors in a handle table as decoded copies of their bitmaps, so callers keep
 * ownership of their own bitmaps. A colour icon holds 32-bit colours and a 1-bit mask of the same
 * size; a monochrome icon holds only a double-height mask. GetIconInfo rebuilds new bitmaps from
 * the stored images, and ReadIconPixels reads those back and deletes them to get per-pixel drawn
 * flags. DrawIcon uses that path for colour icons and MonochromePixels for monochrome ones, then
 * paints at 1:1.
 */
#include "platform/gdi/icons.h"

#include "platform/gdi/decoded_image.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/picture_drawing.h"
#include "platform/handle_table.h"

#include <algorithm>
#include <optional>

namespace platform {
namespace {

struct IconData {
    bool isIcon = true;
    uint32_t xHotspot = 0;
    uint32_t yHotspot = 0;
    DecodedImage colour; // 32 bits; none (width 0) for a monochrome icon
    DecodedImage mask;   // 1 bit, black and white table; twice the icon's height when monochrome

    bool Monochrome() const { return colour.width == 0; }
};

detail::HandleTable<IconData>& Icons() {
    static detail::HandleTable<IconData> table;
    return table;
}

// The mask as one bit a pixel: set where the mask bitmap is not black.
std::optional<DecodedImage> MaskBits(HBITMAP maskBitmap, int32_t width, int32_t height) {
    const auto pixels = ReadBitmapPixels(maskBitmap);
    auto mask = MakeDecodedImage(width, height, 1);
    if (!pixels || !mask || pixels->width != width || pixels->height != height) return std::nullopt;
    mask->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    const size_t rowBytes = mask->bits.size() / size_t(height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = &pixels->bits[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Bits are packed high bit first: x 9 sets 0x40 in byte 1 of its row.
            if (pixel[0] | pixel[1] | pixel[2])
                mask->bits[size_t(y) * rowBytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        }
    return mask;
}

bool MaskBit(const DecodedImage& mask, int32_t x, int32_t row) {
    const size_t rowBytes = mask.bits.size() / size_t(mask.height);
    return (mask.bits[size_t(row) * rowBytes + size_t(x) / 8] & (0x80 >> (x % 8))) != 0;
}

// A monochrome icon as drawable pixels: black or white from the XOR mask (the
// lower half, first in memory), drawn where the AND mask (the upper half) is clear.
PixelSource MonochromePixels(const DecodedImage& mask) {
    // Output row y takes memory row y of the XOR half and memory row y + height of the AND half.
    // All three keep the bottom-row-first order.
    const int32_t width = mask.width, height = mask.height / 2;
    PixelSource source{*MakeDecodedImage(width, height, 32), std::vector<uint8_t>(size_t(width) * size_t(height))};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t pixel = size_t(y) * size_t(width) + size_t(x);
            if (MaskBit(mask, x, y)) std::fill_n(&source.image.bits[pixel * 4], 3, uint8_t(255));
            // A pixel is drawn only where the AND bit is clear, so both XOR values are left to the
            // background wherever the AND bit is set.
            source.drawn[pixel] = !MaskBit(mask, x, y + height);
        }
    return source;
}

} // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
    if (info == nullptr || info->hbmMask == nullptr) return nullptr;
    auto icon = std::make_unique<IconData>();
    std::optional<DecodedImage> mask;
    if (info->hbmColor != nullptr) {
        auto colour = ReadBitmapPixels(info->hbmColor);
        if (!colour) return nullptr;
        // The mask must match the colour bitmap's size exactly, or MaskBits fails and the icon is
        // not made.
        mask = MaskBits(info->hbmMask, colour->width, colour->height);
        icon->colour = std::move(*colour);
    } else {
        BITMAP described{};
        if (GetObjectA(info->hbmMask, sizeof described, &described) == 0) return nullptr;
        // The height is stored negative for a top-down bitmap. Its magnitude must be even and at
        // least 2 so it splits into the two masks.
        const int32_t height = described.bmHeight < 0 ? -described.bmHeight : described.bmHeight;
        if (height < 2 || height % 2 != 0) return nullptr;
        mask = MaskBits(info->hbmMask, described.bmWidth, height);
    }
    if (!mask) return nullptr;
    icon->isIcon = info->fIcon;
    icon->xHotspot = info->xHotspot;
    icon->yHotspot = info->yHotspot;
    icon->mask = std::move(*mask);
    return static_cast<HICON>(Icons().Add(std::move(icon)));
}

bool DestroyIcon(HICON icon) { return Icons().Remove(icon); }

bool GetIconInfo(HICON icon, ICONINFO* info) {
    const IconData* data = Icons().Find(icon);
    if (data == nullptr || info == nullptr) return false;
    HBITMAP colour = data->Monochrome() ? nullptr : CreateDibSectionFrom(data->colour);
    HBITMAP mask = CreateDibSectionFrom(data->mask);
    // If either needed bitmap could not be made, the other is deleted, so on failure the caller
    // has nothing to free.
    if ((colour == nullptr && !data->Monochrome()) || mask == nullptr) {
        if (colour != nullptr) DeleteObject(colour);
        if (mask != nullptr) DeleteObject(mask);
        return false;
    }
    *info = ICONINFO{data->isIcon, data->xHotspot, data->yHotspot, mask, colour};
    return true;
}

std::optional<PixelSource> ReadIconPixels(HICON icon) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return std::nullopt;
    // Both bitmaps are read as 32-bit pixels and the temporary sections are deleted at once.
    // Monochrome icons never come here from DrawIcon.
    auto colour = ReadBitmapPixels(info.hbmColor);
    const auto mask = ReadBitmapPixels(info.hbmMask);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (!colour || !mask || mask->bits.size() != colour->bits.size()) return std::nullopt;
    PixelSource source{std::move(*colour), {}};
    source.drawn.resize(mask->bits.size() / 4);
    for (size_t i = 0; i < source.drawn.size(); ++i) {
        const uint8_t* pixel = &mask->bits[i * 4];
        // A black mask pixel (AND bit clear) is drawn; any non-black pixel leaves the background.
        source.drawn[i] = (pixel[0] | pixel[1] | pixel[2]) == 0;
    }
    return source;
}

bool DrawIcon(HDC dc, int32_t x, int32_t y, HICON icon) {
    const IconData* data = Icons().Find(icon);
    if (data == nullptr) return false;
    const auto pixels = data->Monochrome() ? std::optional(MonochromePixels(data->mask)) : ReadIconPixels(icon);
    if (!pixels) return false;
    const int32_t width = pixels->image.width, height = pixels->image.height;
    // The source and destination sizes are equal, so each destination pixel samples exactly one
    // source pixel.
    return DrawPixelsStretched(dc, x, y, width, height, *pixels, 0, 0, width, height);
}

} // namespace platform
