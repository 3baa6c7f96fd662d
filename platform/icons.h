// Icon handles: an icon is a colour bitmap and an AND mask kept together.
#pragma once

#include "types.h"

#include <cstdint>

namespace platform {

struct ICONINFO {
    bool fIcon = true; // false: a cursor
    uint32_t xHotspot = 0;
    uint32_t yHotspot = 0;
    HBITMAP hbmMask = nullptr;  // 1 bit: a set bit leaves the background as it is
    HBITMAP hbmColor = nullptr; // the colours; its fourth bytes are the icon's alpha
};

// Makes an icon from copies of the two bitmaps, which stay the caller's. Both
// must be given and be of one size (monochrome icons are not made here).
HICON CreateIconIndirect(const ICONINFO* info);

bool DestroyIcon(HICON icon);

// Fills `info` with new copies of the icon's bitmaps; the caller deletes them.
bool GetIconInfo(HICON icon, ICONINFO* info);

// Draws the icon at its own size with its top-left corner at x, y: only the
// pixels whose mask bit is clear are painted, with the fourth byte 0.
bool DrawIcon(HDC dc, int32_t x, int32_t y, HICON icon);

} // namespace platform
