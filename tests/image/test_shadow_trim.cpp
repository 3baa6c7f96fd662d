/*
 * Checks cDib32's drop shadow and trim against exact pixel values read back through the rendertest
 * helpers. The shadow cases pin how the blur depth sets the shadow's size, with depth 15 giving
 * the size depth 10 does. They also pin how alpha is averaged over a square box and how the colour
 * is premultiplied. The trim cases read back the box, as left, top, width and height, for each
 * side mask, and check that cropping keeps the picture's type, alpha kind and original bytes.
 */
#include "cDib32_Friends.h"
#include "image/ImageConstants.h"
#include "image/cDib32.h"

#include "tests/support/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rendertest::Bgra;

// The alpha of every shadow pixel, rows from the top.
std::vector<std::vector<int>> AlphaGrid(const cDib32& image) {
    // One row per y, each holding alpha (index 3 of the Bgra) for x from left to right.
    std::vector<std::vector<int>> grid(size_t(image.Height()));
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) grid[size_t(y)].push_back(rendertest::Get(image, x, y)[3]);
    return grid;
}

void MakeOpaque(cDib32& image, int32_t width, int32_t height) {
    ASSERT_TRUE(image.InitializeDIB(width, height));
    rendertest::Fill(image, {9, 9, 9, 255});
}

// At depth 1 the box is 3 x 3 and the shadow grows by one on each side, so a 1 x 1 dot gives 3 x
// 3, each pixel seeing one opaque pixel of nine: 255 / 9 = 28. In the 5 x 5 shadow of the 3 x 3
// square, (1, 1) sees four opaque pixels (4 * 255 / 9 = 113), (2, 0) sees three (85) and the
// centre all nine (255).
TEST(DropShadow, AveragesTheAlphaOverTheBox) {
    cDib32 dot;
    MakeOpaque(dot, 1, 1);
    const auto dotShadow = dot.CreateDropShadow(1);
    ASSERT_NE(dotShadow, nullptr);
    EXPECT_EQ(AlphaGrid(*dotShadow), std::vector<std::vector<int>>(3, std::vector<int>(3, 28)));

    cDib32 square;
    MakeOpaque(square, 3, 3);
    const auto shadow = square.CreateDropShadow(1);
    ASSERT_NE(shadow, nullptr);
    // Symmetric: the outermost rows and columns on every side are the faintest.
    EXPECT_EQ(AlphaGrid(*shadow), (std::vector<std::vector<int>>{{28, 56, 85, 56, 28},
                                                                 {56, 113, 170, 113, 56},
                                                                 {85, 170, 255, 170, 85},
                                                                 {56, 113, 170, 113, 56},
                                                                 {28, 56, 85, 56, 28}}));
    // At full alpha the centre shows the default shadow colour unscaled, 192 in each channel.
    EXPECT_EQ(rendertest::Get(*shadow, 2, 2), (Bgra{192, 192, 192, 255}));
    EXPECT_EQ(shadow->Alpha(), AlphaKinds::Partial);
    EXPECT_EQ(shadow->ImageType(), ImageTypes::Premultiplied);
}

// Sizes grow by twice the depth: 3 x 2 at depth 10 becomes 23 x 22, depth 15 is held to 10, and 0
// or a negative depth leaves 3 x 2. The COLORREF 0x0000FF lands in the red byte.
TEST(DropShadow, BlurDepthIsClampedAndZeroCopiesTheSilhouette) {
    cDib32 picture;
    ASSERT_TRUE(picture.InitializeDIB(3, 2));
    rendertest::Set(picture, 0, 0, {1, 2, 3, 128});
    rendertest::Set(picture, 2, 1, {4, 4, 4, 255});
    struct Case {
        int32_t depth, width, height;
    };
    for (const Case& c : {Case{0, 3, 2}, Case{-3, 3, 2}, Case{10, 23, 22}, Case{15, 23, 22}}) {
        const auto shadow = picture.CreateDropShadow(c.depth, 0x0000FF);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->Width(), c.width) << c.depth;
        EXPECT_EQ(shadow->Height(), c.height) << c.depth;
    }
    // At depth 0 each pixel takes the shadow colour scaled by its own alpha; (1, 0) was never set
    // and stays empty.
    const auto flat = picture.CreateDropShadow(0, 0x0000FF);
    EXPECT_EQ(rendertest::Get(*flat, 0, 0), (Bgra{0, 0, 128, 128})); // red 255 at alpha 128
    EXPECT_EQ(rendertest::Get(*flat, 2, 1), (Bgra{0, 0, 255, 255}));
    EXPECT_EQ(rendertest::Get(*flat, 1, 0), (Bgra{0, 0, 0, 0}));
}

// The default depth makes a 4 x 4 picture 12 x 12. A fully clear source still yields a shadow, all
// clear but typed like the others, while an image with no pixels yields none.
TEST(DropShadow, TransparentPictureAndNoPicture) {
    cDib32 clear;
    ASSERT_TRUE(clear.InitializeDIB(4, 4));
    const auto shadow = clear.CreateDropShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(AlphaGrid(*shadow), std::vector<std::vector<int>>(12, std::vector<int>(12, 0)));
    EXPECT_EQ(shadow->ImageType(), ImageTypes::Premultiplied);
    EXPECT_EQ(shadow->Alpha(), AlphaKinds::Partial);
    EXPECT_EQ(cDib32().CreateDropShadow(), nullptr);
}

// A 10 x 10 picture whose only visible pixels are (2, 3) and (7, 5).
void MakeTwoDots(cDib32& image) {
    ASSERT_TRUE(image.InitializeDIB(10, 10));
    rendertest::Set(image, 2, 3, {1, 1, 1, 255});
    rendertest::Set(image, 7, 5, {2, 2, 2, 128});
    // Partial and Png are set so the crop test can see both survive.
    image.Alpha(AlphaKinds::Partial);
    cDib32Friends::SetImageType(image, ImageTypes::Png);
}

// Masks 0 and 15 trim all four sides: x 2 to 7 and y 3 to 5 give {2, 3, 6, 3}. Mask 1 trims only
// the left, 2 only the top, 4 | 8 the right and bottom, and 16 nothing.
TEST(TrimImage, FindsTheBoxOnTheSelectedSides) {
    struct Case {
        int32_t method;
        std::array<int32_t, 4> box;
    };
    const Case cases[] = {
        {0, {2, 3, 6, 3}},  {15, {2, 3, 6, 3}},    {2, {0, 3, 10, 7}},
        {1, {2, 0, 8, 10}}, {4 | 8, {0, 0, 8, 6}}, {16, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        cDib32 image;
        MakeTwoDots(image);
        std::array<int32_t, 4> box{-1, -1, -1, -1};
        ASSERT_TRUE(image.TrimImage(false, c.method, &box[0], &box[1], &box[2], &box[3])) << c.method;
        EXPECT_EQ(box, c.box) << c.method;
        EXPECT_EQ(image.Width(), 10);
    }
}

// Cropping to x 2..7, y 3..5 makes a 6 x 3 picture with the dots at (0, 0) and (5, 2), and the
// reported box then starts at 0, 0.
TEST(TrimImage, CropsToTheBox) {
    cDib32 image;
    MakeTwoDots(image);
    ByteArray source(std::vector<uint8_t>{1, 2, 3});
    cDib32Friends::SetOriginalFormatBytes(image, source);
    std::array<int32_t, 4> box{};
    ASSERT_TRUE(image.TrimImage(true, 0, &box[0], &box[1], &box[2], &box[3]));
    EXPECT_EQ(box, (std::array<int32_t, 4>{0, 0, 6, 3}));
    ASSERT_EQ(image.Width(), 6);
    ASSERT_EQ(image.Height(), 3);
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{1, 1, 1, 255}));
    EXPECT_EQ(rendertest::Get(image, 5, 2), (Bgra{2, 2, 2, 128}));
    EXPECT_EQ(image.Alpha(), AlphaKinds::Partial);
    EXPECT_EQ(image.ImageType(), ImageTypes::Png);
    ByteArray kept;
    EXPECT_TRUE(image.GetOrginalFormat(kept));
    EXPECT_EQ(kept.bytes, source.bytes);
}

// Alpha 1 counts as visible, and a lone pixel in the last column gives a width of 1.
TEST(TrimImage, LastColumnAndNothingVisible) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(5, 4));
    rendertest::Set(image, 4, 1, {0, 0, 0, 1});
    std::array<int32_t, 4> box{};
    ASSERT_TRUE(image.TrimImage(false, 0, &box[0], &box[1], &box[2], &box[3]));
    EXPECT_EQ(box, (std::array<int32_t, 4>{4, 1, 1, 1}));

    cDib32 clear;
    ASSERT_TRUE(clear.InitializeDIB(5, 4));
    // A fully clear image fails every mask, zeroes the box and is not cropped.
    for (int32_t method : {0, 1, 2, 4, 8}) {
        box = {9, 9, 9, 9};
        EXPECT_FALSE(clear.TrimImage(true, method, &box[0], &box[1], &box[2], &box[3])) << method;
        EXPECT_EQ(box, (std::array<int32_t, 4>{0, 0, 0, 0})) << method;
        EXPECT_EQ(clear.Width(), 5);
    }
    // A negative mask and an image without pixels both fail without writing, so the 9s stay.
    box = {9, 9, 9, 9};
    EXPECT_FALSE(clear.TrimImage(false, -1, &box[0], &box[1], &box[2], &box[3]));
    EXPECT_FALSE(cDib32().TrimImage(false, 0, &box[0], &box[1], &box[2], &box[3]));
    EXPECT_EQ(box, (std::array<int32_t, 4>{9, 9, 9, 9}));
}

} // namespace
