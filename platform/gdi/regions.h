// Regions: sets of pixels made of rectangles, as window shapes use them.
//
// A region is kept as a QRegion, which holds its rectangles sorted into
// bands from the top, so a widget can take it as its mask. Rectangles are
// left, top, right, bottom with right and bottom exclusive.
#pragma once

#include "platform/types.h"

#include <QRegion>

#include <cstdint>
#include <optional>

namespace platform {

constexpr uint32_t OBJ_REGION = 8;

// Region kinds that the region calls return.
constexpr int REGION_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr int RGN_OR = 2;
constexpr uint32_t RDH_RECTANGLES = 1;

// The header in front of the rectangles of a region-data block (32 bytes).
struct RGNDATAHEADER {
    uint32_t dwSize = 32;
    uint32_t iType = RDH_RECTANGLES;
    uint32_t nCount = 0;
    uint32_t nRgnSize = 0;
    RECT rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32);

struct XFORM;

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
// A region from a block of `byteCount` bytes: the header, then nCount
// rectangles. Transformations are not supported (null only). Refused when
// the block is shorter than its header says, or holds more rectangles than
// the current limit.
HRGN ExtCreateRegion(const XFORM* transform, uint32_t byteCount, const void* data);
// Only RGN_OR is supported; the destination must exist already.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int32_t x, int32_t y);

// The region's rectangles, for a window mask or a check; nothing for an unknown handle.
std::optional<QRegion> RegionShape(HRGN region);

// How many rectangles one ExtCreateRegion call takes; returns the previous
// limit. Tests lower it to make callers take their banded path.
uint32_t SetRegionRectangleLimit(uint32_t limit);

namespace detail {
// The region part of DeleteObject and GetObjectType.
bool DeleteRegion(HGDIOBJ object);
bool IsRegion(HGDIOBJ object);
} // namespace detail

} // namespace platform
