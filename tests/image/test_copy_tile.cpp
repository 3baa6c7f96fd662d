/*
 * Tests cDib32's pixel transforms: mirroring, lightening and darkening, copying with scaling,
 * in-place resizing, tiling into a device context and drop-shadow rendering. They work on small
 * coordinate images whose blue byte holds each pixel's column and whose green byte holds its row,
 * so one row of blue values shows where every column landed. The rendertest helpers read and write
 * single BGRA pixels, and cDib32Friends sets fields the tests cannot reach otherwise. Destination
 * puts a filled image into its own device context, so TileImage can draw there and the test can
 * read the pixels back while the Destination lives.
 */
#include "cDib32_Friends.h"
#include "image/ImageConstants.h"
#include "image/cDib32.h"

#include "platform/gdi/gdi.h"

#include "tests/support/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using rendertest::Bgra;

// The blue bytes of one row: the coordinate images keep x there.
std::vector<int> BlueRow(const cDib32& image, int32_t y) {
    // Reads byte 0 (blue) of each column, so a 3-wide coordinate row reads {0, 1, 2} until
    // something moves its columns.
    std::vector<int> blues;
    for (int32_t x = 0; x < image.Width(); ++x) blues.push_back(rendertest::Get(image, x, y)[0]);
    return blues;
}

TEST(MirrorAndLightness, MirrorImageTurnsColumnsOrRows) {
    cDib32 image;
    rendertest::MakeCoordinateImage(image, 3, 2);
    // Asking for neither axis is refused, and so is any mirror of an empty image; a real mirror
    // returns true.
    EXPECT_FALSE(image.MirrorImage(false, false));
    ASSERT_TRUE(image.MirrorImage(true, false));
    EXPECT_EQ(BlueRow(image, 0), (std::vector<int>{2, 1, 0}));
    ASSERT_TRUE(image.MirrorImage(false, true));
    // After the horizontal mirror, the vertical one brings row 1 to the top, so pixel (0,0) has
    // green 1 and still has blue 2 from the first mirror.
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{2, 1, 0, 255}));
    EXPECT_EQ(image.ImageType(), ImageTypes::Opaque);
    EXPECT_FALSE(cDib32().MirrorImage(true, true));
}

TEST(MirrorAndLightness, LighterDarkerStaysPremultiplied) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 1));
    rendertest::Set(image, 0, 0, {40, 60, 80, 255});
    rendertest::Set(image, 1, 0, {20, 30, 40, 128});
    // A percentage of 0, 150 or -101 is refused; 50 and -50 are accepted below.
    for (float percent : {0.0f, 150.0f, -101.0f}) EXPECT_FALSE(image.MakeLighterDarker(percent)) << percent;
    ASSERT_TRUE(image.MakeLighterDarker(50));
    const Bgra lighter = rendertest::Get(image, 0, 0);
    EXPECT_GT(lighter[2], 80);
    const Bgra half = rendertest::Get(image, 1, 0);
    // The half-transparent pixel keeps alpha 128, and every colour byte stays at or under it, so
    // the result still obeys the premultiplied rule.
    EXPECT_EQ(half[3], 128);
    for (int c = 0; c < 3; ++c) EXPECT_LE(half[c], 128);
    ASSERT_TRUE(image.MakeLighterDarker(-50));
    // Darkening by 50 after lightening by 50 brings red back under the lightened value.
    EXPECT_LT(rendertest::Get(image, 0, 0)[2], lighter[2]);
}

TEST(CopyImageTo, SameSizeCopiesIntoANewObject) {
    cDib32 image;
    rendertest::MakeCoordinateImage(image, 3, 2);
    cDib32Friends::SetImageType(image, ImageTypes::Png);
    image.Alpha(AlphaKinds::Partial);
    cDib32Friends::SetOriginalFormatBytes(image, ByteArray(std::vector<uint8_t>{7, 8}));
    std::unique_ptr<cDib32> copy;
    // With no size given and an empty unique_ptr, a new object of the same size is made; 3 x 2
    // pixels at 4 bytes give the 24 bytes compared.
    image.CopyImageTo(copy);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Width(), 3);
    EXPECT_EQ(std::vector<uint8_t>(copy->BitsPointer(), copy->BitsPointer() + 24),
              std::vector<uint8_t>(image.BitsPointer(), image.BitsPointer() + 24));
    EXPECT_EQ(copy->ImageType(), ImageTypes::Png);
    EXPECT_EQ(copy->Alpha(), AlphaKinds::Partial);
    ByteArray kept;
    // The kept original-format bytes are not copied by default; the fourth argument set to true
    // copies them into the existing copy.
    EXPECT_FALSE(copy->GetOrginalFormat(kept));
    image.CopyImageTo(copy, 0, 0, true);
    EXPECT_TRUE(copy->GetOrginalFormat(kept));
    EXPECT_EQ(kept.bytes, (std::vector<uint8_t>{7, 8}));

    std::unique_ptr<cDib32> none;
    // An empty source leaves the target pointer null.
    cDib32().CopyImageTo(none);
    EXPECT_EQ(none, nullptr);
}

TEST(CopyImageTo, ScalesAndMirrorsWithTheOwnRoutines) {
    cDib32 image;
    rendertest::MakeCoordinateImage(image, 2, 1);
    rendertest::UseOwnPathOnly(image, false);
    struct Case {
        int32_t width, height;
        std::vector<int> blues;
    };
    // A negative width mirrors and a zero height keeps the source height: -2,0 gives {1,0}. Width
    // 4 doubles each column ({0,0,1,1}), and -4 both doubles and mirrors.
    for (const Case& c : {Case{-2, 0, {1, 0}}, Case{4, 1, {0, 0, 1, 1}}, Case{-4, 1, {1, 1, 0, 0}}}) {
        std::unique_ptr<cDib32> copy;
        image.CopyImageTo(copy, c.width, c.height);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(BlueRow(*copy, 0), c.blues) << c.width;
        EXPECT_EQ(rendertest::Get(*copy, 0, 0)[3], 255) << c.width;
    }
    // An existing target of another size is sized anew.
    auto target = std::make_unique<cDib32>();
    ASSERT_TRUE(target->InitializeDIB(9, 9));
    cDib32* const same = target.get();
    // A target that exists with another size (9 x 9) keeps its object, which is resized to 4 x 1.
    image.CopyImageTo(target, 4, 1);
    EXPECT_EQ(target.get(), same);
    EXPECT_EQ(target->Width(), 4);
    EXPECT_EQ(target->Height(), 1);
}

TEST(Resize, ScalesInPlaceAndKeepsWhatTheImageIs) {
    cDib32 image;
    rendertest::MakeCoordinateImage(image, 2, 2);
    rendertest::UseOwnPathOnly(image, false);
    cDib32Friends::SetOriginalFormatBytes(image, ByteArray(std::vector<uint8_t>{1}));
    const std::vector<uint8_t> before(image.BitsPointer(), image.BitsPointer() + 16);
    EXPECT_TRUE(image.resize(2, 2));
    EXPECT_TRUE(image.resize(0, 0));
    // Resizing to the current size, or to 0,0, succeeds and leaves all 16 bytes (2 x 2 x 4)
    // unchanged.
    EXPECT_EQ(std::vector<uint8_t>(image.BitsPointer(), image.BitsPointer() + 16), before);

    // -2,0 mirrors in place at the same size; then 4,4 doubles both sides, so row 3 reads the
    // mirrored columns twice each.
    ASSERT_TRUE(image.resize(-2, 0));
    EXPECT_EQ(BlueRow(image, 0), (std::vector<int>{1, 0}));
    ASSERT_TRUE(image.resize(4, 4));
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(BlueRow(image, 3), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(image.ImageType(), ImageTypes::Opaque);
    EXPECT_EQ(image.Alpha(), AlphaKinds::None);
    ByteArray kept;
    // Unlike a default CopyImageTo, resize keeps the original-format bytes.
    EXPECT_TRUE(image.GetOrginalFormat(kept));
    EXPECT_FALSE(cDib32().resize(3, 3));
}

// A destination image in its own device context, filled with one colour.
class Destination {
public:
    // The image is filled before it goes into the device context; the destructor calls
    // LoadDIBinDC(false) to take it out again.
    Destination(int32_t width, int32_t height, Bgra fill) {
        EXPECT_TRUE(image_.InitializeDIB(width, height));
        rendertest::Fill(image_, fill);
        dc_ = image_.LoadDIBinDC(true);
    }
    ~Destination() { image_.LoadDIBinDC(false); }
    platform::HDC dc() const { return dc_; }
    const cDib32& image() const { return image_; }

private:
    cDib32 image_;
    platform::HDC dc_ = nullptr;
};

TEST(TileImage, LaysTilesSideBySideWithGaps) {
    cDib32 tile;
    rendertest::MakeCoordinateImage(tile, 4, 2);
    const Bgra back{0, 0, 99, 255};
    {
        Destination five(20, 2, back);
        // The 20-pixel width holds exactly five 4-pixel tiles. At (6,1) the tile column is 6 mod 4
        // = 2 and the row is 1, giving blue 2, green 1.
        ASSERT_TRUE(tile.TileImage(five.dc(), 0, 0, 20, 2));
        EXPECT_EQ(BlueRow(five.image(), 1),
                  (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
        EXPECT_EQ(rendertest::Get(five.image(), 6, 1), (Bgra{2, 1, 0, 255}));
    }
    {
        Destination gaps(20, 2, back);
        // The argument 4 leaves a 4-pixel gap after each tile, so tiles start at columns 0, 8 and
        // 16, and the gap columns keep the background.
        ASSERT_TRUE(tile.TileImage(gaps.dc(), 0, 0, 20, 2, 0, 0, 4));
        EXPECT_EQ(BlueRow(gaps.image(), 0),
                  (std::vector<int>{0, 1, 2, 3, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 1, 2, 3}));
        EXPECT_EQ(rendertest::Get(gaps.image(), 5, 0), back); // the gap shows the destination
    }
    {
        Destination flipped(16, 2, back);
        // The flag set to true mirrors every second tile horizontally, giving 0123 3210 and so on.
        ASSERT_TRUE(tile.TileImage(flipped.dc(), 0, 0, 16, 2, 0, 0, 0, 0, false, true));
        EXPECT_EQ(BlueRow(flipped.image(), 0), (std::vector<int>{0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0}));
    }
    {
        Destination mirroredFirst(16, 2, back);
        // With an offset of -4, the first (unmirrored) tile lies off the canvas, so column 0
        // starts with the mirrored tile: 3210 0123 3210 0123.
        ASSERT_TRUE(tile.TileImage(mirroredFirst.dc(), 0, 0, 16, 2, -4, 0, 0, 0, false, true));
        EXPECT_EQ(BlueRow(mirroredFirst.image(), 0),
                  (std::vector<int>{3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3}));
    }
}

TEST(TileImage, StaggeredBandsStartWithTheRightHalfOfATile) {
    for (int32_t width : {10, 11}) {
        cDib32 tile;
        rendertest::MakeCoordinateImage(tile, width, 2);
        Destination stagger(30, 4, {0, 0, 99, 255});
        // Stagger is on: the second band of rows (2 and 3) starts with width/2 tile columns, taken
        // from column width/2 on. Integer division gives 5 for both 10 and 11, so the band shows
        // columns 5 to 9, and the next whole tile begins at destination column 5.
        ASSERT_TRUE(tile.TileImage(stagger.dc(), 0, 0, 30, 4, 0, 0, 0, 0, true));
        const std::vector<int> second = BlueRow(stagger.image(), 2);
        // Columns 5 to 9 of the tile, then a whole tile from column 5.
        EXPECT_EQ(std::vector<int>(second.begin(), second.begin() + 7), (std::vector<int>{5, 6, 7, 8, 9, 0, 1}))
            << width;
        // The first band is not staggered, so destination column `width` starts the second tile
        // and reads blue 0.
        EXPECT_EQ(BlueRow(stagger.image(), 0)[width], 0) << width;
    }
}

TEST(TileImage, SmallDestinationsAndRefusals) {
    cDib32 tile;
    rendertest::MakeCoordinateImage(tile, 4, 2);
    tile.HighQualityInterpolation(true);
    {
        Destination small(2, 1, {0, 0, 99, 255});
        ASSERT_TRUE(tile.TileImage(small.dc(), 0, 0, 2, 1));
        EXPECT_GE(rendertest::Get(small.image(), 1, 0)[0], 2); // the whole picture scaled, not a clipped tile
    }
    EXPECT_TRUE(tile.HighQualityInterpolation());
    Destination target(8, 2, {0, 0, 99, 255});
    // A zero or negative width or height is refused, and so are a null context and an empty tile;
    // the target then keeps its fill.
    for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {8, 0}, {-8, 2}, {8, -2}})
        EXPECT_FALSE(tile.TileImage(target.dc(), 0, 0, w, h)) << w << "," << h;
    EXPECT_FALSE(tile.TileImage(nullptr, 0, 0, 8, 2));
    EXPECT_FALSE(cDib32().TileImage(target.dc(), 0, 0, 8, 2));
    EXPECT_EQ(rendertest::Get(target.image(), 0, 0), (Bgra{0, 0, 99, 255}));

    // Opacity applies once to the finished canvas.
    Destination faded(8, 2, {0, 0, 0, 255});
    ASSERT_TRUE(tile.TileImage(faded.dc(), 0, 0, 8, 2, 0, 0, 0, 0, false, false, false, 50));
    // Blue 3 at 50 % over black comes to about 2, at column 3 and at column 7 alike.
    EXPECT_NEAR(rendertest::Get(faded.image(), 3, 0)[0], 2, 1);
    EXPECT_NEAR(rendertest::Get(faded.image(), 7, 0)[0], 2, 1);
}

TEST(DropShadow, RenderDropShadowDrawsItAtOnce) {
    cDib32 picture;
    ASSERT_TRUE(picture.InitializeDIB(3, 3));
    rendertest::Fill(picture, {0, 0, 0, 255});
    cDib32 target;
    ASSERT_TRUE(target.InitializeDIB(10, 10));
    // The colour 0x0000FF shows up in the red byte of the target, fully opaque, at the shadow's
    // centre.
    ASSERT_TRUE(picture.RenderDropShadow_JIT(nullptr, 2, 3, 1, 0x0000FF, 100, 0, &target));
    EXPECT_EQ(rendertest::Get(target, 4, 5), (Bgra{0, 0, 255, 255})); // the shadow's centre
    // Pixels outside the shadow stay all zero.
    EXPECT_EQ(rendertest::Get(target, 1, 1), (Bgra{0, 0, 0, 0}));
    EXPECT_FALSE(cDib32().RenderDropShadow_JIT(nullptr, 0, 0, 1, 0, 100, 0, &target));
}

} // namespace
