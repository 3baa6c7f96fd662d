// Stretch modes, StretchBlt and StretchDIBits.
#include "platform/gdi/gdi.h"

#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/stretch_rows.h"

#include <cstring>
#include <vector>

namespace platform {

using namespace detail;

namespace detail {

// The mirror flags are taken while the signs are still there: width -4 against widthSrc 4 mirrors,
// while both negative does not. NormaliseExtent then makes every extent positive. Only the source
// rectangle is checked against the source's size; the destination is left for clipping.
bool MakeStretchGeometry(int64_t x, int64_t y, int64_t width, int64_t height, int64_t xSrc, int64_t ySrc,
                         int64_t widthSrc, int64_t heightSrc, int32_t sourceWidth, int32_t sourceHeight,
                         StretchGeometry& g) {
    g.mirrorX = (width < 0) != (widthSrc < 0);
    g.mirrorY = (height < 0) != (heightSrc < 0);
    NormaliseExtent(x, width);
    NormaliseExtent(y, height);
    NormaliseExtent(xSrc, widthSrc);
    NormaliseExtent(ySrc, heightSrc);
    g = {x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, g.mirrorX, g.mirrorY};
    return xSrc >= 0 && ySrc >= 0 && xSrc + widthSrc <= sourceWidth && ySrc + heightSrc <= sourceHeight;
}

// Only HALFTONE smooths. The other three modes, and an unknown context, take the nearest source
// pixel.
bool SmoothStretch(HDC dc) {
    const DeviceContext* context = FindDC(dc);
    return context != nullptr && context->stretchMode == HALFTONE;
}

} // namespace detail

namespace {

// Stretches a source surface into the bitmap selected into `dc`, replacing its pixels.
bool StretchCopy(HDC dc, const SourceSurface& source, const StretchGeometry& g) {
    Bitmap* target = SelectedBitmap(dc);
    if (target == nullptr) {
        return false;
    }
    const DibFormat& format = target->format;
    uint8_t* bits = target->bits.get();
    std::vector<uint8_t> copy;
    // The byte ranges overlap when both contexts hold the same bitmap, or when the caller's bits
    // lie in the target's memory. The recursive call reads from a separate copy, so it does not
    // recurse again.
    if (source.bits < bits + format.imageBytes && bits < source.bits + source.format.imageBytes) {
        // Read from a copy, so no pixel is overwritten before it is read.
        copy.assign(source.bits, source.bits + source.format.imageBytes);
        return StretchCopy(dc, SourceSurface{source.format, copy.data()}, g);
    }
    StretchRows(source, g, format.width, format.height, SmoothStretch(dc),
                [&](int32_t y, int32_t x, int32_t count, const uint8_t* bgra) {
                    WritePixelsBgra(format, bgra, TargetSurface{format, bits}.RowFromTop(y), x, count);
                });
    return true;
}

bool AnyZero(int64_t a, int64_t b, int64_t c, int64_t d) { return a == 0 || b == 0 || c == 0 || d == 0; }

} // namespace

// Only modes 1 to 4 are accepted. The 0 returned on failure is never a valid mode, so callers can
// tell the two apart.
int SetStretchBltMode(HDC dc, int mode) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr || mode < BLACKONWHITE || mode > HALFTONE) {
        return 0;
    }
    const int previous = context->stretchMode;
    context->stretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC dc) {
    const DeviceContext* context = FindDC(dc);
    return context ? context->stretchMode : 0;
}

bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSrc, int32_t ySrc,
                int32_t widthSrc, int32_t heightSrc, uint32_t rop) {
    const DeviceContext* destContext = FindDC(dest);
    const Bitmap* sourceBitmap = SelectedBitmap(source);
    // Only SRCCOPY is accepted; SRCAND and SRCPAINT fail here.
    if (destContext == nullptr || sourceBitmap == nullptr || rop != SRCCOPY) {
        return false;
    }
    StretchGeometry g;
    // Zero sizes succeed before the source rectangle is checked.
    if (AnyZero(width, height, widthSrc, heightSrc)) {
        return true;
    }
    if (!MakeStretchGeometry(x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, sourceBitmap->format.width,
                             sourceBitmap->format.height, g)) {
        return false;
    }
    // The screen is validated but not drawn to.
    if (!destContext->memory) {
        return true; // drawing into the screen itself is discarded
    }
    return StretchCopy(dest, sourceBitmap->Source(), g);
}

int StretchDIBits(HDC dc, int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight, int32_t xSrc,
                  int32_t ySrc, int32_t srcWidth, int32_t srcHeight, const void* bits, const BITMAPINFO* info,
                  uint32_t usage, uint32_t rop) {
    const DeviceContext* context = FindDC(dc);
    if (context == nullptr || bits == nullptr || usage != DIB_RGB_COLORS || rop != SRCCOPY) {
        return 0;
    }
    const auto format = DescribeDib(info);
    // DIBs that DescribeDib cannot parse and RLE-compressed ones are refused, because their bits
    // are not plain scan lines.
    if (!format || format->compression == BI_RLE8 || format->compression == BI_RLE4) {
        return 0;
    }
    // Even a zero-sized request returns the DIB's number of scan lines.
    if (AnyZero(destWidth, destHeight, srcWidth, srcHeight)) {
        return format->height;
    }
    StretchGeometry g;
    if (!MakeStretchGeometry(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, format->width,
                             format->height, g)) {
        return 0;
    }
    // The rectangle's bottom edge is counted from the bottom. With height 100, ySrc 10 and
    // heightSrc 20, the rows taken are 70 to 89 counted from the top.
    if (!format->topDown) {
        g.ySrc = int64_t(format->height) - g.ySrc - g.heightSrc; // the engine counts rows from the top
    }
    if (!context->memory) {
        return format->height;
    }
    // The caller's bits are read in place as the source surface, with the format parsed from info.
    if (!StretchCopy(dc, SourceSurface{*format, static_cast<const uint8_t*>(bits)}, g)) {
        return 0;
    }
    return format->height;
}

} // namespace platform
