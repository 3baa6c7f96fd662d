// Stretch modes, StretchBlt, StretchDIBits and AlphaBlend.
#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace gditest;

namespace {

// Packs the channels in the memory order of a 32-bit DIB: blue in the low byte, alpha in the high
// byte.
uint32_t Bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
}

// The row y (from the top) of a 32-bit section as pixel values.
std::vector<uint32_t> Row(const DibInDC& dib, int32_t y) {
    // Reads pixels through Pixel32, so y counts from the top whatever the section's row order.
    std::vector<uint32_t> row;
    for (int32_t x = 0; x < dib.width(); ++x) {
        row.push_back(dib.Pixel32(x, y));
    }
    return row;
}

// A new context starts in BLACKONWHITE, and each set returns the mode it replaced. An invalid
// value returns 0 and leaves the mode unchanged, and a null context returns 0.
TEST(StretchBltMode, StartsBlackOnWhiteAndReturnsThePreviousMode) {
    DibInDC dib(MakeInfo(1, 1, 32));
    EXPECT_EQ(GetStretchBltMode(dib.dc()), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dib.dc(), HALFTONE), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dib.dc(), COLORONCOLOR), HALFTONE);
    for (int invalid : {0, 5, -1}) {
        EXPECT_EQ(SetStretchBltMode(dib.dc(), invalid), 0) << invalid;
    }
    EXPECT_EQ(GetStretchBltMode(dib.dc()), COLORONCOLOR);
    EXPECT_EQ(SetStretchBltMode(nullptr, HALFTONE), 0);
}

// --- StretchBlt ----------------------------------------------------------------

struct StretchCase {
    const char* name;
    int mode;
    int32_t x, width, xSrc, widthSrc; // one row; the rest of the arguments are fixed
    std::vector<uint32_t> expected;   // the target row after the stretch, target 4 wide, 0 before
};

class StretchBltRow : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchBltRow, ScalesMirrorsAndFilters) {
    const StretchCase& c = GetParam();
    DibInDC source(MakeInfo(4, 1, 32));
    for (int32_t x = 0; x < 4; ++x) {
        // Source pixel x gets blue 40 x, so the values 0, 40, 80 and 120 show which source column
        // reached each target pixel.
        source.SetPixel32(x, 0, Bgra(uint8_t(x * 40), 0, 0, 255));
    }
    DibInDC target(MakeInfo(4, 1, 32));
    // The target starts zeroed, so pixels that are not written stay 0 in the expected rows.
    SetStretchBltMode(target.dc(), c.mode);
    ASSERT_TRUE(StretchBlt(target.dc(), c.x, 0, c.width, 1, source.dc(), c.xSrc, 0, c.widthSrc, 1, SRCCOPY));
    EXPECT_EQ(Row(target, 0), c.expected);
}

// The four source pixels: opaque, with blue 0, 40, 80 and 120.
const uint32_t P0 = Bgra(0, 0, 0, 255), P1 = Bgra(40, 0, 0, 255), P2 = Bgra(80, 0, 0, 255), P3 = Bgra(120, 0, 0, 255);

// Nearest sampling uses each target pixel's centre: halving 4 to 2 maps the centres 0.5 and 1.5 to
// source pixels 1 and 3. HALFTONE averages when shrinking, giving (0+40)/2 = 20 and (80+120)/2 =
// 100, and interpolates when enlarging, giving 50 and 70 between 40 and 80. A negative width
// mirrors, two negatives cancel, and x = -2 clips two columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchBltRow,
    ::testing::Values(
        StretchCase{"copy", COLORONCOLOR, 0, 4, 0, 4, {P0, P1, P2, P3}},
        StretchCase{"doubleNearest", COLORONCOLOR, 0, 4, 1, 2, {P1, P1, P2, P2}},
        StretchCase{"halveNearestTakesTheCentre", COLORONCOLOR, 0, 2, 0, 4, {P1, P3, 0, 0}},
        StretchCase{"halveHalftoneAverages", HALFTONE, 0, 2, 0, 4, {Bgra(20, 0, 0, 255), Bgra(100, 0, 0, 255), 0, 0}},
        StretchCase{
            "doubleHalftoneInterpolates", HALFTONE, 0, 4, 1, 2, {P1, Bgra(50, 0, 0, 255), Bgra(70, 0, 0, 255), P2}},
        StretchCase{"mirrorByNegativeDestination", COLORONCOLOR, 3, -4, 0, 4, {P3, P2, P1, P0}},
        StretchCase{"mirrorByNegativeSource", COLORONCOLOR, 0, 4, 3, -4, {P3, P2, P1, P0}},
        StretchCase{"bothNegativeIsUnmirrored", COLORONCOLOR, 3, -4, 3, -4, {P0, P1, P2, P3}},
        StretchCase{"clippedAtTheLeft", COLORONCOLOR, -2, 4, 0, 4, {P2, P3, 0, 0}},
        StretchCase{"zeroWidthDrawsNothing", COLORONCOLOR, 0, 0, 0, 4, {0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

// A source rectangle that reaches past the right edge, starts left of 0 or runs below the last row
// is refused, as is the other raster operation value, while drawing to the screen context
// succeeds.
TEST(StretchBlt, RefusesSourceRectanglesOutsideTheSourceAndOtherRasterOps) {
    DibInDC source(MakeInfo(4, 2, 32));
    DibInDC target(MakeInfo(4, 2, 32));
    // 1 + 4 is more than the 4-pixel width.
    EXPECT_FALSE(StretchBlt(target.dc(), 0, 0, 4, 2, source.dc(), 1, 0, 4, 2, SRCCOPY));
    EXPECT_FALSE(StretchBlt(target.dc(), 0, 0, 4, 2, source.dc(), -1, 0, 2, 2, SRCCOPY));
    // 3 rows asked of a 2-row source.
    EXPECT_FALSE(StretchBlt(target.dc(), 0, 0, 4, 2, source.dc(), 0, 0, 4, 3, SRCCOPY));
    EXPECT_FALSE(StretchBlt(target.dc(), 0, 0, 4, 2, source.dc(), 0, 0, 4, 2, 0x00EE0086));
    EXPECT_TRUE(StretchBlt(GetDC(nullptr), 0, 0, 4, 2, source.dc(), 0, 0, 4, 2, SRCCOPY));
}

// HALFTONE must leave a uniform colour unchanged when shrinking, enlarging and mixing the two, so
// rounding in the filter must not shift any channel.
TEST(StretchBlt, HalftoneKeepsAUniformColourExact) {
    DibInDC source(MakeInfo(7, 5, 32));
    source.Fill32(Bgra(13, 77, 201, 255));
    for (const auto& [w, h] : {std::pair{3, 2}, std::pair{11, 9}, std::pair{7, 1}}) {
        DibInDC target(MakeInfo(w, h, 32));
        SetStretchBltMode(target.dc(), HALFTONE);
        ASSERT_TRUE(StretchBlt(target.dc(), 0, 0, w, h, source.dc(), 0, 0, 7, 5, SRCCOPY));
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                EXPECT_EQ(target.Pixel32(x, y), Bgra(13, 77, 201, 255)) << w << "x" << h << " at " << x << "," << y;
            }
        }
    }
}

// --- StretchDIBits -----------------------------------------------------------------

TEST(StretchDIBits, CountsTheSourceRectangleFromTheDibsOwnOrigin) {
    // A 2x3 DIB whose rows hold the values 1, 2, 3 from the top.
    for (const bool topDown : {false, true}) {
        // Row y from the top holds y + 1; a bottom-up DIB stores the top row last, at memory row 2
        // - y.
        const BITMAPINFO info = MakeInfo(2, topDown ? -3 : 3, 32);
        std::vector<uint32_t> bits(6);
        for (int32_t y = 0; y < 3; ++y) {
            const int32_t memoryRow = topDown ? y : 2 - y;
            bits[size_t(memoryRow * 2)] = bits[size_t(memoryRow * 2 + 1)] = uint32_t(y + 1);
        }
        DibInDC target(MakeInfo(2, 2, 32));
        // One row from (0, 0) of the DIB's origin, doubled in height.
        EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 2, 2, 0, 0, 2, 1, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 3);
        const uint32_t expected = topDown ? 1u : 3u;
        EXPECT_EQ(Row(target, 0), (std::vector<uint32_t>{expected, expected})) << topDown;
        EXPECT_EQ(Row(target, 1), (std::vector<uint32_t>{expected, expected})) << topDown;
        // Mirrored top to bottom: the two bottom rows of a bottom-up DIB, the two top ones of a top-down one.
        EXPECT_EQ(StretchDIBits(target.dc(), 0, 1, 2, -2, 0, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 3);
        EXPECT_EQ(Row(target, 0), (std::vector<uint32_t>(2, topDown ? 2u : 3u))) << topDown;
        EXPECT_EQ(Row(target, 1), (std::vector<uint32_t>(2, topDown ? 1u : 2u))) << topDown;
        // A two-row source starting at y 2 of a three-row DIB runs past its end, and the call
        // returns 0.
        EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 2, 2, 0, 2, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
    }
}

// --- AlphaBlend ----------------------------------------------------------------------

struct BlendCase {
    // One 1x1 AlphaBlend case: the source and destination pixels, the blend function and the
    // expected result.
    const char* name;
    uint32_t source, destination;
    BLENDFUNCTION blend;
    uint32_t expected;
};

class AlphaBlendPixel : public ::testing::TestWithParam<BlendCase> {};

TEST_P(AlphaBlendPixel, ComposesWithRoundedArithmetic) {
    const BlendCase& c = GetParam();
    DibInDC source(MakeInfo(1, 1, 32));
    DibInDC target(MakeInfo(1, 1, 32));
    source.SetPixel32(0, 0, c.source);
    target.SetPixel32(0, 0, c.destination);
    ASSERT_TRUE(AlphaBlend(target.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 1, 1, c.blend));
    EXPECT_EQ(target.Pixel32(0, 0), c.expected);
}

// Per-pixel alpha at full constant alpha, the same at constant alpha 127, and constant alpha 128
// with the per-pixel flag clear.
constexpr BLENDFUNCTION kPerPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
constexpr BLENDFUNCTION kHalfPerPixel{AC_SRC_OVER, 0, 127, AC_SRC_ALPHA};
constexpr BLENDFUNCTION kHalfConstant{AC_SRC_OVER, 0, 128, 0};

// Source colours are premultiplied, so each channel becomes s + d x (255 - sa) / 255, rounded.
// With the per-pixel flag clear, the source alpha byte counts as 255 and the two sides are
// weighted 128 and 127: blue 255 x 128 / 255 = 128, green 127, red 100 stays 100, alpha 128.
INSTANTIATE_TEST_SUITE_P(
    Pixels, AlphaBlendPixel,
    ::testing::Values(
        BlendCase{"opaqueReplaces", Bgra(1, 2, 3, 255), Bgra(200, 200, 200, 255), kPerPixel, Bgra(1, 2, 3, 255)},
        BlendCase{"transparentKeeps", 0, Bgra(200, 100, 50, 40), kPerPixel, Bgra(200, 100, 50, 40)},
        // 200 x (255 - 128) / 255 = 99.6, rounded 100.
        BlendCase{"halfAlpha", Bgra(64, 32, 0, 128), Bgra(200, 200, 200, 255), kPerPixel, Bgra(164, 132, 100, 255)},
        // s x 127 / 255 and 255 - 128 x 127 / 255 = 191 remaining.
        BlendCase{"halfAlphaAtHalfOpacity", Bgra(64, 32, 0, 128), Bgra(200, 200, 200, 255), kHalfPerPixel,
                  Bgra(32 + 150, 16 + 150, 0 + 150, 64 + 191)},
        BlendCase{"constantAlphaIgnoresTheAlphaByte", Bgra(255, 0, 100, 0), Bgra(0, 255, 100, 0), kHalfConstant,
                  Bgra(128, 127, 100, 128)},
        BlendCase{"overTransparentDestination", Bgra(64, 32, 0, 128), 0, kPerPixel, Bgra(64, 32, 0, 128)}),
    [](const auto& info) { return info.param.name; });

// Zero sizes succeed as no-ops. Negative sizes, a source past its edge, per-pixel alpha on a
// 24-bit source and a first blend field of 1 instead of AC_SRC_OVER are refused; unlike
// StretchBlt, a negative size does not mirror.
TEST(AlphaBlend, SizesAndSourcesItRefuses) {
    DibInDC source(MakeInfo(4, 4, 32));
    DibInDC source24(MakeInfo(4, 4, 24));
    DibInDC target(MakeInfo(4, 4, 32));
    struct Case {
        const char* name;
        HDC from;
        int32_t width, height, xSrc, widthSrc;
        bool expected;
    };
    for (const Case& c : {Case{"fits", source.dc(), 4, 4, 0, 4, true}, Case{"zeroWidth", source.dc(), 0, 4, 0, 4, true},
                          Case{"zeroSourceWidth", source.dc(), 4, 4, 0, 0, true},
                          Case{"negativeWidth", source.dc(), -4, 4, 0, 4, false},
                          Case{"negativeHeight", source.dc(), 4, -4, 0, 4, false},
                          Case{"negativeSourceWidth", source.dc(), 4, 4, 3, -4, false},
                          Case{"sourcePastTheEdge", source.dc(), 4, 4, 1, 4, false},
                          Case{"perPixelAlphaNeeds32Bits", source24.dc(), 4, 4, 0, 4, false}}) {
        EXPECT_EQ(AlphaBlend(target.dc(), 0, 0, c.width, c.height, c.from, c.xSrc, 0, c.widthSrc, 4, kPerPixel),
                  c.expected)
            << c.name;
    }
    EXPECT_FALSE(AlphaBlend(target.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 4, 4, BLENDFUNCTION{1, 0, 255, 1}));
}

// The stretch follows the target's COLORONCOLOR mode and writes into a 24-bit target. Destination
// column -1 is clipped, so column 0 gets the first source pixel and columns 1 and 2 get the
// second.
TEST(AlphaBlend, StretchesAndClipsToTheTarget) {
    DibInDC source(MakeInfo(2, 1, 32));
    source.SetPixel32(0, 0, Bgra(10, 10, 10, 255));
    source.SetPixel32(1, 0, Bgra(20, 20, 20, 255));
    DibInDC target(MakeInfo(3, 2, 24));
    SetStretchBltMode(target.dc(), COLORONCOLOR);
    // 2x1 doubled to 4x2 at x = -1: the first destination column falls outside.
    ASSERT_TRUE(AlphaBlend(target.dc(), -1, 0, 4, 2, source.dc(), 0, 0, 2, 1, kPerPixel));
    for (int32_t y = 0; y < 2; ++y) {
        const uint8_t* row = target.RowFromTop(y);
        // Each 24-bit pixel here has three equal bytes, so the nine bytes are one pixel of 10 and
        // two of 20.
        EXPECT_EQ((std::vector<uint8_t>(row, row + 9)), (std::vector<uint8_t>{10, 10, 10, 20, 20, 20, 20, 20, 20}));
    }
}

} // namespace
