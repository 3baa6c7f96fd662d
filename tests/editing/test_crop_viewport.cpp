// The crop window's zoom arithmetic, the view's place in the viewing area,
// the fit at the opening and its timer, the zoom buttons, the slider and
// the auto-scroll steps, without widgets.
#include "editing/CropViewport.h"

#include <gtest/gtest.h>

namespace {

// The crop window's viewing area: 625 x 393 pixels with a 2-pixel border.
CropViewport Area() { return CropViewport(621, 389, 625, 393); }

TEST(CropZoom, LengthsRoundHalvesToEven) {
    const struct {
        int32_t length, zoom, zoomed;
    } zoomed[] = {{3, 150, 4}, {5, 150, 8}, {100, 100, 100}, {4000, 500, 20000}, {1, 20, 0}, {7, 50, 4}};
    for (const auto& c : zoomed) EXPECT_EQ(ZoomedLength(c.length, c.zoom), c.zoomed) << c.length << " at " << c.zoom;
    const struct {
        int32_t view, zoom, unzoomed;
    } unzoomed[] = {{5, 200, 2}, {7, 200, 4}, {100, 150, 67}, {621, 100, 621}, {3, 20, 15}};
    for (const auto& c : unzoomed) EXPECT_EQ(UnzoomedLength(c.view, c.zoom), c.unzoomed) << c.view << " at " << c.zoom;
}

TEST(CropViewport, SmallPictureIsCentredWithoutScrollBars) {
    CropViewport area = Area();
    area.SetBase(200, 100);
    EXPECT_EQ(area.ViewLeft(), 212); // (625 - 200) / 2 = 212.5, to even
    EXPECT_EQ(area.ViewTop(), 146);  // (393 - 100) / 2 = 146.5
    EXPECT_FALSE(area.HScroll1().enabled);
    EXPECT_FALSE(area.VScroll1().visible);
    EXPECT_FALSE(area.InitialFit());
    EXPECT_EQ(area.Zoom(), 100);
}

TEST(CropViewport, LargeViewScrollsOverTheDifference) {
    CropViewport area = Area();
    area.SetBase(1000, 300);
    EXPECT_TRUE(area.HScroll1().enabled);
    EXPECT_TRUE(area.HScroll1().visible);
    EXPECT_EQ(area.HScroll1().max, 1000 - 625);
    EXPECT_FALSE(area.VScroll1().enabled);
    area.SetHValue(50);
    EXPECT_EQ(area.ViewLeft(), -50);
    area.SetHValue(5000); // held within the bar's range
    EXPECT_EQ(area.HScroll1().value, 375);
    // A zoom that shrinks the range takes the value, and the view, with it.
    ASSERT_TRUE(area.SetZoom(70));
    EXPECT_EQ(area.HScroll1().max, 700 - 625);
    EXPECT_EQ(area.ViewLeft(), -75);
}

TEST(CropViewport, ViewAsWideAsTheInsideHasANothingToScrollBar) {
    CropViewport area = Area();
    area.SetBase(621, 100);
    EXPECT_TRUE(area.HScroll1().enabled);
    EXPECT_EQ(area.HScroll1().max, 0);
}

TEST(CropViewport, WidePictureFitsItsWidthThenTheTimerFinishes) {
    CropViewport area = Area();
    area.SetBase(1250, 300);
    ASSERT_TRUE(area.InitialFit());
    EXPECT_EQ(area.Zoom(), 50); // 100 / (1250 / 625)
    // At 50 % the view is 625 wide: not smaller than the inside, so one tick lowers it.
    EXPECT_TRUE(area.HScroll1().enabled);
    EXPECT_FALSE(area.FitTick());
    EXPECT_EQ(area.Zoom(), 49);
    EXPECT_FALSE(area.HScroll1().visible);
    EXPECT_EQ(area.ViewWidth(), 612); // 612.5 to even
    EXPECT_EQ(area.ViewLeft(), 6);    // (625 - 612) / 2 = 6.5 to even
}

TEST(CropViewport, FitBelowTwentyEndsAtTwentyWithItsScrollBars) {
    CropViewport area = Area();
    area.SetBase(20000, 500);
    ASSERT_TRUE(area.InitialFit());
    EXPECT_EQ(area.Zoom(), 20);
    // The lowering is refused: the fit ends instead of ticking on, which
    // would hide the bars for good and undo every zoom-in.
    EXPECT_FALSE(area.FitTick());
    EXPECT_EQ(area.Zoom(), 20);
    EXPECT_TRUE(area.HScroll1().visible);
    EXPECT_TRUE(area.HScroll1().enabled);
    EXPECT_TRUE(area.ZoomIn());
    EXPECT_EQ(area.Zoom(), 25);
}

TEST(CropViewport, ZoomLimitsButtonsAndSlider) {
    CropViewport area = Area();
    area.SetBase(100, 100);
    EXPECT_FALSE(area.SetZoom(19));
    EXPECT_FALSE(area.SetZoom(501));
    EXPECT_EQ(area.Zoom(), 100);
    ASSERT_TRUE(area.SetZoom(26));
    EXPECT_TRUE(area.ZoomOut());
    EXPECT_EQ(area.Zoom(), 21);
    ASSERT_TRUE(area.SetZoom(25));
    EXPECT_FALSE(area.ZoomOut());
    EXPECT_EQ(area.Zoom(), 25);
    ASSERT_TRUE(area.SetZoom(299));
    EXPECT_TRUE(area.ZoomIn());
    EXPECT_EQ(area.Zoom(), 304);
    ASSERT_TRUE(area.SetZoom(300));
    EXPECT_FALSE(area.ZoomIn());
    EXPECT_EQ(area.Zoom(), 300);
    for (int32_t refused : {25, 300, 10, 400}) {
        area.SliderZoom(refused);
        EXPECT_EQ(area.Zoom(), 300) << refused;
    }
    area.SliderZoom(26);
    EXPECT_EQ(area.Zoom(), 26);
}

TEST(CropViewport, ZoomChangeIsAnnouncedOnlyWhenTheValueChanges) {
    CropViewport area = Area();
    int changes = 0;
    area.zoomChanged = [&changes] { ++changes; };
    area.SetBase(100, 100);
    area.SetZoom(100);
    area.SetZoom(600);
    EXPECT_EQ(changes, 0);
    area.SetZoom(150);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(area.ViewWidth(), 150);
}

TEST(CropViewport, AutoScrollMovesByThreeWithinTheRange) {
    CropViewport area = Area();
    area.SetBase(1000, 1000);
    area.ScrollTick({.down = true, .right = true});
    EXPECT_EQ(area.HScroll1().value, 3);
    EXPECT_EQ(area.VScroll1().value, 3);
    area.ScrollTick({.up = true, .left = true}); // at 3, above 2: back to 0
    EXPECT_EQ(area.HScroll1().value, 0);
    area.ScrollTick({.up = true, .left = true}); // at 0 nothing moves
    EXPECT_EQ(area.HScroll1().value, 0);
    area.SetHValue(374);
    area.ScrollTick({.right = true}); // 374 is not below 375 - 2
    EXPECT_EQ(area.HScroll1().value, 374);
    EXPECT_EQ(area.ViewLeft(), -374);
}

} // namespace
