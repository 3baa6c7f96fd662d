// The scaling engine behind StretchBlt, StretchDIBits and AlphaBlend: it
// produces the destination rectangle's visible rows as BGRA pixels and hands
// each to the caller, who copies or blends it into the target.
#pragma once

#include "platform/gdi/pixel_rows.h"
#include "platform/types.h"

#include <cstdint>
#include <functional>

namespace platform::detail {

struct StretchGeometry {
    // Destination rectangle, top-left corner and positive size.
    int64_t xDest = 0, yDest = 0, widthDest = 0, heightDest = 0;
    // Source rectangle inside the source, counted from the top, positive size.
    int64_t xSrc = 0, ySrc = 0, widthSrc = 0, heightSrc = 0;
    bool mirrorX = false, mirrorY = false;
};

// Receives one visible span of a destination row: `count` BGRA pixels
// starting at target pixel (x, y). Different rows may arrive on several
// threads at the same time, each row once.
using RowSink = std::function<void(int32_t y, int32_t x, int32_t count, const uint8_t* bgra)>;

// Scales the source rectangle onto the part of the destination rectangle that
// lies inside a target of targetWidth x targetHeight pixels. `smooth` picks
// the averaging and interpolating filter, otherwise the nearest pixel. The
// source must not share memory with what the sink writes.
void StretchRows(const SourceSurface& source, const StretchGeometry& geometry, int32_t targetWidth,
                 int32_t targetHeight, bool smooth, const RowSink& sink);

// Fills a stretch geometry from signed extents; false when the source
// rectangle does not lie inside a source of the given size. Mirroring is the
// difference in sign between a destination and a source extent.
bool MakeStretchGeometry(int64_t x, int64_t y, int64_t width, int64_t height, int64_t xSrc, int64_t ySrc,
                         int64_t widthSrc, int64_t heightSrc, int32_t sourceWidth, int32_t sourceHeight,
                         StretchGeometry& g);

// True when the context stretches in HALFTONE mode.
bool SmoothStretch(HDC dc);

// Turns a signed destination or source extent into start and positive size;
// a negative size covers the pixels start + size + 1 to start.
void NormaliseExtent(int64_t& start, int64_t& size);

} // namespace platform::detail
