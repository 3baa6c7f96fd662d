// Drawing through the GDI+ stand-in: scaling, mirroring, the world transform's
// order and the colour matrix.
#include "tests/support/GdiTestSupport.h"

#include "platform/gdiplus/gdiplus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace platform;
using namespace gditest;

namespace {

// Draws a top-down 2x1 picture (left P, right Q) into a 4x4 target through `prepare`.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
        ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppPARGB, reinterpret_cast<uint8_t*>(pixels_.data()),
                                            &image_),
                  Ok);
    }
    void TearDown() override {
        GdipDisposeImage(image_);
        GdiplusShutdown(token_);
    }

    GpStatus Draw(const DibInDC& target, int32_t x, int32_t y, int32_t w, int32_t h,
                  const std::function<void(GpGraphics*)>& prepare, const GpImageAttributes* attributes = nullptr) {
        GpGraphics* graphics = nullptr;
        EXPECT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
        GdipSetInterpolationMode(graphics, InterpolationModeNearestNeighbor);
        prepare(graphics);
        const GpStatus status =
            GdipDrawImageRectRectI(graphics, image_, x, y, w, h, 0, 0, 2, 1, UnitPixel, attributes, nullptr, nullptr);
        GdipDeleteGraphics(graphics);
        return status;
    }

    static constexpr uint32_t P = 0xFF0000FF; // opaque blue (0xAARRGGBB)
    static constexpr uint32_t Q = 0xFF00FF00; // opaque green
    std::vector<uint32_t> pixels_{P, Q};
    GdiplusToken token_ = 0;
    GpImage* image_ = nullptr;
};

TEST_F(GraphicsTest, HighQualityBicubicIsCubicNotLinear) {
    // Blue to green over 8 pixels: a quarter pixel past the first source
    // pixel's centre, the cubic kernel (a = -0.5) gives 88 of green where a
    // straight line gives 96; the ends stay the source colours.
    for (const bool mirrored : {false, true}) {
        DibInDC target(MakeInfo(8, 1, 32));
        ASSERT_EQ(Draw(target, mirrored ? 8 : 0, 0, mirrored ? -8 : 8, 1,
                       [](GpGraphics* g) { GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic); }),
                  Ok);
        const auto green = [&](int x) { return int((target.Pixel32(mirrored ? 7 - x : x, 0) >> 8) & 0xFF); };
        const auto blue = [&](int x) { return int(target.Pixel32(mirrored ? 7 - x : x, 0) & 0xFF); };
        EXPECT_EQ(target.Pixel32(mirrored ? 7 : 0, 0), P);
        EXPECT_EQ(target.Pixel32(mirrored ? 0 : 7, 0), Q);
        EXPECT_NEAR(green(3), 88, 1) << mirrored;
        EXPECT_NEAR(blue(3), 167, 1) << mirrored;
        EXPECT_NEAR(green(4), 167, 1) << mirrored;
    }
}

TEST_F(GraphicsTest, ScalesAndMirrorsByNegativeSizes) {
    DibInDC target(MakeInfo(4, 4, 32));
    ASSERT_EQ(Draw(target, 0, 0, 4, 2, [](GpGraphics*) {}), Ok);
    EXPECT_EQ(target.Pixel32(0, 0), P);
    EXPECT_EQ(target.Pixel32(1, 1), P);
    EXPECT_EQ(target.Pixel32(3, 1), Q);
    EXPECT_EQ(target.Pixel32(0, 2), 0u);

    DibInDC mirrored(MakeInfo(4, 4, 32));
    ASSERT_EQ(Draw(mirrored, 4, 0, -4, 1, [](GpGraphics*) {}), Ok);
    EXPECT_EQ(mirrored.Pixel32(0, 0), Q);
    EXPECT_EQ(mirrored.Pixel32(3, 0), P);
}

TEST_F(GraphicsTest, PrependedRotationAndAppendedTranslationTurnAboutTheOrigin) {
    // Turned a quarter clockwise about the origin, then moved right by one:
    // the picture stands in column 0, left pixel on top.
    DibInDC turned(MakeInfo(4, 4, 32));
    ASSERT_EQ(Draw(turned, 0, 0, 2, 1,
                   [](GpGraphics* g) {
                       GdipRotateWorldTransform(g, 90, MatrixOrderPrepend);
                       GdipTranslateWorldTransform(g, 1, 0, MatrixOrderAppend);
                   }),
              Ok);
    EXPECT_EQ(turned.Pixel32(0, 0), P);
    EXPECT_EQ(turned.Pixel32(0, 1), Q);
    EXPECT_EQ(turned.Pixel32(1, 0), 0u);

    // Moved first and turned after: the picture leaves the target.
    DibInDC away(MakeInfo(4, 4, 32));
    ASSERT_EQ(Draw(away, 0, 0, 2, 1,
                   [](GpGraphics* g) {
                       GdipTranslateWorldTransform(g, 1, 0, MatrixOrderPrepend);
                       GdipRotateWorldTransform(g, 90, MatrixOrderAppend);
                   }),
              Ok);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(away.Pixel32(x, y), 0u) << x << "," << y;
}

TEST_F(GraphicsTest, ColourMatrixWorksOnStraightColours) {
    GpImageAttributes* attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    ColorMatrix grey;
    for (int c = 0; c < 3; ++c) {
        grey.m[0][c] = 0.299f;
        grey.m[1][c] = 0.587f;
        grey.m[2][c] = 0.114f;
    }
    grey.m[3][3] = 0.5f;
    grey.m[4][4] = 1;
    EXPECT_EQ(GdipSetImageAttributesColorMatrix(attributes, 2, 1, &grey, &grey, 0), InvalidParameter)
        << "only the bitmap adjustment";
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, 1, &grey, &grey, 0), Ok);
    DibInDC target(MakeInfo(2, 1, 32));
    ASSERT_EQ(Draw(
                  target, 0, 0, 2, 1, [](GpGraphics*) {}, attributes),
              Ok);
    GdipDisposeImageAttributes(attributes);
    // Blue 255 becomes grey 0.114 x 255 = 29 at half alpha: premultiplied 15 of 128.
    const uint32_t blue = target.Pixel32(0, 0), green = target.Pixel32(1, 0);
    EXPECT_NEAR(int(blue >> 24), 128, 1);
    EXPECT_NEAR(int(blue & 0xFF), 15, 1);
    EXPECT_NEAR(int((blue >> 16) & 0xFF), 15, 1);
    EXPECT_NEAR(int(green & 0xFF), 75, 1); // 0.587 x 255 = 150, halved
}

} // namespace
