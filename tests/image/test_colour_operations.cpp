/*
 * Tests the pixel operations of cDib32 that change colour or build a pattern: checkerboard, gray
 * scale, inversion, making a colour transparent and back, and blending toward a colour. MakeRow
 * builds a one-row image from premultiplied blue-green-red-alpha pixels, and Row reads it back, so
 * each case compares exact bytes. The tests also check the image type and alpha kind that each
 * operation leaves. COLORREF values hold red in the low byte, so 0x0000FF is red and appears as
 * Bgra {0, 0, 255}.
 */
#include "cDib32_Friends.h"
#include "image/ImageConstants.h"
#include "image/cDib32.h"

#include "tests/support/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using rendertest::Bgra;

// A one-row image of the given pixels.
void MakeRow(cDib32& image, const std::vector<Bgra>& pixels) {
    // Creates the image again, so any earlier pixels, type and alpha kind are replaced. A failed
    // assertion here leaves only the helper, not the test.
    ASSERT_TRUE(image.InitializeDIB(int32_t(pixels.size()), 1));
    for (size_t x = 0; x < pixels.size(); ++x) rendertest::Set(image, int32_t(x), 0, pixels[x]);
}

std::vector<Bgra> Row(const cDib32& image) {
    std::vector<Bgra> pixels;
    for (int32_t x = 0; x < image.Width(); ++x) pixels.push_back(rendertest::Get(image, x, 0));
    return pixels;
}

TEST(ColourOperations, EveryOperationRefusesAnEmptyImage) {
    const std::vector<std::function<bool(cDib32&)>> operations = {
        [](cDib32& i) { return i.CreateCheckerBoard(); }, [](cDib32& i) { return i.MakeGrayScale(0); },
        [](cDib32& i) { return i.MakeImageInverse(); },   [](cDib32& i) { return i.MakeTransparent(0); },
        [](cDib32& i) { return i.BlendToColor(0); },
    };
    for (const auto& operation : operations) {
        cDib32 empty;
        // Each operation returns false when there is no bitmap to work on.
        EXPECT_FALSE(operation(empty));
    }
}

TEST(ColourOperations, CheckerBoardPaintsSquaresFromTheTopLeft) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(30, 20));
    ASSERT_TRUE(image.CreateCheckerBoard());
    const Bgra white{255, 255, 255, 255};
    const Bgra silver{192, 192, 192, 255};
    struct Case {
        int32_t x, y;
        Bgra colour;
    };
    // Squares of 12: the third column is 6 pixels wide, the second row 8 high.
    for (const Case& c : {Case{0, 0, white}, Case{11, 11, white}, Case{12, 0, silver}, Case{0, 12, silver},
                          Case{12, 12, white}, Case{24, 0, white}, Case{29, 19, silver}, Case{23, 19, white}})
        EXPECT_EQ(rendertest::Get(image, c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(image.ImageType(), ImageTypes::CheckerBoard);
    EXPECT_EQ(image.Alpha(), AlphaKinds::None);
    // The checkerboard is drawn without leaving the image selected, so unselecting finds no
    // context.
    EXPECT_EQ(image.LoadDIBinDC(false), nullptr); // not left in its device context

    // Size 1 alternates the two colours pixel by pixel, starting with the first at the top-left.
    ASSERT_TRUE(image.CreateCheckerBoard(1, 0x0000FF, 0xFF0000));
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{0, 0, 255, 255}));
    EXPECT_EQ(rendertest::Get(image, 1, 0), (Bgra{255, 0, 0, 255}));
}

TEST(ColourOperations, CheckerSizeBelowOneIsRefused) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(4, 4));
    for (int32_t size : {0, -5}) {
        EXPECT_FALSE(image.CreateCheckerBoard(size));
        // A size of 0 or below is refused before any pixel is touched, so the new image stays
        // zeroed.
        EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{0, 0, 0, 0}));
    }
}

TEST(ColourOperations, GrayScaleWeighsTheChannels) {
    cDib32 image;
    MakeRow(image, {{0, 0, 255, 255}, {30, 20, 10, 0}, {0, 0, 128, 128}});
    // A negative mode is refused and the pixels are left alone.
    EXPECT_FALSE(image.MakeGrayScale(-1));
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{0, 0, 255, 255}));
    ASSERT_TRUE(image.MakeGrayScale(0));
    // Pure red 255 becomes gray 76, about 0.299 of it. The fully transparent pixel is left
    // untouched, and premultiplied red 128 at alpha 128 gives 38.
    EXPECT_EQ(Row(image), (std::vector<Bgra>{{76, 76, 76, 255}, {30, 20, 10, 0}, {38, 38, 38, 128}}));
    MakeRow(image, {{255, 0, 0, 255}});
    ASSERT_TRUE(image.MakeGrayScale(5)); // blue-weighted
    // Mode 5 turns pure blue 255 into 204.
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{204, 204, 204, 255}));
}

TEST(ColourOperations, InverseKeepsThePixelsPremultiplied) {
    cDib32 image;
    MakeRow(image, {{255, 255, 255, 255}, {10, 20, 30, 100}, {0, 0, 0, 0}, {200, 0, 0, 100}});
    cDib32Friends::SetImageType(image, ImageTypes::Png);
    ASSERT_TRUE(image.MakeImageInverse());
    // The last pixel is not valid premultiplied data and is left as it was.
    EXPECT_EQ(Row(image), (std::vector<Bgra>{{0, 0, 0, 255}, {90, 80, 70, 100}, {0, 0, 0, 0}, {200, 0, 0, 100}}));
    EXPECT_EQ(image.ImageType(), ImageTypes::Png);
}

TEST(ColourOperations, MakeTransparentMatchesOnlyTheOpaqueColour) {
    const platform::COLORREF red = 0x0000FF;
    struct Case {
        const char* name;
        std::vector<Bgra> pixels;
        int32_t typeBefore;
        std::vector<Bgra> after;
        int32_t alphaKind, type;
    };
    const Case cases[] = {
        {"match",
         {{0, 0, 255, 255}, {0, 255, 0, 255}},
         ImageTypes::Opaque,
         {{0, 0, 0, 0}, {0, 255, 0, 255}},
         AlphaKinds::Simple,
         ImageTypes::Premultiplied},
        {"no match, alpha 254 differs",
         {{0, 0, 254, 254}, {0, 255, 0, 255}},
         ImageTypes::Opaque,
         {{0, 0, 254, 254}, {0, 255, 0, 255}},
         AlphaKinds::Partial,
         ImageTypes::Opaque},
        {"other types stay", {{0, 0, 255, 255}}, ImageTypes::Png, {{0, 0, 0, 0}}, AlphaKinds::Simple, ImageTypes::Png},
    };
    for (const Case& c : cases) {
        cDib32 image;
        MakeRow(image, c.pixels);
        cDib32Friends::SetImageType(image, c.typeBefore);
        image.Alpha(AlphaKinds::Partial);
        ASSERT_TRUE(image.MakeTransparent(red)) << c.name;
        EXPECT_EQ(Row(image), c.after) << c.name;
        EXPECT_EQ(image.Alpha(), c.alphaKind) << c.name;
        EXPECT_EQ(image.ImageType(), c.type) << c.name;
    }
}

TEST(ColourOperations, MakeTransparentRevertRestoresAnOpaquePicture) {
    cDib32 image;
    MakeRow(image, {{0, 0, 255, 255}, {0, 255, 0, 255}});
    cDib32Friends::SetImageType(image, ImageTypes::Opaque);
    image.Alpha(AlphaKinds::None);
    ASSERT_TRUE(image.MakeTransparent(0x0000FF));
    // Revert paints the cleared pixels in the colour again at full opacity and returns the image
    // to Opaque with no alpha.
    ASSERT_TRUE(image.MakeTransparent(0x0000FF, true));
    EXPECT_EQ(Row(image), (std::vector<Bgra>{{0, 0, 255, 255}, {0, 255, 0, 255}}));
    EXPECT_EQ(image.Alpha(), AlphaKinds::None);
    EXPECT_EQ(image.ImageType(), ImageTypes::Opaque);

    // Pixels that were transparent from the start take the colour too; a
    // semi-transparent pixel keeps the transparency.
    MakeRow(image, {{0, 0, 0, 0}, {5, 5, 5, 100}});
    cDib32Friends::SetImageType(image, ImageTypes::Premultiplied);
    ASSERT_TRUE(image.MakeTransparent(0x00FF00, true));
    EXPECT_EQ(Row(image), (std::vector<Bgra>{{0, 255, 0, 255}, {5, 5, 5, 100}}));
    EXPECT_EQ(image.Alpha(), AlphaKinds::Partial);
    EXPECT_EQ(image.ImageType(), ImageTypes::Premultiplied);
}

TEST(ColourOperations, BlendToColorWeighsOnlyTheBlendColourByAlpha) {
    struct Case {
        platform::COLORREF colour;
        int32_t opacity;
        Bgra before, after;
    };
    const Case cases[] = {
        {0x000000, 33, {0, 0, 200, 255}, {0, 0, 134, 255}},
        // Premultiplied red 100 of alpha 128 stands for straight red 199:
        // a third of the way to black gives straight 133, stored 67.
        {0x000000, 33, {0, 0, 100, 128}, {0, 0, 67, 128}},
        {0xFFFFFF, 50, {0, 0, 0, 128}, {64, 64, 64, 128}},
        {0x0000FF, 100, {9, 9, 9, 128}, {0, 0, 128, 128}},
        {0x0000FF, 250, {9, 9, 9, 255}, {0, 0, 255, 255}},
        {0x0000FF, 0, {9, 9, 9, 128}, {9, 9, 9, 128}},
        {0x0000FF, -4, {9, 9, 9, 128}, {9, 9, 9, 128}},
        {0x0000FF, 100, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        cDib32 image;
        MakeRow(image, {c.before});
        ASSERT_TRUE(image.BlendToColor(c.colour, c.opacity));
        EXPECT_EQ(rendertest::Get(image, 0, 0), c.after) << c.colour << " at " << c.opacity;
    }
}

} // namespace
