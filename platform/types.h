// Basic types of the platform layer: pointer-sized handles, colour references,
// rectangles. Handles are opaque keys into the layer's own object tables; they
// are never dereferenced, so a stale or forged handle is refused, not followed.
#pragma once

#include <cstdint>

namespace platform {

using HANDLE = void*;
using HGDIOBJ = void*;

struct HBITMAP__ {
    int unused;
};
struct HBRUSH__ {
    int unused;
};
struct HPEN__ {
    int unused;
};
struct HDC__ {
    int unused;
};
struct HWND__ {
    int unused;
};
struct HICON__ {
    int unused;
};
struct HMETAFILE__ {
    int unused;
};
struct HENHMETAFILE__ {
    int unused;
};
struct HGLOBAL__ {
    int unused;
};
struct HRGN__ {
    int unused;
};

using HBITMAP = HBITMAP__*;
using HBRUSH = HBRUSH__*;
using HPEN = HPEN__*;
using HDC = HDC__*;
using HWND = HWND__*;
using HICON = HICON__*;
using HCURSOR = HICON;
using HMETAFILE = HMETAFILE__*;
using HENHMETAFILE = HENHMETAFILE__*;
using HGLOBAL = HGLOBAL__*;
using HRGN = HRGN__*;

// Red in the low byte, then green, then blue (0x00BBGGRR).
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

} // namespace platform
