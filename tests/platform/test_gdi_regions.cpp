/*
 * Tests region objects. Rectangle regions put swapped corners in order. ExtCreateRegion builds a
 * region from a block of a header followed by rectangles, and it refuses malformed or oversized
 * blocks. CombineRgn and OffsetRgn report what kind of shape results. RegionShape turns a handle
 * into a QRegion for comparison and gives nothing for a deleted handle, and a scoped override
 * lowers the rectangle limit that ExtCreateRegion enforces, then restores the old value.
 */
#include "platform/gdi/gdi.h"
#include "platform/gdi/regions.h"

#include <gtest/gtest.h>

#include <QRect>

#include <cstring>
#include <vector>

namespace {

using namespace platform;

// An unknown handle gives an empty list; otherwise the result lists the QRegion's rectangles in
// its own order.
std::vector<QRect> RectsOf(HRGN region) {
    const std::optional<QRegion> shape = RegionShape(region);
    if (!shape) return {};
    return std::vector<QRect>(shape->begin(), shape->end());
}

// A region-data block: the header, then the rectangles.
std::vector<uint8_t> RegionData(const std::vector<RECT>& rects, uint32_t claimedCount) {
    RGNDATAHEADER header;
    header.nCount = claimedCount;
    // nRgnSize counts 16 bytes per claimed rectangle, so an overstated count also overstates the
    // size, while the block itself holds only rects.size() rectangles.
    header.nRgnSize = claimedCount * 16;
    std::vector<uint8_t> block(sizeof header + rects.size() * sizeof(RECT));
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
    return block;
}

// Sets the region rectangle limit for one scope and restores the value it replaced on destruction,
// so a failed expectation cannot leak the lowered limit into later tests.
class LimitOverride {
public:
    explicit LimitOverride(uint32_t limit) : previous_(SetRegionRectangleLimit(limit)) {}
    ~LimitOverride() { SetRegionRectangleLimit(previous_); }

private:
    uint32_t previous_;
};

TEST(GdiRegions, RectangleRegionsOrderTheirCorners) {
    // Both corner orders, normal and swapped, must give the same 4x5 rectangle at (1, 2).
    for (const auto& [l, t, r, b] : std::vector<std::array<int32_t, 4>>{{1, 2, 5, 7}, {5, 7, 1, 2}}) {
        const HRGN region = CreateRectRgn(l, t, r, b);
        EXPECT_EQ(RectsOf(region), (std::vector<QRect>{QRect(1, 2, 4, 5)}));
        EXPECT_EQ(GetObjectType(region), OBJ_REGION);
        EXPECT_TRUE(DeleteObject(region));
        EXPECT_FALSE(RegionShape(region).has_value());
        EXPECT_EQ(GetObjectType(region), 0u);
    }
}

TEST(GdiRegions, ExtCreateRegionJoinsTheBlocksRectangles) {
    // The fifth rectangle has zero width, so it adds no pixels.
    const std::vector<RECT> rects = {{0, 0, 2, 1}, {3, 0, 4, 1}, {0, 1, 2, 2}, {3, 1, 4, 2}, {9, 9, 9, 12}};
    const std::vector<uint8_t> block = RegionData(rects, 5);
    const HRGN region = ExtCreateRegion(nullptr, uint32_t(block.size()), block.data());
    ASSERT_NE(region, nullptr);
    // The same pixels as two columns; the empty rectangle adds nothing.
    QRegion expected;
    expected += QRect(0, 0, 2, 2);
    expected += QRect(3, 0, 1, 2);
    // Comparing by xor checks which pixels are covered, not how the region splits them into
    // rectangles.
    EXPECT_TRUE(RegionShape(region)->xored(expected).isEmpty());
    EXPECT_EQ(RegionShape(region)->boundingRect(), QRect(0, 0, 4, 2));
    DeleteObject(region);
}

TEST(GdiRegions, ExtCreateRegionRefusesBadBlocks) {
    const std::vector<RECT> rects = {{0, 0, 2, 1}, {3, 0, 4, 1}};
    std::vector<uint8_t> wrongType = RegionData(rects, 2);
    // These blocks alter the header's first fields, claim three rectangles where two are stored,
    // and pass 31 bytes, which cannot hold the block.
    wrongType[4] = 2;
    std::vector<uint8_t> wrongSize = RegionData(rects, 2);
    wrongSize[0] = 40;
    const std::vector<uint8_t> overstated = RegionData(rects, 3);
    const std::vector<uint8_t> good = RegionData(rects, 2);
    EXPECT_EQ(ExtCreateRegion(nullptr, uint32_t(overstated.size()), overstated.data()), nullptr);
    EXPECT_EQ(ExtCreateRegion(nullptr, uint32_t(wrongType.size()), wrongType.data()), nullptr);
    EXPECT_EQ(ExtCreateRegion(nullptr, uint32_t(wrongSize.size()), wrongSize.data()), nullptr);
    EXPECT_EQ(ExtCreateRegion(nullptr, 31, good.data()), nullptr);
    EXPECT_EQ(ExtCreateRegion(nullptr, uint32_t(good.size()), nullptr), nullptr);
    {
        // With a limit of one rectangle the two-rectangle block is refused; once the scope ends,
        // the same block succeeds.
        LimitOverride limit(1);
        EXPECT_EQ(ExtCreateRegion(nullptr, uint32_t(good.size()), good.data()), nullptr);
    }
    const HRGN region = ExtCreateRegion(nullptr, uint32_t(good.size()), good.data());
    EXPECT_NE(region, nullptr);
    DeleteObject(region);
}

TEST(GdiRegions, CombineWithOrAndOffset) {
    const HRGN a = CreateRectRgn(0, 0, 2, 2);
    const HRGN b = CreateRectRgn(2, 0, 4, 2);
    const HRGN c = CreateRectRgn(10, 10, 11, 11);
    // Joining two touching squares leaves one rectangle, SIMPLEREGION; adding a distant square
    // makes the result COMPLEXREGION.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION);
    EXPECT_EQ(RectsOf(a), (std::vector<QRect>{QRect(0, 0, 4, 2)}));
    EXPECT_EQ(CombineRgn(a, a, c, RGN_OR), COMPLEXREGION);
    // Mode 1 is refused here, and so is a null second source, each with REGION_ERROR.
    EXPECT_EQ(CombineRgn(a, a, c, 1), REGION_ERROR);
    EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_OR), REGION_ERROR);
    // Offsetting the square at (10, 10) by (5, -10) moves it to (15, 0).
    EXPECT_EQ(OffsetRgn(c, 5, -10), SIMPLEREGION);
    EXPECT_EQ(RectsOf(c), (std::vector<QRect>{QRect(15, 0, 1, 1)}));
    EXPECT_EQ(OffsetRgn(nullptr, 1, 1), REGION_ERROR);
    for (HRGN region : {a, b, c}) EXPECT_TRUE(DeleteObject(region));
}

} // namespace
