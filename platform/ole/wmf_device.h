// Windows metafiles played by libwmf's player through a device of our own
// that draws every call with a QPainter: pens, brushes, fills, polygons,
// arcs, text, bitmaps, clipping and raster operations.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

class QImage;

namespace platform {

// Where the picture lies in the metafile's own units when the metafile does
// not set its window before it paints: the placeable header's bounds.
struct WmfBounds {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Plays the metafile over the whole of `target` (32-bit premultiplied),
// made transparent first. The frame is the window in force at the first
// painting call (or `bounds` when none is set); when nothing painted lands
// inside it, the frame is what libwmf's scan found painted. False when
// libwmf refuses the metafile or finds nothing painted.
bool PlayWindowsMetafile(std::span<const uint8_t> bytes, const std::optional<WmfBounds>& bounds, QImage& target);

// True when libwmf reads the metafile and finds something painted in it.
bool WindowsMetafilePaintsSomething(std::span<const uint8_t> bytes);

} // namespace platform
