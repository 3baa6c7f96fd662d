/*
 * Builds a region covering the visible pixels (alpha not 0) of a 32-bit view, rows counted from
 * the top, in one of three shapes: the bounding box, one rectangle per row from its first to its
 * last visible pixel, or, for any other style, one rectangle per run of visible pixels. Rectangles
 * are collected after two empty slots, so a region-data header can be copied in front of any range
 * of them and passed to ExtCreateRegion from the same vector. When one call fails on a large set,
 * the rectangles are fed in bands that are ORed together.
 */
#include "image/modParsers_Regions.h"

#include "image/ImageConstants.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/regions.h"

#include <algorithm>
#include <cstring>

using namespace platform;

namespace modParsers {
namespace {

// Slots 0 and 1 are kept for the header of the first run.
constexpr int32_t FirstRectSlot = 2;

// The alpha byte of pixel x in row y counted from the top.
const uint8_t* AlphaRow(const ByteView& image, int32_t y) { return image.topDownRow(y) + 3; }

// Rectangles of the visible pixels in one of the row styles, from slot 2 on.
std::vector<RECT> CollectRects(const ByteView& image, int32_t style) {
    // The two empty slots are where CreateRegionFromRects writes the region-data header, right in
    // front of the rectangles.
    std::vector<RECT> rectSlots(FirstRectSlot);
    const int32_t width = image.rowLength() / 4;
    for (int32_t y = 0; y < image.rows(); ++y) {
        const uint8_t* alpha = AlphaRow(image, y);
        if (style == RegionRowSpans) {
            int32_t first = 0;
            while (first < width && alpha[size_t(first) * 4] == 0) ++first;
            if (first == width) continue;
            // Needs no lower bound: the pixel at first is visible, so the scan stops there at the
            // latest.
            int32_t last = width - 1;
            while (alpha[size_t(last) * 4] == 0) --last;
            // One rectangle per row also covers any transparent gaps between its first and last
            // visible pixels.
            rectSlots.push_back({first, y, last + 1, y + 1});
            continue;
        }
        int32_t runStart = -1;
        for (int32_t x = 0; x < width; ++x) {
            const bool visible = alpha[size_t(x) * 4] != 0;
            if (visible && runStart < 0) {
                runStart = x;
            } else if (!visible && runStart >= 0) {
                rectSlots.push_back({runStart, y, x, y + 1});
                runStart = -1;
            }
        }
        if (runStart >= 0) rectSlots.push_back({runStart, y, width, y + 1});
    }
    return rectSlots;
}

HRGN BoundingBoxRegion(const ByteView& image) {
    const int32_t width = image.rowLength() / 4;
    int32_t left = width, right = -1, top = -1, bottom = -1;
    for (int32_t y = 0; y < image.rows(); ++y) {
        const uint8_t* alpha = AlphaRow(image, y);
        int32_t first = 0;
        while (first < width && alpha[size_t(first) * 4] == 0) ++first;
        if (first == width) continue;
        int32_t last = width - 1;
        while (alpha[size_t(last) * 4] == 0) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) top = y;
        bottom = y;
    }
    // Null when no pixel is visible; right and bottom are inclusive, hence the + 1 below.
    if (top < 0) return nullptr;
    return CreateRectRgn(left, top, right + 1, bottom + 1);
}

} // namespace

HRGN CreateShapedRegion(const ByteView& image, int32_t alphaKind, int32_t style) {
    const int32_t width = image.rowLength() / 4;
    // Without alpha the region is the full rectangle, decided before the view is checked for
    // pixels.
    if (alphaKind == AlphaKinds::None) return CreateRectRgn(0, 0, width, image.rows());
    if (width < 1 || image.rows() < 1 || !image.attached()) return nullptr;
    try {
        if (style == RegionBoundingBox) return BoundingBoxRegion(image);
        std::vector<RECT> rectSlots = CollectRects(image, style);
        const int32_t count = int32_t(rectSlots.size()) - FirstRectSlot;
        if (count == 0) return nullptr;
        // Rectangles sit in slots 2 to count + 1; with 3 rectangles the vector has 5 slots and
        // lastSlot is 4.
        const int32_t lastSlot = count + 1;
        HRGN region = CreateRegionFromRects(rectSlots, FirstRectSlot, lastSlot, 0, width);
        // Banding is tried only when the single call fails and there are more rectangles than one
        // band holds.
        if (!region && count > RegionBandSize) region = CreateRegionInBands(rectSlots, lastSlot, 0, width);
        return region;
    } catch (const std::exception&) {
        // Collecting can run out of memory on a huge picture; no region then.
        return nullptr;
    }
}

HRGN CreateRegionFromRects(std::vector<RECT>& rectSlots, int32_t firstSlot, int32_t lastSlot, int32_t xOffset,
                           int32_t width) {
    if (firstSlot < FirstRectSlot || lastSlot < firstSlot || size_t(lastSlot) >= rectSlots.size()) return nullptr;
    RGNDATAHEADER header;
    header.nCount = uint32_t(lastSlot - firstSlot + 1);
    header.nRgnSize = header.nCount * sizeof(RECT);
    // The bound spans the full width and runs from the first rectangle's top to the last one's
    // bottom, as rectangles are in row order.
    header.rcBound = {xOffset, rectSlots[size_t(firstSlot)].top, xOffset + width, rectSlots[size_t(lastSlot)].bottom};
    // The header overwrites the two slots before firstSlot, so the rectangles there are lost;
    // bands therefore go forward, each header landing on slots an earlier band has already passed.
    std::memcpy(static_cast<void*>(&rectSlots[size_t(firstSlot) - 2]), &header, sizeof header);
    return ExtCreateRegion(nullptr, uint32_t(sizeof header + header.nRgnSize), &rectSlots[size_t(firstSlot) - 2]);
}

HRGN CreateRegionInBands(std::vector<RECT>& rectSlots, int32_t lastSlot, int32_t xOffset, int32_t width) {
    HRGN combined = nullptr;
    // Each band starts on the slot where the one before ended; the shared
    // rectangle is joined twice, which changes nothing.
    for (int32_t bandStart = FirstRectSlot; bandStart <= lastSlot; bandStart += RegionBandSize) {
        const int32_t bandEnd = std::min(bandStart + RegionBandSize, lastSlot);
        HRGN band = CreateRegionFromRects(rectSlots, bandStart, bandEnd, xOffset, width);
        if (!band) {
            // When any band fails, the union built so far is freed and no region is returned.
            if (combined) DeleteObject(combined);
            return nullptr;
        }
        if (!combined) {
            combined = band;
            continue;
        }
        CombineRgn(combined, combined, band, RGN_OR);
        DeleteObject(band);
    }
    return combined;
}

} // namespace modParsers
