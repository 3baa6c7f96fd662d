// The GDI+ bridge: the start-up rule, JPEG and PNG encoding through the
// wrapper, and decoding whatever the library reads.
#include "cDib32_Friends.h"
#include "image/cDib32.h"
#include "image/cGDIPlus.h"
#include "image/modParsers_Image.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ImageCompare.h"

#include "platform/gdiplus/gdiplus.h"
#include "platform/kernel/dynlib.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

using fixtures::Quote;
using fixtures::RunCommand;

namespace {

// GDI+ is running exactly when the library answers calls.
bool GdiplusRunning() {
    // Querying the encoder list succeeds only while GDI+ is started, so the call serves as a
    // probe.
    uint32_t count = 0, size = 0;
    return platform::GdipGetImageEncodersSize(&count, &size) == platform::Ok;
}

// A picture of `width` x `height`, opaque, with a pattern.
void FillPattern(cDib32& image, int32_t width, int32_t height) {
    // Pixel i gets blue i*7, green i*3 and red i, cut to a byte, and alpha 255, so nearby pixels
    // differ and the encoders have detail to work on.
    ASSERT_TRUE(image.InitializeDIB(width, height));
    uint8_t* p = image.BitsPointer();
    for (int32_t i = 0; i < width * height; ++i, p += 4)
        p[0] = uint8_t(i * 7), p[1] = uint8_t(i * 3), p[2] = uint8_t(i), p[3] = 255;
}

// Decodes with TurboJPEG into 4 bytes per pixel, in BGRX order. A pitch of 0 means width*4. The
// vector stays empty if the header cannot be read, and width and height come from the header.
std::vector<uint8_t> DecodeJpegBgrx(const ByteArray& jpeg, int& width, int& height) {
    tjhandle decoder = tjInitDecompress();
    int subsampling = 0, colourspace = 0;
    std::vector<uint8_t> pixels;
    if (tjDecompressHeader3(decoder, jpeg.bytes.data(), jpeg.bytes.size(), &width, &height, &subsampling,
                            &colourspace) == 0) {
        pixels.resize(size_t(width) * height * 4);
        tjDecompress2(decoder, jpeg.bytes.data(), jpeg.bytes.size(), pixels.data(), width, 0, height, TJPF_BGRX, 0);
    }
    tjDestroy(decoder);
    return pixels;
}

TEST(GdiPlusBridge, IsGDIplusOkProbesTheLibrary) {
    cGDIPlus bridge;
    GdiToken token = 0;
    // Passing false makes a trial start-up: the token is filled in, and GDI+ is shut down again
    // before the call returns.
    EXPECT_TRUE(bridge.isGDIplusOk(token, false));
    EXPECT_NE(token, 0u);
    EXPECT_FALSE(GdiplusRunning()) << "the trial start-up is shut down again";

    GdiToken kept = 0;
    EXPECT_TRUE(bridge.isGDIplusOk(kept, true));
    EXPECT_TRUE(GdiplusRunning());
    // Passing true leaves GDI+ running, so the caller has to end it with StartupShutdown.
    bridge.StartupShutdown(kept, true);
    EXPECT_FALSE(GdiplusRunning());

    platform::SetLibraryAbsentForTesting("gdiplus.dll", true);
    token = 0;
    // With the library marked absent, the probe fails and the token is left at 0.
    EXPECT_FALSE(bridge.isGDIplusOk(token, false));
    EXPECT_EQ(token, 0u);
    cDib32 image;
    EXPECT_FALSE(image.isGDIplusEnabled());
    platform::SetLibraryAbsentForTesting("gdiplus.dll", false);
    cDib32 withGdiplus;
    EXPECT_TRUE(withGdiplus.isGDIplusEnabled());
}

TEST(GdiPlusBridge, OwnStartupAnswersWithoutTouchingTheToken) {
    cDib32 image;
    FillPattern(image, 4, 4);
    {
        cGDIPlus bridge;
        ByteArray png;
        // This bridge was given no token, so the save starts GDI+ for itself. While it holds that
        // start-up, isGDIplusOk answers true and leaves the caller's token at 12345.
        ASSERT_TRUE(bridge.SaveToPNG("", png, modParsers::OverlayDIBBits(image), 0));
        EXPECT_TRUE(GdiplusRunning()) << "the bridge started GDI+ for itself";
        GdiToken token = 12345;
        EXPECT_TRUE(bridge.isGDIplusOk(token, false));
        EXPECT_EQ(token, 12345u);
    }
    EXPECT_FALSE(GdiplusRunning()) << "its own start-up ends with the bridge";
}

TEST(GdiPlusBridge, ASharedTokenKeepsGdiplusRunningAcrossOperations) {
    cDib32 image;
    FillPattern(image, 4, 4);
    // A zero token is refused.
    EXPECT_FALSE(image.DestroyGDIplusToken(0));

    const GdiToken token = image.CreateGDIplusToken();
    ASSERT_NE(token, 0u);
    // The image now uses the shared token, so the PNG and JPEG saves do not shut GDI+ down.
    image.gdiToken(token);
    EXPECT_EQ(image.gdiToken(), token);
    ByteArray png, jpeg;
    ASSERT_TRUE(image.SaveToStream_PNG(png));
    ASSERT_TRUE(image.SaveToStream_JPG(jpeg));
    EXPECT_TRUE(GdiplusRunning()) << "operations under a shared token leave GDI+ running";

    // Shutting down reports what the start-up operation reports when asked to shut down.
    EXPECT_FALSE(image.DestroyGDIplusToken(token));
    EXPECT_FALSE(GdiplusRunning());
    // Clearing the token keeps the image from holding one that was already shut down.
    image.gdiToken(0);

    platform::SetLibraryAbsentForTesting("gdiplus.dll", true);
    // With the library absent, no token can be made and 0 comes back.
    EXPECT_EQ(image.CreateGDIplusToken(), 0u);
    platform::SetLibraryAbsentForTesting("gdiplus.dll", false);
}

TEST(GdiPlusBridge, JpegQualityIsClampedTo30Through100) {
    cDib32 image;
    FillPattern(image, 40, 30);
    // Each call uses a fresh bridge, so the outputs depend only on the quality argument.
    auto encode = [&image](int32_t quality) {
        cGDIPlus bridge;
        ByteArray jpeg;
        EXPECT_TRUE(bridge.SaveToJPG("", jpeg, modParsers::OverlayDIBBits(image), quality, 0, 0));
        return jpeg.bytes;
    };
    EXPECT_EQ(encode(10), encode(30));
    EXPECT_EQ(encode(-400), encode(30));
    EXPECT_EQ(encode(255), encode(100));
    // 31 differs from 30, which shows that values are clamped and not grouped coarsely.
    EXPECT_NE(encode(31), encode(30));
}

TEST(GdiPlusBridge, OpaqueImagesKeepTheWrapperTransparentOnesAreFlattened) {
    cDib32 opaque;
    FillPattern(opaque, 16, 16);
    cGDIPlus bridge;
    ByteArray jpeg;
    ASSERT_TRUE(bridge.SaveToJPG("", jpeg, modParsers::OverlayDIBBits(opaque), 90, 0, 0));
    EXPECT_TRUE(bridge.HasWrapper());
    // After an opaque image is saved, the bridge keeps its wrapper with this orientation.
    EXPECT_EQ(bridge.WrapperOrientation(), platform::RotateNoneFlipY);

    // Left half fully transparent, right half opaque blue.
    cDib32 transparent;
    ASSERT_TRUE(transparent.InitializeDIB(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) {
            uint8_t* p = transparent.BitsPointer() + (y * 16 + x) * 4;
            p[0] = 255, p[3] = 255;
        }
    const std::vector<uint8_t> before(transparent.BitsPointer(), transparent.BitsPointer() + 16 * 16 * 4);
    cGDIPlus fresh;
    // The fill colour is green, RGB(0,255,0); transparent pixels are flattened onto it.
    ASSERT_TRUE(fresh.SaveToJPG("", jpeg, modParsers::OverlayDIBBits(transparent), 100, platform::RGB(0, 255, 0), 0));
    EXPECT_FALSE(fresh.HasWrapper()) << "the temporary wrapper is gone";
    // The source bits are unchanged, so the flattening works on a copy.
    EXPECT_EQ(std::vector<uint8_t>(transparent.BitsPointer(), transparent.BitsPointer() + before.size()), before);
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = DecodeJpegBgrx(jpeg, width, height);
    ASSERT_EQ(width, 16);
    // Pixel (1,8) lies in the transparent left half, so its green byte is near 255; (14,8) lies in
    // the opaque right half, so its blue byte is near 255. The tolerance of 8 allows for JPEG
    // loss.
    EXPECT_NEAR(pixels[(8 * 16 + 1) * 4 + 1], 255, 8) << "transparent pixels in the fill colour (green)";
    EXPECT_NEAR(pixels[(8 * 16 + 14) * 4 + 0], 255, 8) << "opaque pixels as they are (blue)";
}

TEST(GdiPlusBridge, PngIntoAnArrayRoundTrips) {
    cDib32 image;
    FillPattern(image, 5, 3);
    // The first pixel is made fully transparent, with all colour bytes 0.
    image.BitsPointer()[3] = 0, image.BitsPointer()[0] = image.BitsPointer()[1] = image.BitsPointer()[2] = 0;
    cGDIPlus bridge;
    // A prefilled array of 7 bytes with lower bound 4: saving replaces the contents and sets the
    // lower bound to 0.
    ByteArray png(std::vector<uint8_t>(7, 1), 4);
    ASSERT_TRUE(bridge.SaveToPNG("", png, modParsers::OverlayDIBBits(image), 0));
    EXPECT_EQ(png.lowerBound, 0);
    ASSERT_GT(png.bytes.size(), 8u);
    EXPECT_EQ(png.bytes[1], 'P');

    cDib32 loaded;
    ASSERT_TRUE(loaded.LoadPicture_Stream(png));
    ASSERT_EQ(loaded.Width(), 5);
    // All 60 bytes (5 x 3 x 4) come back exactly, the transparent pixel included.
    EXPECT_EQ(std::vector<uint8_t>(loaded.BitsPointer(), loaded.BitsPointer() + 60),
              std::vector<uint8_t>(image.BitsPointer(), image.BitsPointer() + 60));
    EXPECT_EQ(loaded.Alpha(), 1);
}

TEST(GdiPlusBridge, LoadImageReadsFilesAndArrays) {
    fixtures::TempDir dir;
    const std::string tiff = dir.file("rose.tif");
    ASSERT_TRUE(RunCommand("convert rose: " + Quote(tiff)));
    cDib32 image;
    cGDIPlus bridge;
    // The built-in rose picture, saved as TIFF, is read by file name; the pixels must match
    // ImageMagick with no tolerance.
    ASSERT_TRUE(cDib32Friends::LoadImage(image, bridge, tiff, ByteArray(), 0));
    EXPECT_EQ(image.ImageType(), 10);
    EXPECT_EQ(image.Alpha(), 0);
    ExpectMatchesImageMagick(image, tiff, 0);

    const std::string straight = dir.file("alpha.png");
    ASSERT_TRUE(RunCommand("convert -size 6x4 xc:'rgba(200,100,50,0.5)' " + Quote(straight)));
    cDib32 fromArray;
    // The PNG with half transparency is read from an array whose lower bound is 3; the tolerance
    // of 1 allows for rounding.
    ASSERT_TRUE(cDib32Friends::LoadImage(fromArray, bridge, "", ByteArray(fixtures::ReadFile(straight), 3), 0));
    EXPECT_EQ(fromArray.Alpha(), 2);
    ExpectMatchesImageMagick(fromArray, straight, 1);

    cDib32 untouched;
    FillPattern(untouched, 2, 2);
    EXPECT_FALSE(cDib32Friends::LoadImage(untouched, bridge, "", ByteArray(std::vector<uint8_t>(100, 7)), 0));
    EXPECT_EQ(untouched.Width(), 2) << "an undecodable picture leaves the host as it was";
}

} // namespace
