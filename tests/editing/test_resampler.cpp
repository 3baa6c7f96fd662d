// The resampler's geometry exactly, and its pixels against a second bicubic
// (ImageMagick's Catmull-Rom resize).
#include "editing/ResampleLayout.h"
#include "editing/resizeimge.h"
#include "image/ImageError.h"
#include "image/codecs/RegisterCodecs.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icons.h"
#include "platform/ole/metafile_handles.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Rects read as x, y, width, height. Fitting 1000 × 500 into 329 × 249 gives height 164.5 → 164
// and top offset (249 − 164) / 2 = 42.5 → 42, both halves going to even; the tall case is the same
// turned sideways. Without keepAspect, fill has no effect. With it, fill picks a source window
// that may run past the source, 11 columns of 10 in the last case.
TEST(ResampleLayout, StretchFitAndFill) {
    using R = ResampleRect;
    const struct {
        const char* name;
        int32_t srcW, srcH, w, h;
        bool keepAspect, fill;
        R source, target;
    } cases[] = {
        {"stretch", 1000, 500, 329, 249, false, false, {0, 0, 1000, 500}, {0, 0, 329, 249}},
        {"stretch ignores fill", 1000, 500, 100, 100, false, true, {0, 0, 1000, 500}, {0, 0, 100, 100}},
        {"fit wide source, halves to even", 1000, 500, 329, 249, true, false, {0, 0, 1000, 500}, {0, 42, 329, 164}},
        {"fit tall source", 500, 1000, 249, 329, true, false, {0, 0, 500, 1000}, {42, 0, 164, 329}},
        {"fit same proportions", 640, 480, 320, 240, true, false, {0, 0, 640, 480}, {0, 0, 320, 240}},
        {"fill wide source", 1000, 500, 100, 100, true, true, {225, 0, 550, 500}, {0, 0, 100, 100}},
        {"fill same proportions", 640, 480, 320, 240, true, true, {0, 0, 640, 480}, {0, 0, 320, 240}},
        {"fill stops at the source height", 10, 4, 5, 5, true, true, {2, 0, 7, 4}, {0, 0, 5, 5}},
        {"fill grows past the source width", 10, 100, 50, 10, true, true, {0, 44, 11, 12}, {0, 0, 50, 10}},
    };
    for (const auto& c : cases) {
        const auto layout = LayoutResample(c.srcW, c.srcH, c.w, c.h, c.keepAspect, c.fill);
        ASSERT_TRUE(layout.has_value()) << c.name;
        EXPECT_EQ(layout->source, c.source) << c.name;
        EXPECT_EQ(layout->target, c.target) << c.name;
    }
}

// Each row is source width, source height, target width, target height. Any zero or negative entry
// gives no layout under all four flag pairs.
TEST(ResampleLayout, ZeroOrNegativeSizesGiveNoPicture) {
    const int32_t sizes[][4] = {{0, 5, 5, 5}, {5, 0, 5, 5}, {5, 5, 0, 5}, {5, 5, 5, 0}, {-1, 5, 5, 5}, {5, 5, 5, -3}};
    for (const auto& s : sizes)
        for (const bool keepAspect : {false, true})
            for (const bool fill : {false, true})
                EXPECT_FALSE(LayoutResample(s[0], s[1], s[2], s[3], keepAspect, fill).has_value())
                    << s[0] << " " << s[1] << " " << s[2] << " " << s[3];
}

// Bytes per pixel are blue, green, red, alpha, with alpha 255 unless given.
PixelImage Uniform(int32_t w, int32_t h, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
    PixelImage image(w, h);
    for (size_t i = 0; i < image.bytes.size(); i += 4) {
        image.bytes[i] = b;
        image.bytes[i + 1] = g;
        image.bytes[i + 2] = r;
        image.bytes[i + 3] = a;
    }
    return image;
}

TEST(Resampler, FittedPictureLeavesStripsInTheBackground) {
    // ColourAt keeps red in the low byte, so the background 0xFF0000 is blue and the source's red
    // 200 reads 0x0000C8.
    const auto out = resizeimge::ResizePixels(Uniform(1000, 500, 0, 0, 200), 329, 249, 0xFF0000, true, false);
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->width, 329);
    ASSERT_EQ(out->height, 249);
    for (int32_t y = 0; y < 249; ++y) {
        // Rows 42 to 205 hold the 164-row picture found by the layout test, with background strips
        // above and below. Columns are sampled every 41 pixels from 0 to 328.
        const uint32_t expected = y < 42 || y >= 206 ? 0xFF0000 : 0x0000C8;
        for (int32_t x = 0; x < 329; x += 41) ASSERT_EQ(out->ColourAt(x, y), expected) << x << "," << y;
    }
}

TEST(Resampler, TransparentPixelsShowTheBackgroundAndScaleOneIsExact) {
    // With alpha 0 everywhere, every pixel of the result is the background.
    const auto clear = resizeimge::ResizePixels(Uniform(8, 8, 0, 0, 0, 0), 5, 3, 0x336699, false, false);
    ASSERT_TRUE(clear.has_value());
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(clear->ColourAt(x, y), 0x336699u);

    PixelImage pattern(3, 2);
    // Colour bytes are i × 31 wrapped to a byte, with alpha 255. At an unchanged size each colour
    // must come back exactly.
    for (size_t i = 0; i < pattern.bytes.size(); ++i) pattern.bytes[i] = i % 4 == 3 ? 255 : uint8_t(i * 31);
    const auto same = resizeimge::ResizePixels(pattern, 3, 2, 0, false, false);
    ASSERT_TRUE(same.has_value());
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(same->ColourAt(x, y), pattern.ColourAt(x, y));
}

TEST(Resampler, AgreesWithASecondBicubic) {
    fixtures::TempDir dir;
    const int32_t w = 48;
    const int32_t h = 32;
    std::vector<uint8_t> rgba;
    PixelImage source(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Channels peak at 47 × 5 = 235, 31 × 7 = 217 and 47 × 31 / 6 = 242, so none wraps
            // past 255.
            const uint8_t r = uint8_t(x * 5), g = uint8_t(y * 7),
                          b = uint8_t(x * y / 6); // smooth: no clamping between passes
            // ImageMagick's raw rgba input is red, green, blue, alpha, while PixelImage holds
            // blue, green, red, alpha, so the same colour is written in both orders.
            rgba.insert(rgba.end(), {r, g, b, 255});
            uint8_t* p = source.At(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = 255;
        }
    }
    fixtures::WriteFile(dir.file("in.rgba"), rgba);
    // A 4× reduction, a 2× enlargement, and a size that narrows the width while raising the
    // height.
    for (const auto& [tw, th] : {std::pair{12, 8}, std::pair{96, 64}, std::pair{30, 50}}) {
        const std::string size = std::to_string(tw) + "x" + std::to_string(th);
        // The "!" after the size makes ImageMagick ignore the aspect ratio and produce exactly tw
        // × th.
        ASSERT_TRUE(fixtures::RunCommand("convert -size 48x32 -depth 8 rgba:" + dir.file("in.rgba") +
                                         " -filter Catrom -resize " + size +
                                         "! -depth 8 rgba:" + dir.file("out.rgba")));
        const std::vector<uint8_t> reference = fixtures::ReadFile(dir.file("out.rgba"));
        ASSERT_EQ(reference.size(), size_t(tw * th * 4));
        const auto ours = resizeimge::ResizePixels(source, tw, th, 0, false, false);
        ASSERT_TRUE(ours.has_value());
        int worst = 0;
        for (int32_t y = 0; y < th; ++y) {
            for (int32_t x = 0; x < tw; ++x) {
                const uint8_t* mine = ours->At(x, y);
                const uint8_t* theirs = &reference[size_t(y * tw + x) * 4];
                // Red is mine[2] against theirs[0] and blue is mine[0] against theirs[2], undoing
                // the two byte orders.
                worst = std::max({worst, std::abs(mine[2] - theirs[0]), std::abs(mine[1] - theirs[1]),
                                  std::abs(mine[0] - theirs[2])});
            }
        }
        // Every channel of every pixel must be within 3 levels of the reference.
        EXPECT_LE(worst, 3) << size;
    }
}

TEST(Resampler, TakesPicturesByHandleAndKind) {
    using namespace platform;
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    // Four pixels as blue, green, red, alpha. With height −2, the first four bytes are pixel (0,
    // 0), which reads 0x010203 below.
    const uint8_t pixels[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    std::memcpy(bits, pixels, sizeof pixels);

    const auto same = resizeimge::ResizePicture(bitmap, resizeimge::kBitmap, 2, 2, 0, false, false);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->ColourAt(0, 0), 0x010203u) << "top row first";
    EXPECT_EQ(same->ColourAt(1, 1), 0x0A0B0Cu);

    // Kinds 0 and 2 to 5 with this bitmap give no picture, as do a null handle and, with
    // keepAspect on, a zero width.
    for (const int32_t kind : {0, 2, 3, 4, 5})
        EXPECT_FALSE(resizeimge::ResizePicture(bitmap, kind, 2, 2, 0, false, false).has_value()) << kind;
    EXPECT_FALSE(resizeimge::ResizePicture(nullptr, resizeimge::kBitmap, 2, 2, 0, false, false).has_value());
    EXPECT_FALSE(resizeimge::ResizePicture(bitmap, resizeimge::kBitmap, 0, 2, 0, true, false).has_value());
    // Width 40000 raises ImageError rather than giving an empty result.
    EXPECT_THROW(resizeimge::ResizePicture(bitmap, resizeimge::kMetafile, 40000, 2, 0, false, false), ImageError);
    // ResizePicture leaves the handle it is given alive, and the test deletes it.
    EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP) << "the caller's handle stays alive";
    DeleteObject(bitmap);
}

// Metafiles by handle are drawn at the target's size: a Windows metafile
// laid out over the whole target box whatever its own extent, an enhanced
// one fitted at its own proportions; their edges stay sharp. An icon is
// scaled from its pixels.
TEST(Resampler, DrawsMetafilesAtTheTargetSizeAndScalesIcons) {
    using namespace platform;
    const std::string folder = std::string(QUILLEX_TEST_DATA) + "/../image/metafiles/";
    const std::vector<uint8_t> wmf = fixtures::ReadFile(folder + "half.wmf"); // 2:1, left half red
    const std::vector<uint8_t> emf = fixtures::ReadFile(folder + "half.emf"); // 2:1, left half blue
    const HMETAFILE metafile = SetMetaFileBitsEx(uint32_t(wmf.size()), wmf.data());
    const HENHMETAFILE enhanced = SetEnhMetaFileBits(uint32_t(emf.size()), emf.data());
    ASSERT_NE(metafile, nullptr);
    ASSERT_NE(enhanced, nullptr);
    EXPECT_EQ(GetObjectType(metafile), OBJ_METAFILE);
    EXPECT_EQ(GetObjectType(enhanced), OBJ_ENHMETAFILE);
    EXPECT_EQ(SetMetaFileBitsEx(uint32_t(emf.size()), emf.data()), nullptr) << "not a Windows metafile";

    const uint32_t grey = 0x808080;
    const auto wide = resizeimge::ResizePicture(metafile, resizeimge::kMetafile, 400, 50, grey, true, false);
    ASSERT_TRUE(wide.has_value());
    // The Windows metafile is stretched over the whole 400 × 50 despite keepAspect. Its red half
    // (0x0000FF here) ends at x = 200, so 196 is red and 204 is grey.
    EXPECT_EQ(wide->ColourAt(5, 25), 0x0000FFu) << "the box is the whole target";
    EXPECT_EQ(wide->ColourAt(196, 25), 0x0000FFu);
    EXPECT_EQ(wide->ColourAt(204, 25), grey);

    const auto fitted = resizeimge::ResizePicture(enhanced, resizeimge::kEnhancedMetafile, 400, 100, grey, true, false);
    ASSERT_TRUE(fitted.has_value());
    // The 2:1 enhanced metafile fitted into 400 × 100 spans x 100 to 299. Blue (0xFF0000) fills
    // 100 to 199, and grey shows outside that span and over its right half. Samples 4 pixels
    // either side of x = 200 check the edge stays sharp.
    EXPECT_EQ(fitted->ColourAt(50, 50), grey) << "fitted at its own proportions, centred";
    EXPECT_EQ(fitted->ColourAt(105, 50), 0xFF0000u);
    EXPECT_EQ(fitted->ColourAt(196, 50), 0xFF0000u);
    EXPECT_EQ(fitted->ColourAt(204, 50), grey);
    EXPECT_EQ(fitted->ColourAt(350, 50), grey);
    // A Windows metafile handle passed as kEnhancedMetafile gives no picture.
    EXPECT_FALSE(resizeimge::ResizePicture(metafile, resizeimge::kEnhancedMetafile, 4, 4, 0, false, false))
        << "a kind must match its handle";
    DeleteObject(metafile);
    DeleteObject(enhanced);
    // Once deleted, the handle no longer names an object, so its type reads 0.
    EXPECT_EQ(GetObjectType(metafile), 0u);

    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(colour, nullptr);
    // All four pixels are opaque red 200.
    const uint8_t pixels[16] = {0, 0, 200, 255, 0, 0, 200, 255, 0, 0, 200, 255, 0, 0, 200, 255};
    std::memcpy(bits, pixels, sizeof pixels);
    // The same 2 × 2 description is reused for the mask, now at 1 bit per pixel with a two-entry
    // colour table.
    info.bmiHeader.biBitCount = 1;
    info.bmiHeader.biClrUsed = 2;
    info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    HBITMAP mask = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ICONINFO iconInfo;
    iconInfo.hbmColor = colour;
    iconInfo.hbmMask = mask;
    HICON icon = CreateIconIndirect(&iconInfo);
    // The colour and mask bitmaps are deleted straight after the icon is made, so the scaling
    // below works from the icon alone.
    DeleteObject(colour);
    DeleteObject(mask);
    ASSERT_NE(icon, nullptr);
    RegisterCodecs(); // icons are read by the codecs, as in the program
    // 2 × 2 goes to 8 × 8 without keepAspect, and the centre pixel keeps the icon's red 200, read
    // as 0x0000C8.
    const auto scaled = resizeimge::ResizePicture(icon, resizeimge::kIcon, 8, 8, grey, false, false);
    ASSERT_TRUE(scaled.has_value());
    EXPECT_EQ(scaled->ColourAt(4, 4), 0x0000C8u);
    DestroyIcon(icon);
}

} // namespace
