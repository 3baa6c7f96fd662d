/*
 * Checks the JPEG converter end to end. Sources are made with ImageMagick's convert, each goes
 * through convert() with a quality, and the written file is read back with djpeg for its size and
 * with ImageMagick for pixel colours. The fixture gives each test its own temporary folder and one
 * conve object, whose status text is read through lblType() after calls. Further tests cover
 * transparency over white, icon entry choice, in-place conversion, failures that keep the target,
 * quality, EXIF orientation, equal output with the jpegStream codec slot cleared, the StatusLine
 * texts and the GDI+ token.
 */
#include "app/JpegConverter.h"

#include "CodecSlots.h"
#include "image/cDib32.h"
#include "tests/support/ExifSegment.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

using namespace quillex;
namespace fs = std::filesystem;

namespace {

// What djpeg makes of a file: its size, or 0 x 0 when it is no JPEG.
struct JpegInfo {
    // Both stay 0 unless djpeg succeeds and its header parses, which is how a file that is no JPEG
    // shows up.
    int width = 0, height = 0;
};
JpegInfo ReadWithDjpeg(const std::string& path) {
    // Only the first 40 bytes of the PNM output are kept, enough for the magic number, width and
    // height; sscanf skips the number after P and reads the two sizes.
    const fixtures::CommandResult result = fixtures::RunTool("djpeg -pnm " + fixtures::Quote(path) + " | head -c 40");
    JpegInfo info;
    if (result.exitCode == 0) sscanf(result.out.c_str(), "P%*d %d %d", &info.width, &info.height);
    return info;
}

// The colour of a pixel (red, green, blue) of a decoded file, by the second decoder.
std::array<int, 3> PixelAt(const std::string& path, int x, int y) {
    const fixtures::Decoded decoded = fixtures::DecodeWithImageMagick(path);
    // The decoded pixels are four bytes each, row after row: pixel (20, 15) of a 40-wide picture
    // starts at byte (15 * 40 + 20) * 4 = 2480.
    const uint8_t* p = &decoded.rgba[(size_t(y) * size_t(decoded.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

class ConverterTest : public ::testing::Test {
protected:
    std::string make(const std::string& name, const std::string& imageMagick) {
        const std::string path = dir.file(name);
        // The extension of name picks the format ImageMagick writes; a failed command is reported
        // but the path is still returned.
        EXPECT_TRUE(fixtures::RunCommand("convert " + imageMagick + " " + fixtures::Quote(path))) << imageMagick;
        return path;
    }
    fixtures::TempDir dir;
    // One converter is reused for every case in a test's loop, so each call runs after earlier
    // ones on the same object.
    conve converter;
};

} // namespace

TEST_F(ConverterTest, EveryFormatBecomesAJpegUnderTheGivenName) {
    struct Case {
        const char* name;
        const char* imageMagick;
        int width, height;
    } cases[] = {
        {"a.bmp", "-size 40x30 xc:orange", 40, 30}, {"a.jpg", "-size 41x31 xc:orange", 41, 31},
        {"a.png", "-size 42x32 xc:orange", 42, 32}, {"a.gif", "-size 43x33 xc:orange", 43, 33},
        {"a.tif", "-size 44x34 xc:orange", 44, 34}, {"a.tga", "-size 45x35 xc:orange", 45, 35},
        {"a.ico", "-size 48x48 xc:orange", 48, 48},
    };
    for (const Case& c : cases) {
        const std::string source = make(c.name, c.imageMagick);
        const std::string target = dir.file(std::string("copy-") + c.name); // keeps the source's extension
        ASSERT_TRUE(convert(converter, source, target, 90)) << c.name << " " << converter.lblType();
        // djpeg decides by content, so a size read here proves JPEG data whatever the target's
        // extension.
        const JpegInfo info = ReadWithDjpeg(target);
        EXPECT_EQ(info.width, c.width) << c.name;
        EXPECT_EQ(info.height, c.height) << c.name;
        // ImageMagick's orange is 255, 165, 0; a margin of 8 allows for JPEG loss.
        const auto colour = PixelAt(target, c.width / 2, c.height / 2);
        EXPECT_NEAR(colour[0], 255, 8) << c.name;
        EXPECT_NEAR(colour[1], 165, 8) << c.name;
        EXPECT_NEAR(colour[2], 0, 8) << c.name;
    }
}

// The smallest GIFs hold their pixels in a few bytes of data: two colours of
// 4 x 4 or 8 x 8 pixels, opaque or with a transparent colour. (A comment
// keeps each file above the smallest file the image object tries.)
TEST_F(ConverterTest, TinyTwoColourGifsConvert) {
    const std::pair<const char*, const char*> cases[] = {
        {"4.gif", "-size 4x4 xc:red -fill blue -draw \"point 1,1\""},
        {"8.gif", "-size 8x8 xc:red -fill blue -draw \"point 1,1\""},
        {"clear.gif", "-size 4x4 xc:red -fill none -draw \"point 1,1\""},
    };
    for (const auto& [name, imageMagick] : cases) {
        const std::string source = make(name, std::string(imageMagick) + " -set comment \"a tiny two-colour picture\"");
        const std::string target = dir.file(std::string("copy-") + name);
        ASSERT_TRUE(convert(converter, source, target, 95)) << name << " " << converter.lblType();
        // Red, but for what JPEG's halved colour brings of the blue point.
        const auto colour = PixelAt(target, 3, 3);
        // Pixel (3, 3) lies two pixels from the blue point at (1, 1): red must stay above 200 and
        // at least 100 above blue.
        EXPECT_GT(colour[0], 200) << name;
        EXPECT_GT(colour[0], colour[2] + 100) << name;
    }
}

TEST_F(ConverterTest, TransparencyComesOutWhite) {
    for (const char* name : {"t.png", "t.gif", "t.tga"}) {
        // Columns 0 to 9 are blue and columns 10 to 19 stay transparent.
        const std::string source = make(name, "-size 20x20 xc:none -fill blue -draw \"rectangle 0,0 9,19\"");
        const std::string target = dir.file(std::string(name) + ".jpg");
        ASSERT_TRUE(convert(converter, source, target, 95)) << name;
        // Pixel (16, 10) lies in the transparent half, so every channel must be near white; pixel
        // (3, 10) is blue, so its red stays low.
        const auto clear = PixelAt(target, 16, 10);
        for (int channel : clear) EXPECT_GE(channel, 245) << name;
        EXPECT_LT(PixelAt(target, 3, 10)[0], 20) << name;
    }
}

TEST_F(ConverterTest, IconsGiveTheEntryNearestTo256) {
    // One icon holding 16, 48 and 256 pixel entries; the JPEG must come out 256 wide.
    ASSERT_TRUE(fixtures::RunCommand("convert -size 256x256 xc:green -define icon:auto-resize=16,48,256 " +
                                     dir.file("several.ico")));
    ASSERT_TRUE(convert(converter, dir.file("several.ico"), dir.file("icon.jpg"), 80));
    EXPECT_EQ(ReadWithDjpeg(dir.file("icon.jpg")).width, 256);
}

TEST_F(ConverterTest, InPlaceTurnsBitmapDataUnderAJpegNameIntoJpeg) {
    const std::string copy = dir.file("work.jpg");
    ASSERT_TRUE(fixtures::RunCommand("convert -size 30x20 xc:purple bmp:" + fixtures::Quote(copy)));
    // Confirms the starting point: the file holds bitmap data, beginning with BM, though named
    // .jpg.
    ASSERT_EQ(fixtures::ReadText(copy).substr(0, 2), "BM");
    fs::permissions(copy, fs::perms::owner_read); // read-only is replaced without a question
    ASSERT_TRUE(convert(converter, copy, copy, 70));
    EXPECT_EQ(ReadWithDjpeg(copy).width, 30);
    // The status line names format 1, as in the StatusLine cases, with the source's size.
    EXPECT_EQ(converter.lblType(), "Format: Standard Bitmap or JPG {30 x 20}");
}

TEST_F(ConverterTest, NothingReadableWritesNothingAndKeepsTheTarget) {
    const std::string good = make("good.png", "-size 10x10 xc:red");
    const std::string target = dir.file("target.jpg");
    fixtures::WriteText(target, "earlier copy");
    // Two files with no picture in them, one small and one large.
    fixtures::WriteText(dir.file("tiny.png"), std::string(56, 'x'));
    fixtures::WriteText(dir.file("junk.png"), std::string(4000, 'x'));
    ASSERT_TRUE(convert(converter, good, dir.file("other.jpg"), 70)); // a good one first
    for (const char* source : {"missing.png", "tiny.png", "junk.png"}) {
        EXPECT_FALSE(convert(converter, dir.file(source), target, 70)) << source;
        EXPECT_EQ(fixtures::ReadText(target), "earlier copy") << source;
        // After the earlier success the status must fall back to the not-loaded text on each
        // failure.
        EXPECT_EQ(converter.lblType(), "Image was not loaded");
    }
    // An empty target name and a target in a folder that does not exist both fail.
    EXPECT_FALSE(convert(converter, good, "", 70));
    EXPECT_FALSE(convert(converter, good, dir.file("no-folder/x.jpg"), 70));
}

TEST_F(ConverterTest, BothEndsOfTheQualityRangeWrite) {
    const std::string source = make("noise.png", "-size 64x64 plasma:fractal");
    ASSERT_TRUE(convert(converter, source, dir.file("q30.jpg"), 30));
    ASSERT_TRUE(convert(converter, source, dir.file("q100.jpg"), 100));
    // Fractal noise compresses poorly, so quality 30 must give a smaller file than 100.
    EXPECT_LT(fs::file_size(dir.file("q30.jpg")), fs::file_size(dir.file("q100.jpg")));
}

TEST_F(ConverterTest, APhotoTakenUprightLandsUpright) {
    const std::string stored = make("stored.jpg", "-size 60x40 xc:gray");
    const std::string photo = dir.file("photo.jpg");
    // EXIF orientation 6 means the stored picture is turned a quarter right for viewing, so the 60
    // x 40 source must come out 40 wide and 60 high.
    fixtures::WriteFile(photo, fixtures::WithSegment(fixtures::ReadFile(stored), fixtures::ExifSegment(6, false)));
    ASSERT_TRUE(convert(converter, photo, dir.file("upright.jpg"), 90));
    const JpegInfo info = ReadWithDjpeg(dir.file("upright.jpg"));
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 60);
}

TEST_F(ConverterTest, AJpegSourceGivesTheCopyThePictureLoaderGave) {
    // Work copies made before JPEG data were decoded straight into the image
    // object must not change: the same photo through the picture loader's
    // way gives the same bytes and the same status line.
    const std::string plain = make("plain.jpg", "-seed 3 -size 96x64 plasma:fractal -quality 93");
    const std::string upright = dir.file("upright.jpg");
    fixtures::WriteFile(upright, fixtures::WithSegment(fixtures::ReadFile(plain), fixtures::ExifSegment(6, true)));
    // Plain, CMYK and orientation-tagged JPEGs each take both routes.
    for (const std::string& source : {plain, make("cmyk.jpg", plain + " -colorspace CMYK"), upright}) {
        ASSERT_TRUE(convert(converter, source, dir.file("direct.jpg"), 70)) << source;
        const std::string directLine = converter.lblType();
        // Clearing the jpegStream slot sends the second call down the other loading route; the
        // slot is put back before the ASSERT below, which returns early on failure and would
        // otherwise leave it cleared for later tests.
        const auto kept = std::exchange(codecSlots().jpegStream, nullptr);
        const bool loaded = convert(converter, source, dir.file("loaded.jpg"), 70);
        codecSlots().jpegStream = kept;
        ASSERT_TRUE(loaded) << source;
        EXPECT_EQ(fixtures::ReadFile(dir.file("direct.jpg")), fixtures::ReadFile(dir.file("loaded.jpg"))) << source;
        EXPECT_EQ(directLine, converter.lblType()) << source;
    }
}

TEST(ConverterStatusTest, StatusLines) {
    struct Case {
        int32_t type, alpha;
        const char* line;
    } cases[] = {{-1, 0, "Image was not loaded"},
                 {0, 0, "Image was not loaded"},
                 {1, 0, "Format: Standard Bitmap or JPG {3 x 2}"},
                 {9, 0, "Format: GIF {3 x 2}"},
                 {9, 1, "Format: Transparent GIF {3 x 2}"},
                 {10, 2, "Format: PNG {3 x 2}"},
                 {128, 0, "Format: TGA (Targa) {3 x 2}"},
                 {128, 2, "Format: Transparent TGA {3 x 2}"},
                 {12, 0, "Format: Alpha Cursor {3 x 2}"},
                 {13, 0, "... {3 x 2}"}};
    // Types -1 and 0 both mean nothing loaded; alpha adds Transparent for GIF with 1 and TGA with
    // 2 but not for PNG with 2, and type 13 gives only the ellipsis.
    for (const Case& c : cases) EXPECT_EQ(StatusLine(c.type, c.alpha, 3, 2), c.line);
}

TEST(ConverterLifeTest, StartsGdiPlusOnceAndHandsItBack) {
    conve first;
    // Skipped when the image object reports GDI+ off; otherwise the converter's token must be set
    // and be the one the image holds.
    if (!first.image().isGDIplusEnabled()) GTEST_SKIP() << "no GDI+ stand-in";
    EXPECT_NE(first.token(), 0u);
    EXPECT_EQ(first.image().gdiToken(), first.token());
}
