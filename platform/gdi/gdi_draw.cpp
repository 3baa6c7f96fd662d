/*
 * Draws lines, frames, single pixels, 3-D edges, focus rectangles and colour-keyed copies straight
 * into the pixel memory of the bitmap a memory context has selected. Each call first resolves its
 * context to that bitmap through SelectedBitmap, which gives null for the screen. Pixels are then
 * written one at a time through PutPixel, which clips with Inside, or as rectangles through
 * FillColour. Colours travel as COLORREF and are converted to and from BGRA bytes, so writing to a
 * bitmap of lower depth keeps only what WritePixelsBgra stores there. LineTo starts from the
 * position that MoveToEx or the previous LineTo left in the context.
 */
#include "platform/gdi/gdi_draw.h"

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/pixel_rows.h"
#include "platform/gdi/system_colors.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

using namespace detail;

namespace {

// The bitmap a context draws into, or null when drawing goes nowhere.
Bitmap* DrawingTarget(HDC dc) { return SelectedBitmap(dc); }

// Coordinates are 64-bit so that sums of 32-bit positions and offsets cannot overflow before the
// test.
bool Inside(const Bitmap& bitmap, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < bitmap.format.width && y < bitmap.format.height;
}

// COLORREF keeps red in its low byte. RGB(0x11, 0x22, 0x33), that is 0x332211, becomes the bytes
// {0x33, 0x22, 0x11, 0}.
void Bgra(COLORREF colour, uint8_t (&bgra)[4]) {
    bgra[0] = uint8_t(colour >> 16);
    bgra[1] = uint8_t(colour >> 8);
    bgra[2] = uint8_t(colour);
    bgra[3] = 0;
}

COLORREF FromBgra(const uint8_t* bgra) { return RGB(bgra[2], bgra[1], bgra[0]); }

// Points outside the bitmap are dropped silently. y is checked before it is narrowed to int32.
void PutPixel(Bitmap& bitmap, int64_t x, int64_t y, COLORREF colour) {
    if (!Inside(bitmap, x, y)) {
        return;
    }
    uint8_t bgra[4];
    Bgra(colour, bgra);
    WritePixelsBgra(bitmap.format, bgra, bitmap.Target().RowFromTop(int32_t(y)), int32_t(x), 1);
}

// There is no bounds check here, so every caller tests Inside first.
COLORREF PixelAt(const Bitmap& bitmap, int64_t x, int64_t y) {
    uint8_t bgra[4];
    ReadPixelsBgra(bitmap.format, bitmap.Source().RowFromTop(int32_t(y)), int32_t(x), 1, bgra);
    return FromBgra(bgra);
}

// left and top are inclusive, right and bottom exclusive. FrameRect's top strip, r.top to r.top +
// 1, is one row high.
void FillColour(Bitmap& bitmap, int64_t left, int64_t top, int64_t right, int64_t bottom, COLORREF colour) {
    uint8_t bgra[4];
    Bgra(colour, bgra);
    FillRectangle(bitmap.Target(), left, top, right, bottom, bgra);
}

// One border of an edge: the top and left sides in one colour, the bottom and
// right sides in another. The bottom and right sides own the corners they
// share with the others.
void DrawBorder(Bitmap& bitmap, const RECT& r, uint32_t sides, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left strips stop one pixel short of the right and bottom, so the bottom-right
    // colour owns the shared corners.
    if (sides & BF_TOP) {
        FillColour(bitmap, r.left, r.top, r.right - 1, r.top + 1, topLeft);
    }
    if (sides & BF_LEFT) {
        FillColour(bitmap, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
    }
    if (sides & BF_BOTTOM) {
        FillColour(bitmap, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    }
    if (sides & BF_RIGHT) {
        FillColour(bitmap, r.right - 1, r.top, r.right, r.bottom, bottomRight);
    }
}

} // namespace

// Style and width are ignored. The top byte of the colour is cleared so that pixel comparisons see
// only RGB.
HPEN CreatePen(int, int, COLORREF colour) { return static_cast<HPEN>(AddObject(Pen{colour & 0x00FFFFFF, false, 0})); }

bool MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr) {
        return false;
    }
    if (previous != nullptr) {
        *previous = context->position;
    }
    context->position = {x, y};
    return true;
}

bool LineTo(HDC dc, int32_t x, int32_t y) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr) {
        return false;
    }
    // The position moves even when nothing can be drawn, so the next LineTo starts from (x, y) in
    // every case.
    const POINT from = context->position;
    context->position = {x, y};
    Bitmap* bitmap = DrawingTarget(dc);
    const Pen* pen = FindPen(context->pen);
    if (bitmap == nullptr || pen == nullptr) {
        // The screen reports success. A memory context with no bitmap, or a missing pen, reports
        // failure.
        return context->memory == false; // the screen discards drawing
    }
    // Steps along the longer axis; the other coordinate follows the ideal line
    // rounded half up, so a line one pixel off straight switches at its middle.
    const int64_t dx = int64_t(x) - from.x;
    const int64_t dy = int64_t(y) - from.y;
    // Stepping i from 0 to steps - 1 leaves out the end point. A zero-length line draws nothing.
    const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    for (int64_t i = 0; i < steps; ++i) {
        const auto along = [&](int64_t delta) {
            // This is i * |delta| / steps rounded half up. Drawing from (0,0) to (4,1), steps is 4
            // and the y offsets are (0+4)/8, (2+4)/8, (4+4)/8 and (6+4)/8, that is 0, 0, 1, 1. The
            // sign is applied afterwards so that lines drawn either way round round the same way.
            const int64_t numerator = 2 * i * std::llabs(delta) + steps;
            const int64_t offset = numerator / (2 * steps);
            return delta < 0 ? -offset : offset;
        };
        PutPixel(*bitmap, from.x + along(dx), from.y + along(dy), pen->colour);
    }
    return true;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brushHandle) {
    const DeviceContext* context = FindDC(dc);
    const Brush* brush = FindBrush(brushHandle);
    if (context == nullptr || brush == nullptr || rect == nullptr) {
        return 0;
    }
    Bitmap* bitmap = DrawingTarget(dc);
    if (bitmap == nullptr) {
        // Without a bitmap the screen counts as success and a memory context as failure.
        return context->memory ? 0 : 1;
    }
    const RECT& r = *rect;
    // An empty or inverted rectangle draws nothing but still succeeds.
    if (r.right <= r.left || r.bottom <= r.top) {
        return 1;
    }
    // The four one-pixel strips overlap at the corners, which are painted twice in the same
    // colour.
    FillColour(*bitmap, r.left, r.top, r.right, r.top + 1, brush->colour);
    FillColour(*bitmap, r.left, r.bottom - 1, r.right, r.bottom, brush->colour);
    FillColour(*bitmap, r.left, r.top, r.left + 1, r.bottom, brush->colour);
    FillColour(*bitmap, r.right - 1, r.top, r.right, r.bottom, brush->colour);
    return 1;
}

COLORREF SetPixel(HDC dc, int32_t x, int32_t y, COLORREF colour) {
    Bitmap* bitmap = DrawingTarget(dc);
    if (bitmap == nullptr || !Inside(*bitmap, x, y)) {
        return CLR_INVALID;
    }
    PutPixel(*bitmap, x, y, colour & 0x00FFFFFF);
    // The value read back is what the bitmap's depth kept. On a bitmap with few bits a pixel, this
    // can differ from the colour asked for.
    return PixelAt(*bitmap, x, y); // what the bitmap's depth could hold
}

COLORREF GetPixel(HDC dc, int32_t x, int32_t y) {
    const Bitmap* bitmap = DrawingTarget(dc);
    if (bitmap == nullptr || !Inside(*bitmap, x, y)) {
        return CLR_INVALID;
    }
    return PixelAt(*bitmap, x, y);
}

// The outer border is drawn on the rectangle itself and the inner one a pixel inside it. The
// caller's rectangle is left unchanged. When both outer flags are set, the raised one wins; the
// same holds for the inner flags.
bool DrawEdge(HDC dc, RECT* rect, uint32_t edge, uint32_t flags) {
    Bitmap* bitmap = DrawingTarget(dc);
    if (bitmap == nullptr || rect == nullptr) {
        return false;
    }
    const uint32_t sides = flags & BF_RECT;
    RECT r = *rect;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        if (edge & BDR_RAISEDOUTER) {
            DrawBorder(*bitmap, r, sides, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        } else {
            DrawBorder(*bitmap, r, sides, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        // The inset happens only after an outer border is drawn, so an edge with only an inner
        // border lies on the rectangle's own edge.
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (edge & BDR_RAISEDINNER) {
        DrawBorder(*bitmap, r, sides, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    } else if (edge & BDR_SUNKENINNER) {
        DrawBorder(*bitmap, r, sides, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    return true;
}

bool DrawFocusRect(HDC dc, const RECT* rect) {
    Bitmap* bitmap = DrawingTarget(dc);
    if (bitmap == nullptr || rect == nullptr) {
        return false;
    }
    const RECT& r = *rect;
    // XOR with 0x00FFFFFF inverts each colour channel, so applying it twice restores the pixel.
    // For negative coordinates % can give -1, which still leaves odd sums out.
    const auto invert = [&](int64_t x, int64_t y) {
        if ((x + y) % 2 == 0 && Inside(*bitmap, x, y)) {
            PutPixel(*bitmap, x, y, PixelAt(*bitmap, x, y) ^ 0x00FFFFFF);
        }
    };
    if (r.right <= r.left || r.bottom <= r.top) {
        return true;
    }
    for (int64_t x = r.left; x < r.right; ++x) {
        invert(x, r.top);
        // A rectangle one row high has no separate bottom row. Without this check its pixels would
        // be inverted twice, restoring them.
        if (r.bottom - 1 > r.top) {
            invert(x, r.bottom - 1);
        }
    }
    // The side columns leave out the top and bottom rows, which the first loop already inverted.
    for (int64_t y = int64_t(r.top) + 1; y < int64_t(r.bottom) - 1; ++y) {
        invert(r.left, y);
        if (r.right - 1 > r.left) {
            invert(r.right - 1, y);
        }
    }
    return true;
}

// Maps by flooring: with width 4 and widthSrc 2, the destination columns take source columns 0, 0,
// 1, 1. Sizes of zero or less fail, so nothing is mirrored, and a screen context fails because it
// has no bitmap. The key is compared with each source colour as read back at the source's depth.
bool TransparentBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSrc,
                    int32_t ySrc, int32_t widthSrc, int32_t heightSrc, uint32_t transparentColour) {
    Bitmap* target = DrawingTarget(dest);
    const Bitmap* from = DrawingTarget(source);
    if (target == nullptr || from == nullptr || width <= 0 || height <= 0 || widthSrc <= 0 || heightSrc <= 0) {
        return false;
    }
    if (int64_t(xSrc) < 0 || int64_t(ySrc) < 0 || int64_t(xSrc) + widthSrc > from->format.width ||
        int64_t(ySrc) + heightSrc > from->format.height) {
        return false;
    }
    const COLORREF key = transparentColour & 0x00FFFFFF;
    for (int64_t row = 0; row < height; ++row) {
        const int64_t sy = ySrc + row * heightSrc / height;
        for (int64_t column = 0; column < width; ++column) {
            // Clipping is done per pixel, so a destination partly off the bitmap still draws the
            // part that is on it.
            if (!Inside(*target, int64_t(x) + column, int64_t(y) + row)) {
                continue;
            }
            const COLORREF colour = PixelAt(*from, xSrc + column * widthSrc / width, sy);
            if (colour != key) {
                PutPixel(*target, int64_t(x) + column, int64_t(y) + row, colour);
            }
        }
    }
    return true;
}

} // namespace platform
