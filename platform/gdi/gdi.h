// Device contexts, bitmaps and the blits the image layer draws with.
//
// All drawing is done in software on the layer's own pixel buffers. A device
// context is either the screen's (96 dpi, 32 bits a pixel) or a memory context
// that starts with a 1x1 monochrome stock bitmap selected, as on the original
// platform; drawing into a context draws into its selected bitmap.
#pragma once

#include "platform/gdi/dib.h"
#include "platform/gdi/logical_font.h"
#include "platform/types.h"

#include <cstdint>

namespace platform {

// Object types returned by GetObjectType.
constexpr uint32_t OBJ_PEN = 1;
constexpr uint32_t OBJ_BRUSH = 2;
constexpr uint32_t OBJ_DC = 3;
constexpr uint32_t OBJ_FONT = 6;
constexpr uint32_t OBJ_BITMAP = 7;
constexpr uint32_t OBJ_METAFILE = 9;
constexpr uint32_t OBJ_MEMDC = 10;
constexpr uint32_t OBJ_ENHMETAFILE = 13;

constexpr uint32_t CBM_INIT = 4;
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCAND = 0x008800C6;   // destination AND source
constexpr uint32_t SRCPAINT = 0x00EE0086; // destination OR source

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int BITSPIXEL = 12;

// Device contexts.
HDC GetDC(HWND window); // null: the screen
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
bool DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // the previously selected object of that kind, or null
HGDIOBJ GetCurrentObject(HDC dc, uint32_t objectType);
int GetDeviceCaps(HDC dc, int index);

// Objects.
bool DeleteObject(HGDIOBJ object);
uint32_t GetObjectType(HGDIOBJ object);
// Bytes written, 0 on failure. A bitmap needs room for a BITMAP (or a
// DIBSECTION for a section's details); a font fills up to a LOGFONTA.
int GetObjectA(HGDIOBJ object, int bufferSize, void* buffer);

// Fonts (gdi_fonts.cpp): the description is kept as given; an empty or
// unterminated face name is refused.
HFONT CreateFontIndirectA(const LOGFONTA* description);

// Bitmaps.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, uint32_t usage, void** bits, HANDLE section, uint32_t offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, uint32_t init, const void* bits, const BITMAPINFO* info,
                       uint32_t usage);
// Scan lines count from the bottom of the bitmap. `bits` receives just the
// copied lines, bottom-up for a positive biHeight and top-down for a negative
// one; with no `bits` and biBitCount 0 the header is filled in instead.
int GetDIBits(HDC dc, HBITMAP bitmap, uint32_t startScan, uint32_t scanLines, void* bits, BITMAPINFO* info,
              uint32_t usage);
// `bits` holds the DIB's scan lines [startScan, startScan + scanLines) in the
// DIB's own row order; ySrc counts from the bottom of the DIB, the destination
// from the top-left of the device. Returns the number of scan lines given.
int SetDIBitsToDevice(HDC dc, int32_t xDest, int32_t yDest, uint32_t width, uint32_t height, int32_t xSrc, int32_t ySrc,
                      uint32_t startScan, uint32_t scanLines, const void* bits, const BITMAPINFO* info, uint32_t usage);
// Raster operations SRCCOPY, SRCAND and SRCPAINT; any other fails.
bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSrc, int32_t ySrc,
            uint32_t rop);

// Stretching and blending (gdi_stretch.cpp, gdi_alpha_blend.cpp).
//
// A stretch scales the source rectangle to the destination rectangle. The
// stretch modes BLACKONWHITE, WHITEONBLACK and COLORONCOLOR drop the pixels
// they leave out (each destination pixel takes the source pixel under its
// centre); HALFTONE averages the source pixels a destination pixel covers
// when shrinking and interpolates linearly between pixel centres when
// enlarging. The source rectangle must lie inside the source; the
// destination is clipped to the target.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

int SetStretchBltMode(HDC dc, int mode); // the previous mode, 0 on failure
int GetStretchBltMode(HDC dc);

// Sizes whose signs differ between source and destination mirror that axis; a
// negative width covers the pixels x + width + 1 to x. Zero sizes draw nothing.
bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSrc, int32_t ySrc,
                int32_t widthSrc, int32_t heightSrc, uint32_t rop);
// The source rectangle of a bottom-up DIB has its bottom-left corner at
// (xSrc, ySrc) counted from the DIB's bottom; of a top-down DIB its top-left
// corner, counted from the top. Returns the DIB's number of scan lines, 0 on failure.
int StretchDIBits(HDC dc, int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight, int32_t xSrc,
                  int32_t ySrc, int32_t srcWidth, int32_t srcHeight, const void* bits, const BITMAPINFO* info,
                  uint32_t usage, uint32_t rop);

constexpr uint8_t AC_SRC_OVER = 0;
constexpr uint8_t AC_SRC_ALPHA = 1;

struct BLENDFUNCTION {
    uint8_t BlendOp = AC_SRC_OVER;
    uint8_t BlendFlags = 0;
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 0; // AC_SRC_ALPHA: the source is 32-bit premultiplied with per-pixel alpha
};

// Composites the (stretched) source over the destination. With k the
// constant alpha and A the source alpha (255 without AC_SRC_ALPHA), each
// channel, alpha included, becomes  s * k / 255 + d * (255 - A * k / 255) / 255,
// every division rounded to the nearest. Negative sizes and a source
// rectangle outside the source fail; zero sizes draw nothing and succeed.
bool AlphaBlend(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSrc, int32_t ySrc,
                int32_t widthSrc, int32_t heightSrc, BLENDFUNCTION blend);

// Brushes.
HBRUSH CreateSolidBrush(COLORREF colour);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

} // namespace platform
