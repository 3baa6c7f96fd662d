// Render: argument normalisation, the choice of path, turned drawing and the GDI+ renderer.
#include "tests/support/RenderTestSupport.h"

#include "image/cGDIPlus.h"
#include "image/modParsers_Image.h"

#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace rendertest;

namespace {

// A 4x2 picture: column x has blue 10 + 10x; the top row green 100, the bottom one green 200.
void MakeSmallImage(cDib32& image) {
    ASSERT_TRUE(image.InitializeDIB(4, 2));
    for (int32_t x = 0; x < 4; ++x) {
        Set(image, x, 0, {uint8_t(10 + 10 * x), 100, 0, 255});
        Set(image, x, 1, {uint8_t(10 + 10 * x), 200, 0, 255});
    }
    image.Alpha(0);
}

// Copies row y into a vector so that whole rows can be compared in one check.
std::vector<Bgra> Row(const cDib32& image, int32_t y) {
    std::vector<Bgra> row;
    for (int32_t x = 0; x < image.Width(); ++x) row.push_back(Get(image, x, y));
    return row;
}

// --- the choice of path --------------------------------------------------------------

TEST(RenderPath, FollowsTheCapabilitiesAndSettings) {
    using Path = cDib32::RenderPath;
    struct Case {
        const char* name;
        bool gdiPlus, keepActive, token, alphaBlend, highQuality, mirrored, stretched;
        int32_t grayScale;
        float light;
        Path expected;
    };
    // High-quality stretching wants GDI+ and falls to the own path without it, and a nearest
    // stretch stays on the system blend. A kept GDI+, a shared token or a grey scale of 0 pick
    // GDI+ when it is enabled, and the token without GDI+ falls back to the system blend.
    // Mirroring, a nonzero lightness or no AlphaBlend, with GDI+ off, take the own path.
    for (const Case& c : {
             Case{"plain", true, false, false, true, true, false, false, -1, 0, Path::SystemBlend},
             Case{"stretchedHighQuality", true, false, false, true, true, false, true, -1, 0, Path::GdiPlus},
             Case{"stretchedHighQualityNoGdiPlus", false, false, false, true, true, false, true, -1, 0, Path::Own},
             Case{"stretchedNearest", false, false, false, true, false, false, true, -1, 0, Path::SystemBlend},
             Case{"keptGdiPlus", true, true, false, true, false, false, false, -1, 0, Path::GdiPlus},
             Case{"sharedToken", true, false, true, true, false, false, false, -1, 0, Path::GdiPlus},
             Case{"sharedTokenNoGdiPlus", false, false, true, true, false, false, false, -1, 0, Path::SystemBlend},
             Case{"mirrored", false, false, false, true, false, true, false, -1, 0, Path::Own},
             Case{"grey", true, false, false, true, false, false, false, 0, 0, Path::GdiPlus},
             Case{"lightness", false, false, false, true, false, false, false, -1, 10, Path::Own},
             Case{"noAlphaBlend", false, false, false, false, false, false, false, -1, 0, Path::Own},
         }) {
        cDib32 image;
        // The keep flag is set while GDI+ is enabled; the case's own GDI+ value follows it.
        image.isGDIplusEnabled(true);
        image.KeepGDIplusActive(c.keepActive);
        image.isGDIplusEnabled(c.gdiPlus);
        image.gdiToken(c.token ? 1 : 0);
        image.isAlphaBlendFriendly(c.alphaBlend);
        image.HighQualityInterpolation(c.highQuality);
        EXPECT_EQ(image.ChooseRenderPath(c.mirrored, c.stretched, c.grayScale, c.light), c.expected) << c.name;
    }
}

// --- normalisation, on every unturned path --------------------------------------------

enum class Setup { SystemBlend, GdiPlus, Own };

// Switches on just one path: GDI+ both enabled and kept for GdiPlus, AlphaBlend support for
// SystemBlend, and neither for Own. High quality is off everywhere, so stretching alone does not
// move the draw to another path.
void Prepare(cDib32& image, Setup setup) {
    image.HighQualityInterpolation(false);
    image.isGDIplusEnabled(setup == Setup::GdiPlus);
    image.KeepGDIplusActive(setup == Setup::GdiPlus);
    image.isAlphaBlendFriendly(setup == Setup::SystemBlend);
}

class RenderOnEveryPath : public ::testing::TestWithParam<Setup> {};

TEST_P(RenderOnEveryPath, DefaultsDrawTheWholeImageAtItsOwnSize) {
    cDib32 image;
    MakeSmallImage(image);
    Prepare(image, GetParam());
    cDib32 target;
    ASSERT_TRUE(target.InitializeDIB(6, 3));
    // A zero destination size and a zero source size draw the whole 4 x 2 image at its own size,
    // here from (1, 1) to (4, 2) of the 6 x 3 target.
    ASSERT_TRUE(image.Render(nullptr, 1, 1, 0, 0, 0, 0, 0, 0, 100, true, true, &target));
    EXPECT_EQ(Get(target, 1, 1), Get(image, 0, 0));
    EXPECT_EQ(Get(target, 4, 2), Get(image, 3, 1));
    // Pixels outside that area stay untouched.
    EXPECT_EQ(Get(target, 0, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(Get(target, 5, 1), (Bgra{0, 0, 0, 0}));
}

// Mirroring never takes the system blend.
class RenderMirrored : public ::testing::TestWithParam<Setup> {};

TEST_P(RenderMirrored, MirrorsByANegativeSourceWidth) {
    cDib32 image;
    MakeSmallImage(image);
    Prepare(image, GetParam());
    cDib32 target;
    ASSERT_TRUE(target.InitializeDIB(4, 2));
    // A source width of -4 mirrors left to right, so target column x takes image column 3 - x.
    ASSERT_TRUE(image.Render(nullptr, 0, 0, 4, 2, 0, 0, -4, 2, 100, true, true, &target));
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Get(target, x, 0), Get(image, 3 - x, 0)) << x;
    // A destination height of -2 flips top to bottom instead, so target row 0 is image row 1.
    ASSERT_TRUE(image.Render(nullptr, 0, 0, 4, -2, 0, 0, 0, 0, 100, true, true, &target));
    EXPECT_EQ(Row(target, 0), Row(image, 1));
}

TEST_P(RenderOnEveryPath, CutsTheSourceAtTheEdgeAndStretchesTheRest) {
    cDib32 image;
    MakeSmallImage(image);
    Prepare(image, GetParam());
    cDib32 target;
    ASSERT_TRUE(target.InitializeDIB(4, 2));
    // Columns 2..5 asked for, 2..3 exist: they fill the four destination columns.
    ASSERT_TRUE(image.Render(nullptr, 0, 0, 4, 2, 2, 0, 4, 2, 100, true, true, &target));
    EXPECT_EQ(Get(target, 0, 0), Get(image, 2, 0));
    EXPECT_EQ(Get(target, 3, 0), Get(image, 3, 0));
}

TEST_P(RenderOnEveryPath, CentresOnTheDestinationPoint) {
    cDib32 image;
    MakeSmallImage(image);
    Prepare(image, GetParam());
    cDib32 target;
    ASSERT_TRUE(target.InitializeDIB(10, 4));
    // Width 4 centred on x 5: the left edge at 5 - 2 = 3; height 2 centred on 2: top at 1.
    ASSERT_TRUE(image.Render(nullptr, 5, 2, 0, 0, 0, 0, 0, 0, 100, true, true, &target, -1, 0, 0, true));
    EXPECT_EQ(Get(target, 3, 1), Get(image, 0, 0));
    EXPECT_EQ(Get(target, 2, 1), (Bgra{0, 0, 0, 0}));
}

// The names follow the enum's order, so a new Setup value needs a name here in the same place.
std::string SetupName(const ::testing::TestParamInfo<Setup>& info) {
    static const char* const kNames[] = {"SystemBlend", "GdiPlus", "Own"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Paths, RenderOnEveryPath, ::testing::Values(Setup::SystemBlend, Setup::GdiPlus, Setup::Own),
                         SetupName);
INSTANTIATE_TEST_SUITE_P(Paths, RenderMirrored, ::testing::Values(Setup::GdiPlus, Setup::Own), SetupName);

TEST(Render, OpacityWrapsAboveAHundredAndLightnessBeyondAHundredIsIgnored) {
    struct Case {
        int32_t opacity;
        float light;
        Bgra expected;
    };
    // (64, 32, 0, 128) over (200, 200, 200, 255) on the own path.
    // Opacity below 1 draws nothing; the others take |Opacity| mod 100.
    for (const Case& c : {Case{100, 0, {163, 131, 99, 255}}, Case{150, 0, {182, 166, 150, 255}},
                          Case{-50, 0, {200, 200, 200, 255}}, Case{200, 0, {163, 131, 99, 255}},
                          Case{100, 150, {163, 131, 99, 255}}, Case{100, -101, {163, 131, 99, 255}}}) {
        // At opacity 100, each channel becomes source + 200 x (255 - 128) / 255: 64 + 99.6 gives
        // 163, 32 gives 131 and 0 gives 99. Opacity 150 acts as 50 and lands between that and the
        // untouched 200, 200 draws as 100, and lightness 150 or -101 changes nothing.
        cDib32 image;
        ASSERT_TRUE(image.InitializeDIB(1, 1));
        Set(image, 0, 0, {64, 32, 0, 128});
        UseOwnPathOnly(image, false);
        cDib32 target;
        ASSERT_TRUE(target.InitializeDIB(1, 1));
        Set(target, 0, 0, {200, 200, 200, 255});
        ASSERT_TRUE(image.Render(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, c.opacity, true, true, &target, -1, c.light));
        EXPECT_EQ(Get(target, 0, 0), c.expected) << c.opacity << " " << c.light;
    }
}

// Opacity 0 on a real image is a success that draws nothing, while an image with no pixels fails
// at any opacity.
TEST(Render, ResultsWithoutDrawing) {
    cDib32 empty;
    cDib32 image;
    MakeSmallImage(image);
    cDib32 target;
    ASSERT_TRUE(target.InitializeDIB(4, 2));
    EXPECT_TRUE(image.Render(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, true, &target));
    EXPECT_EQ(Get(target, 0, 0), (Bgra{0, 0, 0, 0})) << "opacity 0 draws nothing";
    EXPECT_FALSE(empty.Render(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, true, &target));
    EXPECT_FALSE(empty.Render(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 100, true, true, &target));
    // With only a null context and no target image, Render fails.
    EXPECT_FALSE(image.Render(nullptr));
    // A source rectangle that starts at or beyond the image's edge holds nothing to draw.
    EXPECT_FALSE(image.Render(nullptr, 0, 0, 0, 0, 4, 0, 0, 0, 100, true, true, &target));
    EXPECT_FALSE(image.Render(nullptr, 0, 0, 0, 0, 0, 7, 0, 0, 100, true, true, &target));
    // Sums beyond 32 bits are refused, not wrapped.
    EXPECT_FALSE(image.Render(nullptr, INT32_MAX - 1, 0, 0, 0, 0, 0, 0, 0, 100, true, true, &target));
    EXPECT_FALSE(image.Render(nullptr, 0, 0, INT32_MIN, 0, 0, 0, 0, 0, 100, true, true, &target, -1, 0, 0, true));
}

// LoadDIBinDC(true) selects the bitmap into the image's own context and returns that context.
// Render must leave that selection as it is and must not keep a context it made for itself.
TEST(Render, LeavesTheImagesOwnContextAsItFoundIt) {
    for (const bool selectedBefore : {false, true}) {
        cDib32 image;
        MakeSmallImage(image);
        cDib32 target;
        ASSERT_TRUE(target.InitializeDIB(4, 2));
        platform::HDC own = selectedBefore ? image.LoadDIBinDC(true) : nullptr;
        ASSERT_TRUE(image.Render(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 100, true, true, &target));
        if (selectedBefore) {
            EXPECT_EQ(platform::GetCurrentObject(own, platform::OBJ_BITMAP), image.Handle());
            EXPECT_EQ(image.LoadDIBinDC(true), own);
        } else {
            // A context made for the call is gone: a new one is a new handle and the bitmap was free to select.
            EXPECT_NE(image.LoadDIBinDC(true), nullptr);
        }
        // Releases the context so that the next pass starts without one.
        image.LoadDIBinDC(false);
    }
}

// --- turned drawing -------------------------------------------------------------------------

TEST(RenderRotated, QuarterTurnOnTheOwnPathPlacesTheSquareAroundTheCentre) {
    cDib32 image;
    MakeCoordinateImage(image, 100, 50);
    UseOwnPathOnly(image, false);
    cDib32 target;
    ASSERT_TRUE(target.InitializeDIB(200, 200));
    // Destination (50, 75, 100, 50): the 112-pixel square lies at (44, 44), i.e. (-6, -31) from the corner.
    ASSERT_TRUE(image.Render(nullptr, 50, 75, 100, 50, 0, 0, 0, 0, 100, true, true, &target, -1, 0, 90));
    // Turned clockwise about (100, 100): 50 wide, 100 tall; the image's top row is now the right column.
    int32_t left = 200, right = -1, top = 200, bottom = -1;
    // Finds the box of painted pixels, where alpha 0 means untouched.
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x)
            if (Get(target, x, y)[3] != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // The box must lie inside the 112-pixel square at (44, 44), whose last column is 44 + 111 =
    // 155.
    EXPECT_GE(left, 44);
    EXPECT_LE(right, 44 + 111);
    EXPECT_EQ(right - left + 1, 50);
    EXPECT_EQ(bottom - top + 1, 100);
    // These checks rely on green 0 marking the image's top row and 49 its bottom row, with blue
    // counting columns.
    for (int32_t y = top; y <= bottom; ++y) {
        EXPECT_EQ(Get(target, right, y)[1], 0) << "the top row lies on the right, at " << y;
        EXPECT_EQ(Get(target, left, y)[1], 49) << "the bottom row lies on the left, at " << y;
    }
    // Going down the picture walks the image from left to right.
    EXPECT_EQ(Get(target, right, top)[0], 0);
    EXPECT_EQ(Get(target, right, bottom)[0], 99);
}

TEST(RenderRotated, ASquareOutsideTheDestinationImageDrawsNothing) {
    // The 112-pixel square of a 100 x 50 destination lies 6 and 31 pixels
    // beyond its corner. Wholly right of or below the host it still counts
    // as drawn; wholly left of or above the origin it does not.
    struct Case {
        int32_t x, y;
        bool drawn;
    } cases[] = {{300, 20, true}, {20, 300, true}, {-200, 20, false}, {20, -200, false}, {-106, -81, false}};
    for (const Case& c : cases) {
        cDib32 image;
        MakeCoordinateImage(image, 100, 50);
        UseOwnPathOnly(image, true);
        cDib32 target;
        ASSERT_TRUE(target.InitializeDIB(200, 200));
        EXPECT_EQ(image.Render(nullptr, c.x, c.y, 100, 50, 0, 0, 0, 0, 100, true, true, &target, -1, 0, 30), c.drawn)
            << c.x << ", " << c.y;
        // Nothing may be painted, whatever result Render gives.
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 200; ++x) ASSERT_EQ(Get(target, x, y), (Bgra{0, 0, 0, 0})) << x << ", " << y;
    }
}

// Angles are rounded to whole degrees with ties going to the even number, so 45.5 and 46.5 both
// draw as 46; -90 matches 270, and 450 matches 90.
TEST(RenderRotated, TurnsByWholeDegreesRoundedHalfToEven) {
    auto draw = [](float angle, cDib32& target) {
        cDib32 image;
        MakeCoordinateImage(image, 30, 20);
        UseOwnPathOnly(image, true);
        ASSERT_TRUE(target.InitializeDIB(60, 60));
        ASSERT_TRUE(image.Render(nullptr, 15, 20, 30, 20, 0, 0, 0, 0, 100, true, true, &target, -1, 0, angle));
    };
    struct Case {
        float angle, sameAs;
    };
    for (const Case& c : {Case{45.4f, 45}, Case{45.5f, 46}, Case{46.5f, 46}, Case{-90, 270}, Case{450, 90}}) {
        cDib32 a, b;
        draw(c.angle, a);
        draw(c.sameAs, b);
        EXPECT_TRUE(SamePixels(a, b)) << c.angle << " vs " << c.sameAs;
    }
    // 90 and -90 must differ, so the direction of the turn is kept and not folded away.
    cDib32 clockwise, counter;
    draw(90, clockwise);
    draw(-90, counter);
    EXPECT_FALSE(SamePixels(clockwise, counter));
}

// Multiples of 360 must give exactly the unturned pixels.
TEST(RenderRotated, WholeTurnsDrawUnturned) {
    for (const float angle : {360.0f, -720.0f}) {
        cDib32 image;
        MakeSmallImage(image);
        UseOwnPathOnly(image, false);
        cDib32 turned, plain;
        ASSERT_TRUE(turned.InitializeDIB(4, 2));
        ASSERT_TRUE(plain.InitializeDIB(4, 2));
        ASSERT_TRUE(image.Render(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 100, true, true, &turned, -1, 0, angle));
        ASSERT_TRUE(image.Render(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 100, true, true, &plain));
        EXPECT_TRUE(SamePixels(turned, plain)) << angle;
    }
}

// --- the GDI+ renderer -----------------------------------------------------------------------

TEST(RenderImage, OpacityZeroStartsNothing) {
    // The call reports success, yet HasWrapper stays false.
    cDib32 image;
    MakeSmallImage(image);
    cGDIPlus bridge;
    EXPECT_TRUE(
        bridge.RenderImage(modParsers::OverlayDIBBits(image), nullptr, 0, 0, 0, 0, 4, 2, 0, 0, 4, 2, true, -1, 0, 0));
    EXPECT_FALSE(bridge.HasWrapper());
}

// Pure red (blue 0, green 0, red 255) drawn over a clear target. Grey gives 76, as 0.299 x 255
// does, and lightness 20 adds about 20% of 255, that is 51, for 127. Opacity 50 leaves
// premultiplied red and alpha near 128. Each channel may be off by 2.
TEST(RenderImage, AppliesTheColourMatrixAndTheTurn) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(20, 10));
    Fill(image, {0, 0, 255, 255});
    image.Alpha(0);
    struct Case {
        const char* name;
        int32_t opacity, grayScale;
        float light;
        Bgra expected;
    };
    for (const Case& c :
         {Case{"grey", 100, 0, 0, {76, 76, 76, 255}}, Case{"greyLighter", 100, 0, 20, {127, 127, 127, 255}},
          Case{"halfOpacity", 50, -1, 0, {0, 0, 128, 128}}}) {
        cDib32 target;
        ASSERT_TRUE(target.InitializeDIB(20, 10));
        cGDIPlus bridge;
        ASSERT_TRUE(bridge.RenderImage(modParsers::OverlayDIBBits(image), target.LoadDIBinDC(true), 0, c.opacity, 0, 0,
                                       20, 10, 0, 0, 20, 10, true, c.grayScale, 0, c.light))
            << c.name;
        target.LoadDIBinDC(false);
        const Bgra got = Get(target, 10, 5);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[size_t(k)], c.expected[size_t(k)], 2) << c.name << " " << k;
        EXPECT_EQ(bridge.WrapperOrientation(), 6);
    }
    // A quarter turn of a 100x50 picture about the centre of (50, 75, 100, 50) matches the own path's picture.
    cDib32 picture;
    MakeCoordinateImage(picture, 100, 50);
    cDib32 byGdiPlus, byOwn;
    ASSERT_TRUE(byGdiPlus.InitializeDIB(200, 200));
    ASSERT_TRUE(byOwn.InitializeDIB(200, 200));
    cGDIPlus bridge;
    // Angle 90 and opacity 100, with the same destination (50, 75, 100, 50) as the own-path call
    // below.
    ASSERT_TRUE(bridge.RenderImage(modParsers::OverlayDIBBits(picture), byGdiPlus.LoadDIBinDC(true), 90, 100, 50, 75,
                                   100, 50, 0, 0, 100, 50, false, -1, 0, 0));
    byGdiPlus.LoadDIBinDC(false);
    UseOwnPathOnly(picture, false);
    ASSERT_TRUE(picture.Render(nullptr, 50, 75, 100, 50, 0, 0, 0, 0, 100, true, true, &byOwn, -1, 0, 90));
    int differing = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const Bgra a = Get(byGdiPlus, x, y), b = Get(byOwn, x, y);
            // Alpha must match exactly; blue and green may be off by one.
            if (std::abs(a[3] - b[3]) > 0 || std::abs(a[0] - b[0]) > 1 || std::abs(a[1] - b[1]) > 1) ++differing;
        }
    EXPECT_LT(differing, 2 * 150) << "only the outline may differ by a pixel";
}

// A destination size of -4 x -2 draws the image flipped both ways in the same 4 x 2 place, so
// target (x, 0) is image (3 - x, 1).
TEST(RenderImage, NegativeSizesMirrorInPlace) {
    cDib32 image;
    MakeSmallImage(image);
    cDib32 target;
    ASSERT_TRUE(target.InitializeDIB(4, 2));
    cGDIPlus bridge;
    ASSERT_TRUE(bridge.RenderImage(modParsers::OverlayDIBBits(image), target.LoadDIBinDC(true), 0, 100, 0, 0, -4, -2, 0,
                                   0, 4, 2, false, -1, 0, 0));
    target.LoadDIBinDC(false);
    EXPECT_EQ(bridge.WrapperOrientation(), 4);
    for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(Get(target, x, 0), Get(image, 3 - x, 1)) << x;
        EXPECT_EQ(Get(target, x, 1), Get(image, 3 - x, 0)) << x;
    }
}

} // namespace
