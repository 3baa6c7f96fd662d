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

inline PixelRows BlendToBackground(const cDib32& host, platform::COLORREF colour, bool output24Bit) {
    return BlendToBackground(OverlayDIBBits(host), colour, output24Bit);
}

} // namespace modParsers
