// The pixel helpers applied to an image object: a view over its pixels and
// its pixels flattened over a colour.
#pragma once

#include "image/cDib32.h"
#include "image/modParsers_Pixels.h"

namespace modParsers {

// An image view over the host's pixels: Height rows of scanWidth bytes.
// An empty host gives a detached view.
inline ByteView OverlayDIBBits(const cDib32& host) {
    if (!host.Handle()) return {};
    return ByteView(host.BitsPointer(), host.scanWidth(), host.Height());
}

// The first byte of row `y` counted from the top of the picture (the
// pixel memory holds the bottom row first).
inline uint8_t* TopDownRow(const cDib32& host, int32_t y) {
    return host.BitsPointer() + size_t(host.Height() - 1 - y) * size_t(host.scanWidth());
}

inline PixelRows BlendToBackground(const cDib32& host, platform::COLORREF colour, bool output24Bit) {
    return BlendToBackground(OverlayDIBBits(host), colour, output24Bit);
}

} // namespace modParsers
