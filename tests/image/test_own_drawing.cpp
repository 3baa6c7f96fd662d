// The image's own drawing routines: mirroring, resampling, lightness and blending.
#include "tests/support/RenderTestSupport.h"

#include "image/DrawingSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace rendertest;

namespace {

// Reads pixel x from a row counted from the bottom, four bytes per pixel in BGRA order.
Bgra ArrayPixel(const PixelRows& rows, int32_t x, int32_t yFromBottom) {
    const uint8_t* p = rows.row(yFromBottom) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// --- AdjustLightness --------------------------------------------------------

struct LightCase {
    float adjustment;
    Bgra in, expected;
};

TEST(AdjustLightness, ShiftsColoursButNeverAboveAlpha) {
    // At +50 an opaque pixel gains 127 per channel, so 100 becomes 227 while 200 and 250 clip at
    // 255. At alpha 128 the colours stay between 0 and 128, and a fully transparent pixel stays
    // zero.
    for (const LightCase& c :
         {LightCase{50, {100, 200, 250, 255}, {227, 255, 255, 255}}, LightCase{-50, {100, 20, 0, 255}, {0, 0, 0, 255}},
          LightCase{100, {64, 64, 64, 128}, {128, 128, 128, 128}}, LightCase{-100, {64, 64, 64, 128}, {0, 0, 0, 128}},
          LightCase{20, {0, 0, 0, 0}, {0, 0, 0, 0}}}) {
        cDib32 image;
        ASSERT_TRUE(image.InitializeDIB(1, 1));
        Set(image, 0, 0, c.in);
        PixelRows copy;
        int32_t x = 0, y = 0;
        // Given a source image, the call fills copy from it. The call below passes nullptr and
        // adjusts an existing array in place. x and y are passed by reference and may be
        // rewritten.
        image.AdjustLightness(&image, c.adjustment, copy, x, y, 1, 1);
        EXPECT_EQ(ArrayPixel(copy, 0, 0), c.expected) << c.adjustment;
        // In place on an array the same holds.
        PixelRows inPlace;
        ASSERT_TRUE(drawing::MakePixelArray(inPlace, 1, 1));
        std::memcpy(inPlace.row(0), c.in.data(), 4);
        image.AdjustLightness(nullptr, c.adjustment, inPlace, x, y, 1, 1);
        EXPECT_EQ(ArrayPixel(inPlace, 0, 0), c.expected) << c.adjustment;
    }
}

// The 3×2 rectangle at (2,1) of a 6×5 coordinate image, whose blue is the column and green the
// display row, is copied into a 2-row array of 12-byte rows. x and y come back as 0, the copy's
// own corner. Darkening by -100 keeps alpha at 255.
TEST(AdjustLightness, CopiesTheRectangleTopRowLastAndResetsItsCorner) {
    cDib32 image;
    MakeCoordinateImage(image, 6, 5);
    PixelRows copy;
    int32_t x = 2, y = 1;
    image.AdjustLightness(&image, -100, copy, x, y, 3, 2);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_EQ(copy.rows, 2);
    ASSERT_EQ(copy.rowLength, 12);
    for (const Bgra& p : {ArrayPixel(copy, 0, 0), ArrayPixel(copy, 2, 1)}) EXPECT_EQ(p[3], 255);
    EXPECT_EQ(Get(image, 2, 1), (Bgra{2, 1, 0, 255})) << "the image itself is unchanged";
}

// --- MirrorBits -----------------------------------------------------------------

TEST(MirrorBits, TakesTheRectangleFromTheMirroredImage) {
    struct Case {
        int32_t destWidth, destHeight;
        // Expected source (x, y) of output pixels (0,0), (2,0), (0,1).
        std::array<std::pair<int, int>, 3> from;
    };
    // A negative width mirrors across the 10-wide image, so output column 0 reads column 10 − 1 −
    // 2 = 7 and column 2 reads column 5. A negative height mirrors the 4 rows, so output row 0
    // reads display row 4 − 1 − 1 = 2.
    for (const Case& c : {Case{-3, 2, {{{7, 1}, {5, 1}, {7, 2}}}}, Case{3, -2, {{{2, 2}, {4, 2}, {2, 1}}}},
                          Case{-3, -2, {{{7, 2}, {5, 2}, {7, 1}}}}}) {
        cDib32 image;
        MakeCoordinateImage(image, 10, 4);
        // These four values are in and out: after a successful call they describe the produced
        // array, with corner (0,0) and positive sizes.
        int32_t srcx = 2, srcy = 1, dw = c.destWidth, dh = c.destHeight;
        float light = 0;
        PixelRows out;
        ASSERT_TRUE(image.MirrorBits(srcx, srcy, 3, 2, dw, dh, out, nullptr, light));
        EXPECT_EQ(srcx, 0);
        EXPECT_EQ(srcy, 0);
        EXPECT_EQ(dw, 3);
        EXPECT_EQ(dh, 2);
        // Output display row m is array row 1 - m.
        const std::array<std::pair<int, int>, 3> at = {{{0, 0}, {2, 0}, {0, 1}}};
        for (size_t i = 0; i < 3; ++i) {
            const Bgra p = ArrayPixel(out, at[i].first, 1 - at[i].second);
            EXPECT_EQ(std::make_pair(int(p[0]), int(p[1])), c.from[i])
                << c.destWidth << "," << c.destHeight << " #" << i;
        }
    }
}

TEST(MirrorBits, DoesNothingWithoutANegativeSizeAndCopiesNothingForAnEmptyRectangle) {
    cDib32 image;
    MakeCoordinateImage(image, 10, 4);
    int32_t srcx = 2, srcy = 1, dw = 3, dh = 2;
    float light = 0;
    PixelRows out;
    // Without a negative size the call returns false and leaves the arguments and out untouched.
    EXPECT_FALSE(image.MirrorBits(srcx, srcy, 3, 2, dw, dh, out, nullptr, light));
    EXPECT_EQ(srcx, 2);
    EXPECT_EQ(dw, 3);
    EXPECT_TRUE(out.bytes.empty());
    dw = -3;
    // A zero-width rectangle with a negative size still succeeds but produces no bytes.
    EXPECT_TRUE(image.MirrorBits(srcx, srcy, 0, 2, dw, dh, out, nullptr, light));
    EXPECT_TRUE(out.bytes.empty());
    // A rectangle reaching outside the image is refused rather than read.
    srcx = 9, dw = -3;
    EXPECT_FALSE(image.MirrorBits(srcx, srcy, 3, 2, dw, dh, out, nullptr, light));
}

// --- ResampleBits ------------------------------------------------------------------

TEST(ResampleBits, NearestDoublesEveryPixel) {
    cDib32 image;
    MakeCoordinateImage(image, 100, 50);
    // False selects nearest sampling. Output column i reads source column i / 2, so column 7 reads
    // 3.
    image.HighQualityInterpolation(false);
    PixelRows out, none;
    int32_t dw = 200, dh = 100;
    float light = 0;
    ASSERT_TRUE(image.ResampleBits(out, none, nullptr, 0, 0, 100, 50, 0, 0, dw, dh, light));
    ASSERT_EQ(dw, 200);
    ASSERT_EQ(dh, 100);
    for (int32_t j = 0; j < 100; j += 7) {
        for (int32_t i = 0; i < 200; i += 3) {
            // Output row j counts from the bottom; the image's green is its display row.
            const Bgra p = ArrayPixel(out, i, j);
            EXPECT_EQ(p[0], i / 2);
            // Output row j from the bottom reads source display row 49 − j / 2, so row 0 is the
            // image's bottom row, 49.
            EXPECT_EQ(p[1], 49 - j / 2);
        }
    }
}

TEST(ResampleBits, ProducesOnlyThePartAtNonNegativeCoordinates) {
    cDib32 image;
    MakeCoordinateImage(image, 100, 50);
    image.HighQualityInterpolation(false);
    PixelRows out, none;
    int32_t dw = 200, dh = 100;
    float light = 0;
    // The destination at (−30, −20) is cut to its part at non-negative coordinates: 200 − 30 = 170
    // wide and 100 − 20 = 80 high. Only the top display rows are lost.
    ASSERT_TRUE(image.ResampleBits(out, none, nullptr, 10, 0, 80, 50, -30, -20, dw, dh, light));
    EXPECT_EQ(dw, 170);
    EXPECT_EQ(dh, 80);
    // Column 0 samples srcx + 30 x xr = 10 + 30 x 0.4 = 22; the bottom row is still the bottom.
    EXPECT_EQ(ArrayPixel(out, 0, 0)[0], 22);
    EXPECT_EQ(ArrayPixel(out, 0, 0)[1], 49);
    // A destination wholly at negative coordinates produces nothing.
    dw = 200, dh = 100;
    // A destination from x = −200 that is 200 wide ends at 0, so nothing remains and the call
    // returns false.
    EXPECT_FALSE(image.ResampleBits(out, none, nullptr, 0, 0, 100, 50, -200, 0, dw, dh, light));
}

TEST(ResampleBits, BilinearEdgesUseOneRowOrColumnAlone) {
    // A 2x2 image, output 4x4: the weights follow the sampling rule exactly.
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    Set(image, 0, 1, {0, 0, 0, 255}); // bottom row, display row 1
    Set(image, 1, 1, {100, 0, 0, 255});
    Set(image, 0, 0, {0, 200, 0, 255}); // top row
    Set(image, 1, 0, {100, 200, 0, 255});
    // True selects bilinear sampling. Every source pixel is opaque, so every output alpha must
    // stay 255.
    image.HighQualityInterpolation(true);
    PixelRows out, none;
    int32_t dw = 4, dh = 4;
    float light = 0;
    ASSERT_TRUE(image.ResampleBits(out, none, nullptr, 0, 0, 2, 2, 0, 0, dw, dh, light));
    // Columns: fx = i / 2: 0 -> column 0, 0.5 -> half and half, 1 -> the last column alone.
    const int expectedBlue[4] = {0, 50, 100, 100};
    // Rows (from the bottom): fy = j / 2: 0 and 0.5 -> row 0 alone (iy 0), 1 -> row 0 (weight 1 - 0),
    // 1.5 -> row 1 at 0.5 and row 0 at 0.5.
    const int expectedGreen[4] = {0, 0, 0, 100};
    for (int32_t j = 0; j < 4; ++j) {
        for (int32_t i = 0; i < 4; ++i) {
            const Bgra p = ArrayPixel(out, i, j);
            EXPECT_EQ(p[0], expectedBlue[i]) << i << "," << j;
            EXPECT_EQ(p[1], expectedGreen[j]) << i << "," << j;
            EXPECT_EQ(p[3], 255);
        }
    }
}

// --- BlendBitsToDC ---------------------------------------------------------------------

struct BlendCase {
    // toImage picks between blending into the cDib32 target and blending into the target's device
    // context. k is a constant alpha from 0 to 255, and grayScale is −1 for colour and 0 for grey
    // in these cases.
    const char* name;
    bool toImage;
    int32_t k;
    int32_t grayScale;
    Bgra source, destination, expected;
};

TEST(BlendBitsToDC, BlendsEachVariantExactly) {
    for (const BlendCase& c : {
             // contextFull: 64 + 200 × (255 − 128) / 255 ≈ 163, and the zero channel gets 99. At k
             // 127 the source's alpha 128 scales to about 63, leaving 150 of the 200 background.
             // Pure red turns to grey level 76, and a transparent source leaves the destination as
             // it was, grey or not. Over a transparent image the source's own alpha (128 or 200)
             // is kept.
             BlendCase{"contextFull", false, 255, -1, {64, 32, 0, 128}, {200, 200, 200, 255}, {163, 131, 99, 255}},
             BlendCase{"contextHalf", false, 127, -1, {64, 32, 0, 128}, {200, 200, 200, 255}, {182, 166, 150, 255}},
             BlendCase{"contextOpaque", false, 255, -1, {1, 2, 3, 255}, {200, 200, 200, 255}, {1, 2, 3, 255}},
             BlendCase{"contextTransparent", false, 127, 0, {0, 0, 0, 0}, {9, 8, 7, 255}, {9, 8, 7, 255}},
             BlendCase{"contextGrey", false, 255, 0, {0, 0, 255, 255}, {9, 8, 7, 255}, {76, 76, 76, 255}},
             BlendCase{"imageOverTransparent", true, 255, -1, {64, 32, 0, 128}, {0, 0, 0, 0}, {64, 32, 0, 128}},
             BlendCase{"imageHalf", true, 127, -1, {64, 32, 0, 128}, {200, 200, 200, 255}, {182, 166, 150, 255}},
             BlendCase{"imageGreyOpaque", true, 255, 0, {0, 0, 255, 200}, {0, 0, 0, 0}, {76, 76, 76, 200}},
             BlendCase{"imageGreyFull", true, 255, 0, {0, 0, 255, 255}, {1, 1, 1, 1}, {76, 76, 76, 255}},
             // A colour above its alpha would overflow: that channel stays as it was.
             BlendCase{"overflowLeftAlone", true, 255, -1, {250, 0, 0, 10}, {255, 0, 0, 255}, {255, 0, 0, 255}},
         }) {
        cDib32 image;
        ASSERT_TRUE(image.InitializeDIB(1, 1));
        Set(image, 0, 0, c.source);
        cDib32 target;
        ASSERT_TRUE(target.InitializeDIB(1, 1));
        Set(target, 0, 0, c.destination);
        PixelRows none;
        if (c.toImage) {
            ASSERT_TRUE(image.BlendBitsToDC(nullptr, none, 0, 0, 0, 0, 1, 1, c.k, &target, c.grayScale, 0)) << c.name;
            EXPECT_EQ(Get(target, 0, 0), c.expected) << c.name;
        } else {
            // LoadDIBinDC(true) gives a context drawing into the target's pixels. It is released
            // with false before the pixels are read back.
            ASSERT_TRUE(
                image.BlendBitsToDC(target.LoadDIBinDC(true), none, 0, 0, 0, 0, 1, 1, c.k, nullptr, c.grayScale, 0))
                << c.name;
            target.LoadDIBinDC(false);
            // A context has no alpha: the 24-bit copy writes the fourth byte back as 0.
            const Bgra got = Get(target, 0, 0);
            EXPECT_EQ((Bgra{got[0], got[1], got[2], 255}), c.expected) << c.name;
        }
    }
}

TEST(BlendBitsToDC, ClipsToTheHostAndSkipsAPreparedArraysLeftColumns) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(1, 1));
    cDib32 host;
    ASSERT_TRUE(host.InitializeDIB(60, 10));
    PixelRows array;
    ASSERT_TRUE(drawing::MakePixelArray(array, 50, 2));
    for (int32_t x = 0; x < 50; ++x)
        for (int32_t y = 0; y < 2; ++y) {
            uint8_t* p = array.row(y) + x * 4;
            p[0] = uint8_t(x), p[3] = 255;
        }
    // The 50×2 array, whose blue is its column, is drawn at x = −10 onto a 60×10 host. Host
    // columns 0 to 39 receive array columns 10 to 49, and column 40 keeps the new image's zero
    // bytes.
    ASSERT_TRUE(image.BlendBitsToDC(nullptr, array, 0, 0, -10, 0, 50, 2, 255, &host, -1, 0));
    for (int32_t x = 0; x < 40; ++x) EXPECT_EQ(Get(host, x, 0), (Bgra{uint8_t(x + 10), 0, 0, 255})) << x;
    EXPECT_EQ(Get(host, 40, 0), (Bgra{0, 0, 0, 0}));

    // Reaching past the right and bottom edges changes just the overlap.
    cDib32 source;
    MakeCoordinateImage(source, 20, 20);
    PixelRows none;
    ASSERT_TRUE(source.BlendBitsToDC(nullptr, none, 0, 0, 50, 5, 20, 20, 255, &host, -1, 0));
    // At (50,5) only a 10×5 corner of the 20×20 source overlaps the host, so host pixel (59,9)
    // gets source pixel (9,4).
    EXPECT_EQ(Get(host, 59, 9), (Bgra{9, 4, 0, 255}));
    // Nothing left after clipping.
    EXPECT_FALSE(source.BlendBitsToDC(nullptr, none, 0, 0, -20, 0, 20, 20, 255, &host, -1, 0));
}

} // namespace
