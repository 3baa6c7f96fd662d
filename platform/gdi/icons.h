// Icon and cursor handles: a colour bitmap and an AND mask kept together, or,
// for a monochrome icon, one mask bitmap of twice the height whose upper half
// is the AND mask and whose lower half is the XOR mask.
#pragma once

#include "platform/gdi/picture_drawing.h"
#include "platform/types.h"

#include <cstdint>
#include <optional>

namespace platform {

struct ICONINFO {
    bool fIcon = true; // false: a cursor
    uint32_t xHotspot = 0;
    uint32_t yHotspot = 0;
    HBITMAP hbmMask = nullptr;  // 1 bit: a set bit leaves the background as it is
    HBITMAP hbmColor = nullptr; // the colours; its fourth bytes are the icon's alpha. Null: monochrome
};

// Makes an icon or cursor from copies of the bitmaps, which stay the caller's.
// With a colour bitmap the mask is of the same size; without one (a monochrome
// icon) the mask is of an even height of at least 2.
HICON CreateIconIndirect(const ICONINFO* info);

bool DestroyIcon(HICON icon);

// Fills `info` with the kind, the hotspot and new copies of the icon's bitmaps
// (no colour bitmap for a monochrome icon); the caller deletes them.
bool GetIconInfo(HICON icon, ICONINFO* info);

// Draws the icon at its own size with its top-left corner at x, y: only the
// pixels whose AND mask bit is clear are painted, with the fourth byte 0. A
// monochrome icon paints black or white from its XOR mask; the pixels it would
// invert (both bits set) are left as they are.
bool DrawIcon(HDC dc, int32_t x, int32_t y, HICON icon);

// The icon's colours with the pixels its AND mask leaves out marked as not drawn.
std::optional<PixelSource> ReadIconPixels(HICON icon);

} // namespace platform
