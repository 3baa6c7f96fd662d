// Pens, lines, frames, single pixels, 3-D edges, focus rectangles and the
// colour-key blit on the layer's device contexts. Coordinates are pixels from the top-left of the selected bitmap;
// everything is clipped to it.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/types.h"

#include <cstdint>

namespace platform {

constexpr int PS_SOLID = 0;

// DrawEdge: the two borders and which sides to draw.
constexpr uint32_t BDR_RAISEDOUTER = 0x1;
constexpr uint32_t BDR_SUNKENOUTER = 0x2;
constexpr uint32_t BDR_RAISEDINNER = 0x4;
constexpr uint32_t BDR_SUNKENINNER = 0x8;
constexpr uint32_t EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr uint32_t BF_LEFT = 0x1;
constexpr uint32_t BF_TOP = 0x2;
constexpr uint32_t BF_RIGHT = 0x4;
constexpr uint32_t BF_BOTTOM = 0x8;
constexpr uint32_t BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Only solid pens one pixel wide are drawn; other styles and widths draw as such a pen.
HPEN CreatePen(int style, int width, COLORREF colour);

bool MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous);
// Draws from the current position towards (x, y) with the selected pen,
// leaving out the end point, which becomes the current position.
bool LineTo(HDC dc, int32_t x, int32_t y);

// A frame one pixel wide along the inside of the rectangle, in the brush's colour.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);

// The colour set, or CLR_INVALID when (x, y) is outside the bitmap.
COLORREF SetPixel(HDC dc, int32_t x, int32_t y, COLORREF colour);
COLORREF GetPixel(HDC dc, int32_t x, int32_t y);

// Draws the chosen borders of a 3-D edge inside the rectangle in the system
// colours. Only the BF_RECT sides flags are honoured; other flags are ignored.
bool DrawEdge(HDC dc, RECT* rect, uint32_t edge, uint32_t flags);

// Inverts every other pixel along the inside of the rectangle (those whose
// x + y is even), so drawing it twice restores what was there.
bool DrawFocusRect(HDC dc, const RECT* rect);

// Copies the source rectangle, stretched to the destination's size by nearest
// pixel, leaving out the source pixels of the transparent colour.
bool TransparentBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t xSrc,
                    int32_t ySrc, int32_t widthSrc, int32_t heightSrc, uint32_t transparentColour);

} // namespace platform
