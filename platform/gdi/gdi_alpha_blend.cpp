// AlphaBlend: the stretched source composited over the destination.
#include "platform/gdi/gdi.h"

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/stretch_rows.h"

#include <algorithm>
#include <vector>

namespace platform {

using namespace detail;

namespace {

// v / 255 rounded to the nearest, exact for 0 <= v <= 255 * 255.
inline uint32_t Div255(uint32_t v) {
    // Adding 128 rounds to the nearest, and adding v >> 8 makes the shift by 8 divide by 255. For
    // v = 65025 (255 * 255): 65153, plus 254, is 65407, and shifting gives 255. For v = 127 the
    // result is 0, and for v = 128 it is 1.
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Blends count BGRA pixels of source into dest in place with the formula given for AlphaBlend.
// With k = 128 and no per-pixel alpha, remain is 255 - 128 = 127, so s = 200 over d = 100 gives
// 100 + 50 = 150.
void BlendSpan(const uint8_t* source, uint8_t* dest, int32_t count, uint32_t constantAlpha, bool perPixelAlpha) {
    for (int32_t i = 0; i < count; ++i, source += 4, dest += 4) {
        const uint32_t a = perPixelAlpha ? source[3] : 255u;
        // Opaque per-pixel source at full constant alpha is copied as it stands. Without per-pixel
        // alpha and k = 255, remain is 0 and the formula yields the source anyway.
        if (constantAlpha == 255 && a == 255 && perPixelAlpha) {
            dest[0] = source[0], dest[1] = source[1], dest[2] = source[2], dest[3] = source[3];
            continue;
        }
        // A fully transparent black premultiplied pixel leaves the destination as it was. The
        // formula would give Div255(d * 255) = d, so this only saves the work.
        if (a == 0 && perPixelAlpha && source[0] == 0 && source[1] == 0 && source[2] == 0) {
            continue;
        }
        const uint32_t remain = 255 - Div255(a * constantAlpha);
        for (int c = 0; c < 3; ++c) {
            // With premultiplied data, a channel larger than its pixel's alpha can push the sum
            // past 255. The min keeps it in a byte.
            dest[c] = uint8_t(std::min<uint32_t>(255, Div255(source[c] * constantAlpha) + Div255(dest[c] * remain)));
        }
        // Alpha follows the same formula, with the source alpha taking the place of the channel
        // value.
        dest[3] = uint8_t(std::min<uint32_t>(255, Div255(a * constantAlpha) + Div255(dest[3] * remain)));
    }
}

} // namespace

bool AlphaBlend(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSrc, int32_t ySrc,
                int32_t widthSrc, int32_t heightSrc, BLENDFUNCTION blend) {
    const DeviceContext* destContext = FindDC(dest);
    const Bitmap* sourceBitmap = SelectedBitmap(source);
    // Only AC_SRC_OVER with zero flags is accepted.
    if (destContext == nullptr || sourceBitmap == nullptr || blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0) {
        return false;
    }
    const bool perPixelAlpha = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    if ((perPixelAlpha && sourceBitmap->format.bitsPerPixel != 32) || width < 0 || height < 0 || widthSrc < 0 ||
        heightSrc < 0) {
        return false;
    }
    // Zero sizes succeed before the source rectangle is checked, so a zero-sized request with an
    // out-of-range source still returns true.
    if (width == 0 || height == 0 || widthSrc == 0 || heightSrc == 0) {
        return true;
    }
    StretchGeometry g;
    if (!MakeStretchGeometry(x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, sourceBitmap->format.width,
                             sourceBitmap->format.height, g)) {
        return false;
    }
    // The screen gets the full validation but no pixels.
    if (!destContext->memory) {
        return true; // drawing into the screen itself is discarded
    }
    Bitmap* target = SelectedBitmap(dest);
    if (target == nullptr) {
        return false;
    }
    std::vector<uint8_t> copy;
    SourceSurface from = sourceBitmap->Source();
    // The same bitmap is selected into both contexts.
    if (target == sourceBitmap) {
        // Read from a copy, so no pixel is overwritten before it is read.
        copy.assign(sourceBitmap->bits.get(), sourceBitmap->bits.get() + sourceBitmap->format.imageBytes);
        from.bits = copy.data();
    }
    const DibFormat& format = target->format;
    const TargetSurface to = target->Target();
    StretchRows(from, g, format.width, format.height, SmoothStretch(dest),
                [&](int32_t row, int32_t column, int32_t count, const uint8_t* bgra) {
                    uint8_t* memory = to.RowFromTop(row);
                    // Formats with an alpha byte are blended directly in memory. Other depths are
                    // converted to a BGRA line, blended there and written back, keeping only what
                    // the format can store.
                    if (format.HasAlphaByte()) {
                        BlendSpan(bgra, memory + size_t(column) * 4, count, blend.SourceConstantAlpha, perPixelAlpha);
                        return;
                    }
                    std::vector<uint8_t> line(size_t(count) * 4);
                    ReadPixelsBgra(format, memory, column, count, line.data());
                    BlendSpan(bgra, line.data(), count, blend.SourceConstantAlpha, perPixelAlpha);
                    WritePixelsBgra(format, line.data(), memory, column, count);
                });
    return true;
}

} // namespace platform
