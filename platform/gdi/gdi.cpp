/*
 * Implements the GDI calls over a table of objects held as variants and found by handle. A device
 * context is either the screen, where drawing calls succeed but discard their output, or a memory
 * context that draws into the bitmap selected into it. Selection state guards deletion: a bitmap
 * records the one context holding it, while brushes and pens count their selections. DeleteObject
 * refuses any of these while they are selected. Pixels move between DIB memory and bitmaps through
 * CopyRectangle and FillRectangle, on surfaces described by DibFormat.
 */
#include "platform/gdi/gdi.h"

#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_rows.h"
#include "platform/gdi/regions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

using namespace detail;

namespace {

constexpr int kScreenDotsPerInch = 96;
constexpr int kScreenBitsPerPixel = 32;

// Draws scan lines of a caller's packed DIB into a bitmap. The memory holds the
// scan lines [startScan, startScan + lines), counted from the bottom of the DIB,
// in the DIB's own row order; ySrc counts from the bottom of the DIB too.
void DrawDibBand(Bitmap& target, int64_t xDest, int64_t yDest, int64_t width, int64_t height, int64_t xSrc,
                 int64_t ySrc, int64_t startScan, int32_t lines, const void* bits, const DibFormat& format) {
    // The band covers only the scan lines present in the caller's memory, so its height is the
    // line count, not the DIB's full height.
    DibFormat band = format;
    band.height = lines;
    // Seen from the top, row t of the band is scan line startScan + lines - 1 - t.
    const int64_t bandTop = startScan + lines - ySrc - height;
    CopyRectangle(SourceSurface{band, static_cast<const uint8_t*>(bits)}, xSrc, bandTop, target.Target(), xDest, yDest,
                  width, height);
}

} // namespace

// Only a null window gives a context, the screen one; any real window gives null.
HDC GetDC(HWND window) { return window == nullptr ? ScreenDC() : nullptr; }

int ReleaseDC(HWND, HDC dc) {
    const DeviceContext* context = FindDC(dc);
    // Nothing is freed. The screen context stays in the table and reports 1, while memory contexts
    // report 0 because they must go through DeleteDC.
    return context && !context->memory ? 1 : 0;
}

HDC CreateCompatibleDC(HDC dc) {
    // A null context is accepted; only an unknown non-null handle is refused.
    if (dc != nullptr && FindDC(dc) == nullptr) {
        return nullptr;
    }
    // A new memory context starts with the stock monochrome bitmap, the white brush and the black
    // pen selected.
    return static_cast<HDC>(
        AddObject(DeviceContext{true, StockMonochromeBitmap(), StockWhiteBrush(), StockBlackPen(), {}}));
}

bool DeleteDC(HDC dc) {
    const DeviceContext* context = FindDC(dc);
    if (context == nullptr || !context->memory) {
        return false;
    }
    // Frees the bitmap for selection elsewhere, but only when this context is the one it records,
    // which stock bitmaps never do.
    if (Bitmap* bitmap = FindBitmap(context->bitmap); bitmap && bitmap->selectedInto == dc) {
        bitmap->selectedInto = nullptr;
    }
    CountSelection(FindBrush(context->brush), -1);
    CountSelection(FindPen(context->pen), -1);
    return RemoveObject(dc);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* context = FindDC(dc);
    GdiObject* selected = FindObject(object);
    if (context == nullptr || selected == nullptr) {
        return nullptr;
    }
    if (Bitmap* bitmap = std::get_if<Bitmap>(selected)) {
        // Only memory contexts draw into bitmaps, and a bitmap lives in one context at a time.
        if (!context->memory || (bitmap->selectedInto != nullptr && bitmap->selectedInto != dc)) {
            return nullptr;
        }
        const HBITMAP previous = context->bitmap;
        // The bitmap being replaced becomes free to be selected elsewhere or deleted.
        if (Bitmap* old = FindBitmap(previous); old && old->selectedInto == dc) {
            old->selectedInto = nullptr;
        }
        // Stock bitmaps record no holder, so any number of contexts can select them at once.
        if (!bitmap->stock) {
            bitmap->selectedInto = dc;
        }
        context->bitmap = static_cast<HBITMAP>(object);
        // Returns the replaced handle. A caller must select it back, or another bitmap, before the
        // new bitmap can be deleted.
        return previous;
    }
    if (Brush* brush = std::get_if<Brush>(selected)) {
        const HBRUSH previous = context->brush;
        CountSelection(FindBrush(previous), -1);
        CountSelection(brush, +1);
        context->brush = static_cast<HBRUSH>(object);
        return previous;
    }
    if (std::holds_alternative<Font>(*selected)) {
        // A context with no font yet reports the stock system font as the one replaced.
        const HFONT previous = context->font ? context->font : StockSystemFont();
        context->font = static_cast<HFONT>(object);
        return previous;
    }
    if (Pen* pen = std::get_if<Pen>(selected)) {
        const HPEN previous = context->pen;
        CountSelection(FindPen(previous), -1);
        CountSelection(pen, +1);
        context->pen = static_cast<HPEN>(object);
        return previous;
    }
    // Any other kind of object found in the table, such as a metafile or a context, is not
    // selected and gives null.
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, uint32_t objectType) {
    const DeviceContext* context = FindDC(dc);
    if (context == nullptr) {
        return nullptr;
    }
    // Only bitmap, brush and pen are answered; a font or any other type gives null.
    switch (objectType) {
    case OBJ_BITMAP: return context->bitmap;
    case OBJ_BRUSH: return context->brush;
    case OBJ_PEN: return context->pen;
    default: return nullptr;
    }
}

int GetDeviceCaps(HDC dc, int index) {
    if (FindDC(dc) == nullptr) {
        return 0;
    }
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDotsPerInch;
    case BITSPIXEL: return kScreenBitsPerPixel;
    default: return 0;
    }
}

bool DeleteObject(HGDIOBJ object) {
    GdiObject* found = FindObject(object);
    if (found == nullptr) {
        // Regions live outside the object table, so a handle not found there is tried as a region.
        return DeleteRegion(object);
    }
    if (const Bitmap* bitmap = std::get_if<Bitmap>(found)) {
        if (bitmap->stock) {
            return true;
        }
        // A bitmap still selected into a context cannot be deleted until DeleteDC or another
        // SelectObject releases it.
        return bitmap->selectedInto == nullptr && RemoveObject(object);
    }
    if (const Brush* brush = std::get_if<Brush>(found)) {
        if (brush->stock) {
            return true;
        }
        return brush->selections == 0 && RemoveObject(object);
    }
    if (const Pen* pen = std::get_if<Pen>(found)) {
        if (pen->stock) {
            return true;
        }
        return pen->selections == 0 && RemoveObject(object);
    }
    if (std::holds_alternative<Font>(*found) || std::holds_alternative<Metafile>(*found)) {
        // Fonts and metafiles carry no selection state, so they are removed whenever found.
        return RemoveObject(object);
    }
    return false; // contexts go through DeleteDC
}

uint32_t GetObjectType(HGDIOBJ object) {
    const GdiObject* found = FindObject(object);
    if (found == nullptr) {
        return IsRegion(object) ? OBJ_REGION : 0;
    }
    if (std::holds_alternative<Bitmap>(*found)) {
        return OBJ_BITMAP;
    }
    if (std::holds_alternative<Brush>(*found)) {
        return OBJ_BRUSH;
    }
    if (std::holds_alternative<Pen>(*found)) {
        return OBJ_PEN;
    }
    if (std::holds_alternative<Font>(*found)) {
        return OBJ_FONT;
    }
    if (const Metafile* metafile = std::get_if<Metafile>(found)) {
        return metafile->enhanced ? OBJ_ENHMETAFILE : OBJ_METAFILE;
    }
    // Anything that is none of the kinds above is read as a device context, either memory or
    // screen.
    return std::get<DeviceContext>(*found).memory ? OBJ_MEMDC : OBJ_DC;
}

int GetObjectA(HGDIOBJ object, int bufferSize, void* buffer) {
    if (const Font* font = FindFont(object)) {
        return DescribeFont(*font, bufferSize, buffer);
    }
    const Bitmap* bitmap = FindBitmap(object);
    if (bitmap == nullptr || buffer == nullptr || bufferSize < int(sizeof(BITMAP))) {
        return 0;
    }
    BITMAP description;
    description.bmWidth = bitmap->format.width;
    // This is always the positive row count, even for a top-down section; the signed height
    // survives only in dsBmih.
    description.bmHeight = bitmap->format.height;
    description.bmWidthBytes = int32_t(bitmap->format.stride);
    description.bmPlanes = 1;
    description.bmBitsPixel = bitmap->format.bitsPerPixel;
    description.bmBits = bitmap->dibSection ? bitmap->bits.get() : nullptr;
    // A DIB section gets the larger DIBSECTION when the buffer holds it, with masks that are zero
    // for 24 bits and palette depths. The return value tells which structure was written.
    if (bitmap->dibSection && bufferSize >= int(sizeof(DIBSECTION))) {
        DIBSECTION section;
        section.dsBm = description;
        section.dsBmih = bitmap->header;
        std::copy(std::begin(bitmap->format.masks), std::end(bitmap->format.masks), section.dsBitfields);
        std::memcpy(buffer, &section, sizeof section);
        return int(sizeof section);
    }
    std::memcpy(buffer, &description, sizeof description);
    return int(sizeof description);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, uint32_t usage, void** bits, HANDLE section, uint32_t) {
    // Cleared first so that every failure leaves the caller's pointer null.
    if (bits != nullptr) {
        *bits = nullptr;
    }
    // File-mapping sections do not exist here; pixel memory is always the layer's own.
    if (usage != DIB_RGB_COLORS || section != nullptr || (dc != nullptr && FindDC(dc) == nullptr)) {
        return nullptr;
    }
    const auto format = DescribeDib(info);
    if (!format) {
        return nullptr;
    }
    Bitmap bitmap;
    bitmap.format = *format;
    bitmap.header = info->bmiHeader;
    // The stored header is cut to the 40-byte form, with biSizeImage set to the real pixel byte
    // count.
    bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap.header.biSizeImage = uint32_t(format->imageBytes);
    bitmap.bits = AllocatePixels(*format);
    bitmap.dibSection = true;
    if (!bitmap.bits) {
        return nullptr;
    }
    // Taken before the bitmap is moved into the table, whose entry then owns the pixel memory.
    void* memory = bitmap.bits.get();
    const auto handle = static_cast<HBITMAP>(AddObject(std::move(bitmap)));
    if (bits != nullptr) {
        *bits = memory;
    }
    return handle;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, uint32_t init, const void* bits, const BITMAPINFO* info,
                       uint32_t usage) {
    if (header == nullptr || (dc != nullptr && FindDC(dc) == nullptr)) {
        return nullptr;
    }
    // The device's own format: 32 bits, bottom-up, memory the caller does not see.
    const int32_t rows = header->biHeight == INT32_MIN ? 0 : std::abs(header->biHeight);
    const auto format = MakeDibFormat(header->biWidth, rows, 32);
    if (!format) {
        return nullptr;
    }
    Bitmap bitmap;
    bitmap.format = *format;
    bitmap.header = *header;
    bitmap.bits = AllocatePixels(*format);
    if (!bitmap.bits) {
        return nullptr;
    }
    if (init & CBM_INIT) {
        const auto source = DescribeDib(info);
        // A failure here drops the allocated bitmap without adding it to the table.
        if (!source || bits == nullptr || usage != DIB_RGB_COLORS) {
            return nullptr;
        }
        // Scan line n of the DIB becomes row n of the bitmap, both counted from the bottom.
        DrawDibBand(bitmap, 0, int64_t(format->height) - source->height, source->width, source->height, 0, 0, 0,
                    source->height, bits, *source);
    }
    return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

int GetDIBits(HDC dc, HBITMAP bitmapHandle, uint32_t startScan, uint32_t scanLines, void* bits, BITMAPINFO* info,
              uint32_t usage) {
    const Bitmap* bitmap = FindBitmap(bitmapHandle);
    if (FindDC(dc) == nullptr || bitmap == nullptr || info == nullptr || usage != DIB_RGB_COLORS) {
        return 0;
    }
    const DibFormat& own = bitmap->format;
    if (bits == nullptr) {
        // A null buffer asks only for the bitmap's description, and only when biBitCount is 0. The
        // answer has a positive height, so it is bottom-up, and the call returns the row count.
        if (info->bmiHeader.biBitCount != 0) {
            return 0;
        }
        BITMAPINFOHEADER& header = info->bmiHeader;
        header = BITMAPINFOHEADER{};
        header.biWidth = own.width;
        header.biHeight = own.height;
        header.biBitCount = own.bitsPerPixel;
        header.biSizeImage = uint32_t(own.imageBytes);
        return own.height;
    }
    const auto output = DescribeDib(info);
    // Only 16, 24 and 32-bit output is written; palette depths give 0.
    if (!output || output->bitsPerPixel < 16 || startScan >= uint32_t(own.height)) {
        return 0;
    }
    const int32_t lines =
        int32_t(std::min({uint64_t(scanLines), uint64_t(own.height) - startScan, uint64_t(output->height)}));
    if (lines == 0) {
        return 0;
    }
    // The buffer holds just the copied scan lines, in the orientation the caller asked for.
    DibFormat band = *output;
    band.height = lines;
    // Scan lines count from the bottom, so startScan 10 with 20 lines of a 100-row bitmap starts
    // at row 100 - 10 - 20 = 70 from the top and covers rows 70 to 89.
    CopyRectangle(bitmap->Source(), 0, int64_t(own.height) - startScan - lines,
                  TargetSurface{band, static_cast<uint8_t*>(bits)}, 0, 0, own.width, lines);
    return lines;
}

int SetDIBitsToDevice(HDC dc, int32_t xDest, int32_t yDest, uint32_t width, uint32_t height, int32_t xSrc, int32_t ySrc,
                      uint32_t startScan, uint32_t scanLines, const void* bits, const BITMAPINFO* info,
                      uint32_t usage) {
    const DeviceContext* context = FindDC(dc);
    if (context == nullptr || bits == nullptr || usage != DIB_RGB_COLORS) {
        return 0;
    }
    const auto format = DescribeDib(info);
    if (!format || startScan >= uint32_t(format->height)) {
        return 0;
    }
    // Lines are limited by the request and by the DIB rows from startScan up; this count is
    // returned whether or not anything is drawn.
    const int32_t lines = int32_t(std::min<uint64_t>(scanLines, uint64_t(format->height) - startScan));
    if (lines == 0) {
        return 0;
    }
    if (Bitmap* target = SelectedBitmap(dc)) {
        DrawDibBand(*target, xDest, yDest, width, height, xSrc, ySrc, startScan, lines, bits, *format);
    } else if (context->memory) {
        return 0;
    }
    return lines; // drawing into the screen itself is discarded
}

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSrc, int32_t ySrc,
            uint32_t rop) {
    const DeviceContext* destContext = FindDC(dest);
    // The source must have a bitmap selected, and this is checked before the raster operation.
    const Bitmap* sourceBitmap = SelectedBitmap(source);
    if (destContext == nullptr || sourceBitmap == nullptr) {
        return false;
    }
    PixelOp op = PixelOp::Copy;
    // SRCAND and SRCPAINT combine source and target with AND and OR; every other code except
    // SRCCOPY is refused.
    if (rop == SRCAND) {
        op = PixelOp::And;
    } else if (rop == SRCPAINT) {
        op = PixelOp::Or;
    } else if (rop != SRCCOPY) {
        return false;
    }
    if (!destContext->memory) {
        return true; // drawing into the screen itself is discarded
    }
    Bitmap* target = SelectedBitmap(dest);
    if (target == nullptr) {
        return false;
    }
    CopyRectangle(sourceBitmap->Source(), xSrc, ySrc, target->Target(), x, y, width, height, op);
    return true;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    // The top byte of the COLORREF is dropped; a new brush is not stock and has no selections.
    return static_cast<HBRUSH>(AddObject(Brush{colour & 0x00FFFFFF, false, 0}));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brushHandle) {
    const DeviceContext* context = FindDC(dc);
    const Brush* brush = FindBrush(brushHandle);
    if (context == nullptr || brush == nullptr || rect == nullptr) {
        return 0;
    }
    if (!context->memory) {
        return 1; // drawing into the screen itself is discarded
    }
    Bitmap* target = SelectedBitmap(dc);
    if (target == nullptr) {
        return 0;
    }
    // COLORREF keeps red in its low byte, so 0x000000FF becomes the bytes 0, 0, 255, 0 in blue,
    // green, red order, with the fourth byte 0.
    const uint8_t bgra[4] = {uint8_t(brush->colour >> 16), uint8_t(brush->colour >> 8), uint8_t(brush->colour), 0};
    FillRectangle(target->Target(), rect->left, rect->top, rect->right, rect->bottom, bgra);
    return 1;
}

} // namespace platform
