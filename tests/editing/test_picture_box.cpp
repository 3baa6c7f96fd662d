/*
 * Tests PictureBox, a pixel grid addressed in units of 15 per pixel, whose Point reads back what
 * Picture, Circle and Cls leave at a position, and StretchNearest, which resamples a PixelImage by
 * nearest pixel. Numbered gives each pixel the value y * 16 + x, so a value read back names the
 * source pixel it came from.
 */
#include "editing/PictureBox.h"
#include "editing/PixelImage.h"

#include <gtest/gtest.h>

namespace {

PixelImage Numbered(int32_t w, int32_t h) {
    PixelImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) image.SetColour(x, y, uint32_t(y * 16 + x));
    return image;
}

TEST(PictureBox, ShowsBackgroundPictureAndDrawings) {
    // 4 × 3 pixels at 15 units each gives 60 × 45.
    PictureBox box(4, 3, 0x00FF00);
    EXPECT_EQ(box.Width(), 60);
    EXPECT_EQ(box.Height(), 45);
    box.Picture(Numbered(2, 2));
    // Units divide by 15: (29, 29) is still pixel (1, 1) = 0x11. (30, 0) lies past the 2 × 2
    // picture and shows the background, and any point outside 60 × 45 reads -1.
    const std::tuple<double, double, int32_t> points[] = {{0, 0, 0x00},      {15, 15, 0x11},     {29, 29, 0x11},
                                                          {30, 0, 0x00FF00}, {59, 44, 0x00FF00}, {60, 0, -1},
                                                          {0, 45, -1},       {-1, 0, -1}};
    for (const auto& [x, y, colour] : points) EXPECT_EQ(box.Point(x, y), colour) << x << "," << y;

    box.FillStyleSolid(true);
    box.FillColor(0x0000FF);
    // Radius 0 marks the single pixel (45 / 15, 30 / 15) = (3, 2) in the outline colour.
    box.Circle(45, 30, 0, 0xABCDEF);
    EXPECT_EQ(box.Point(45, 30), 0xABCDEF);
    box.Cls();
    EXPECT_EQ(box.Point(45, 30), 0x00FF00) << "clearing keeps the picture and drops drawings";
    EXPECT_EQ(box.Point(15, 15), 0x11);
    // With the picture removed, (15, 15) falls back to the background.
    box.Picture(std::nullopt);
    EXPECT_EQ(box.Point(15, 15), 0x00FF00);
}

TEST(PictureBox, ResizingKeepsWhatWasDrawnAndAutoSizeFollowsThePicture) {
    PictureBox box(2, 2, 0xFFFFFF);
    box.Picture(Numbered(2, 2));
    box.Width(4 * 15);
    box.Height(1 * 15);
    EXPECT_EQ(box.WidthPixels(), 4);
    EXPECT_EQ(box.HeightPixels(), 1);
    // (15, 0) is picture pixel (1, 0) = 0x01. Pixel 3 of the widened row lies beyond the picture
    // and keeps the background.
    EXPECT_EQ(box.Point(15, 0), 0x01);
    EXPECT_EQ(box.Point(45, 0), 0xFFFFFF);

    // AutoSize is set before Picture, so the box takes the new picture's 5 × 3 pixels, which is 75
    // × 45 units.
    box.AutoSize(true);
    box.Picture(Numbered(5, 3));
    EXPECT_EQ(box.Width(), 75);
    EXPECT_EQ(box.Height(), 45);
    EXPECT_EQ(box.Point(4 * 15, 2 * 15), 0x24);
}

TEST(PictureBox, FilledCirclesHaveOutlineAndInside) {
    PictureBox box(9, 9, 0);
    box.FillStyleSolid(true);
    box.FillColor(0x0000AA);
    // Centre (4, 4) with radius 3 pixels: (7, 4) and (4, 1) lie on the outline, the centre gets
    // the fill, and (8, 4) is outside and keeps the background 0.
    box.Circle(4 * 15, 4 * 15, 3 * 15, 0x00BB00);
    EXPECT_EQ(box.Point(4 * 15, 4 * 15), 0x0000AA);
    EXPECT_EQ(box.Point(7 * 15, 4 * 15), 0x00BB00);
    EXPECT_EQ(box.Point(4 * 15, 1 * 15), 0x00BB00);
    EXPECT_EQ(box.Point(8 * 15, 4 * 15), 0);
    EXPECT_EQ(box.Point(0, 0), 0);
}

TEST(StretchNearest, TakesThePixelUnderEachCentre) {
    const PixelImage source = Numbered(4, 2);
    // Each target centre scales back into the source. For (0, 0), x is (0 + 0.5) × 4 / 2 = 1 and y
    // is (0 + 0.5) × 2 / 1 = 1, giving 0x11. For (1, 0), x is 1.5 × 2 = 3, giving 0x13.
    const PixelImage half = StretchNearest(source, 2, 1);
    ASSERT_EQ(half.width, 2);
    EXPECT_EQ(half.ColourAt(0, 0), 0x11u) << "centre (1, 1) of the source";
    EXPECT_EQ(half.ColourAt(1, 0), 0x13u);
    const PixelImage twice = StretchNearest(source, 8, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(twice.ColourAt(x, y), source.ColourAt(x / 2, y / 2));
    // A zero target width or an empty source both give an empty image.
    EXPECT_TRUE(StretchNearest(source, 0, 3).empty());
    EXPECT_TRUE(StretchNearest(PixelImage(), 3, 3).empty());
}

} // namespace
