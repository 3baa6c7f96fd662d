// Window regions from an image's alpha channel: the visible pixels scanned
// into rectangles, and regions built from a run of those rectangles.
#pragma once

#include "image/PixelViews.h"

#include "platform/types.h"

#include <cstdint>
#include <vector>

namespace modParsers {

// Rectangles handed to the platform at most in one region call when a
// single call over all of them is refused.
constexpr int32_t RegionBandSize = 2000;

// Scanning styles: the bounding box of the visible pixels, one rectangle a
// row, or one rectangle a run of visible pixels.
constexpr int32_t RegionBoundingBox = 0;
constexpr int32_t RegionRowSpans = 1;
constexpr int32_t RegionRuns = 2;

// The visible part of an image's pixels as a region, 0 when there is none.
// An image without transparency (`alphaKind` none) gives its whole
// rectangle whatever the style.
platform::HRGN CreateShapedRegion(const ByteView& image, int32_t alphaKind, int32_t style);

// `rectSlots` holds the rectangles from slot 2 on; the two rectSlots in front of a
// run take the region header, so the run is handed over without copying.
platform::HRGN CreateRegionFromRects(std::vector<platform::RECT>& rectSlots, int32_t firstSlot, int32_t lastSlot,
                                     int32_t xOffset, int32_t width);
// The same region joined from bands of at most RegionBandSize + 1 rectangles.
platform::HRGN CreateRegionInBands(std::vector<platform::RECT>& rectSlots, int32_t lastSlot, int32_t xOffset,
                                   int32_t width);

} // namespace modParsers
