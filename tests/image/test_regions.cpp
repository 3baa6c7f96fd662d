/*
 * Checks CreateRegion, which turns an image's visible pixels into a platform region in one of
 * three styles and can shift it by an offset. TakeRects reads a region back as a QRect list
 * through RegionShape and deletes it, so each test frees every region it gets. The cases cover the
 * bounding-box, per-row-span and per-run styles, images whose alpha kind says they are opaque,
 * empty or invalid input, and a rectangle limit set through RectangleLimit under which the runs
 * must be joined in bands.
 */
#include "image/ImageConstants.h"
#include "image/cDib32.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/regions.h"

#include "tests/support/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <QRect>

#include <string>
#include <vector>

namespace {

using platform::HRGN;

// An image drawn from rows of '#' (visible) and '.' (transparent), alpha kind 2.
void MakeShape(cDib32& image, const std::vector<std::string>& rows) {
    ASSERT_TRUE(image.InitializeDIB(int32_t(rows[0].size()), int32_t(rows.size())));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') rendertest::Set(image, int32_t(x), int32_t(y), {1, 1, 1, 128});
    image.Alpha(AlphaKinds::Partial);
}

// The region's rectangles, deleting the region.
std::vector<QRect> TakeRects(HRGN region) {
    const std::optional<QRegion> shape = platform::RegionShape(region);
    platform::DeleteObject(region);
    // A region RegionShape cannot read gives an empty list, the same as a region with no
    // rectangles.
    if (!shape) return {};
    return std::vector<QRect>(shape->begin(), shape->end());
}

// Row 1 "##.#" and row 2 ".#..": style 0 gives their box, style 1 one span per row from the first
// to the last visible pixel, and style 2 each run, so the gap at x 2 splits row 1.
TEST(Regions, EachStyleScansTheVisiblePixels) {
    cDib32 image;
    MakeShape(image, {"....", "##.#", ".#..", "...."});
    struct Case {
        int32_t style;
        std::vector<QRect> rects;
    };
    const Case cases[] = {
        {0, {QRect(0, 1, 4, 2)}},
        {1, {QRect(0, 1, 4, 1), QRect(1, 2, 1, 1)}},
        {2, {QRect(0, 1, 2, 1), QRect(3, 1, 1, 1), QRect(1, 2, 1, 1)}},
    };
    for (const Case& c : cases) EXPECT_EQ(TakeRects(image.CreateRegion(c.style)), c.rects) << c.style;
}

TEST(Regions, OpaqueImagesGiveTheirWholeRectangle) {
    cDib32 image;
    MakeShape(image, {"#..", "..."});
    image.Alpha(AlphaKinds::None); // trusted over the pixels
    for (int32_t style : {0, 1, 2})
        EXPECT_EQ(TakeRects(image.CreateRegion(style)), (std::vector<QRect>{QRect(0, 0, 3, 2)}));
}

TEST(Regions, NothingVisibleOrABadStyleGivesNoRegion) {
    cDib32 image;
    MakeShape(image, {"...", "..."});
    // With either alpha kind that reads the pixels, nothing visible yields nullptr for every
    // style.
    for (int32_t kind : {AlphaKinds::Simple, AlphaKinds::Partial}) {
        image.Alpha(kind);
        for (int32_t style : {0, 1, 2}) EXPECT_EQ(image.CreateRegion(style), nullptr);
    }
    // Styles outside 0..2 give nullptr even when a pixel is visible.
    MakeShape(image, {"#"});
    EXPECT_EQ(image.CreateRegion(3), nullptr);
    EXPECT_EQ(image.CreateRegion(-1), nullptr);
    cDib32 empty;
    EXPECT_EQ(empty.CreateRegion(), nullptr);
}

TEST(Regions, BoundingBoxOfOneColumnAndOffsets) {
    cDib32 image;
    MakeShape(image, {"..#.", "....", "..#."});
    EXPECT_EQ(TakeRects(image.CreateRegion(0)), (std::vector<QRect>{QRect(2, 0, 1, 3)}));
    // The offset moves each rectangle: (2, 0) becomes (12, 20), and with -2 the column at x 2
    // lands on x 0.
    EXPECT_EQ(TakeRects(image.CreateRegion(0, 10, 20)), (std::vector<QRect>{QRect(12, 20, 1, 3)}));
    EXPECT_EQ(TakeRects(image.CreateRegion(2, -2, 0)), (std::vector<QRect>{QRect(0, 0, 1, 1), QRect(0, 2, 1, 1)}));
}

// Rows of alternating visible and transparent pixels: width / 2 runs a row.
void MakeStripes(cDib32& image, int32_t width, int32_t height) {
    ASSERT_TRUE(image.InitializeDIB(width, height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; x += 2) rendertest::Set(image, x, y, {0, 0, 0, 255});
    image.Alpha(AlphaKinds::Simple);
}

// Sets the platform's rectangle limit for its own lifetime and puts the previous limit back on
// destruction, so a failed assertion cannot carry the limit into later tests.
class RectangleLimit {
public:
    explicit RectangleLimit(uint32_t limit) : previous_(platform::SetRegionRectangleLimit(limit)) {}
    ~RectangleLimit() { platform::SetRegionRectangleLimit(previous_); }

private:
    uint32_t previous_;
};

TEST(Regions, ManyRunsAreJoinedInBandsWhenOneCallIsRefused) {
    cDib32 image;
    MakeStripes(image, 3000, 3); // 4500 runs: bands of 2001, 2001 and 500 rectangles
    QRegion expected;
    for (int32_t x = 0; x < 3000; x += 2) expected += QRect(x, 0, 1, 3);

    const HRGN whole = image.CreateRegion(2);
    ASSERT_NE(whole, nullptr);
    // xored is empty only when both cover the same pixels, however each is split into rectangles.
    EXPECT_TRUE(platform::RegionShape(whole)->xored(expected).isEmpty());
    platform::DeleteObject(whole);
    {
        RectangleLimit limit(2001);
        const HRGN banded = image.CreateRegion(2);
        ASSERT_NE(banded, nullptr);
        EXPECT_TRUE(platform::RegionShape(banded)->xored(expected).isEmpty());
        platform::DeleteObject(banded);
    }
    {
        RectangleLimit limit(2000); // no band fits: nothing is left behind
        EXPECT_EQ(image.CreateRegion(2), nullptr);
    }
    {
        // Few rectangles are never banded: a refused single call gives no region.
        RectangleLimit limit(1);
        cDib32 small;
        // A width of 8 gives 4 runs, more than the limit of 1.
        MakeStripes(small, 8, 1);
        EXPECT_EQ(small.CreateRegion(2), nullptr);
    }
}

} // namespace
