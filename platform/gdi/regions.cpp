/*
 * Keeps every region in one process-wide handle table of QRegion objects and hands out HRGN
 * handles for them. Creation calls build a QRegion and register it through AddRegion. CombineRgn
 * and OffsetRgn look handles up, change the stored region in place and report its kind.
 * RegionShape copies a region out, and the detail functions delete or test handles.
 * ExtCreateRegion checks a caller's region-data block against its stated size and a settable
 * rectangle limit before uniting the rectangles pairwise.
 */
#include "platform/gdi/regions.h"

#include "platform/handle_table.h"

#include <QRect>

#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

// Enough for any window shape; bounds what an untrusted block can make us build.
constexpr uint32_t DefaultRectangleLimit = 4'000'000;
// Read afresh by each ExtCreateRegion call and replaced by SetRegionRectangleLimit.
uint32_t rectangleLimit = DefaultRectangleLimit;

// Created on first use; the table owns each region until DeleteRegion removes its handle.
detail::HandleTable<QRegion>& Regions() {
    static detail::HandleTable<QRegion> table;
    return table;
}

HRGN AddRegion(QRegion region) {
    return static_cast<HRGN>(Regions().Add(std::make_unique<QRegion>(std::move(region))));
}

// One rectangle is simple; two apart, or an L shape that the bands split in two, is complex.
int KindOf(const QRegion& region) {
    if (region.isEmpty()) return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// A rectangle in region terms; an empty or inverted one adds nothing.
QRect ToQRect(const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return {};
    // Right and bottom are exclusive, so {2, 3, 10, 5} becomes 8 x 2 pixels starting at (2, 3).
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The union of the rectangles, joined pairwise so that large sets stay fast.
QRegion UniteRects(const std::vector<QRect>& rects) {
    std::vector<QRegion> level;
    level.reserve(rects.size());
    for (const QRect& r : rects)
        if (!r.isEmpty()) level.emplace_back(r);
    while (level.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(level.size() / 2 + 1);
        // Pairs are joined each round, so five regions go to 3, then 2, then 1.
        for (size_t i = 0; i + 1 < level.size(); i += 2) next.push_back(level[i].united(level[i + 1]));
        // An odd last region moves up to the next round unchanged.
        if (level.size() % 2) next.push_back(std::move(level.back()));
        level = std::move(next);
    }
    return level.empty() ? QRegion() : level.front();
}

} // namespace

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The platform orders the corners itself.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    // Corners given as (10, 10, 0, 0) become (0, 0, 10, 10); equal edges still yield a handle, to
    // an empty region.
    return AddRegion(QRegion(ToQRect(r)));
}

HRGN ExtCreateRegion(const XFORM* transform, uint32_t byteCount, const void* data) {
    if (transform != nullptr || data == nullptr || byteCount < sizeof(RGNDATAHEADER)) return nullptr;
    RGNDATAHEADER header;
    // Copied out rather than cast, so the block need not be aligned; nRgnSize and rcBound are not
    // used.
    std::memcpy(&header, data, sizeof header);
    if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES) return nullptr;
    if (header.nCount > rectangleLimit) return nullptr;
    // Computed in 64 bits so the product cannot wrap, and the subtraction cannot underflow after
    // the first check.
    if (uint64_t(header.nCount) * sizeof(RECT) > byteCount - sizeof(RGNDATAHEADER)) return nullptr;

    std::vector<QRect> rects(header.nCount);
    const auto* bytes = static_cast<const uint8_t*>(data) + sizeof(RGNDATAHEADER);
    for (uint32_t i = 0; i < header.nCount; ++i) {
        RECT r;
        // Each rectangle is copied out too, for the same alignment reason.
        std::memcpy(&r, bytes + size_t(i) * sizeof(RECT), sizeof r);
        rects[i] = ToQRect(r);
    }
    return AddRegion(UniteRects(rects));
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    QRegion* target = Regions().Find(destination);
    const QRegion* a = Regions().Find(source1);
    const QRegion* b = Regions().Find(source2);
    if (target == nullptr || a == nullptr || b == nullptr || mode != RGN_OR) return REGION_ERROR;
    *target = a->united(*b);
    return KindOf(*target);
}

int OffsetRgn(HRGN region, int32_t x, int32_t y) {
    QRegion* found = Regions().Find(region);
    if (found == nullptr) return REGION_ERROR;
    found->translate(x, y);
    return KindOf(*found);
}

std::optional<QRegion> RegionShape(HRGN region) {
    const QRegion* found = Regions().Find(region);
    if (found == nullptr) return std::nullopt;
    // A copy of the stored region, which the caller keeps after the handle is deleted.
    return *found;
}

uint32_t SetRegionRectangleLimit(uint32_t limit) {
    const uint32_t previous = rectangleLimit;
    rectangleLimit = limit;
    return previous;
}

namespace detail {

bool DeleteRegion(HGDIOBJ object) { return Regions().Remove(object); }

bool IsRegion(HGDIOBJ object) { return Regions().Find(object) != nullptr; }

} // namespace detail
} // namespace platform
