/*
 * Tests cDib32's loading entry points: files, byte-array slices, bitmap handles and kept original
 * bytes, using pictures that ImageMagick's convert writes into a temporary folder for each test.
 * Each test checks size, type and alpha kind, and where a tolerance is given it compares pixels
 * with ImageMagick's decoding. The tests also pin down what a failed load leaves behind. Input
 * that is refused before any decoding, such as a 56-byte file or a 19-byte slice, keeps the
 * current image. Bytes that are tried and fail, such as a 57-byte file, 20 bytes or noise, empty
 * it.
 */
#include "image/cDib32.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ImageCompare.h"

#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <numeric>

using fixtures::Quote;
using fixtures::RunCommand;

namespace {

class Loading : public ::testing::Test {
protected:
    fixtures::TempDir dir;

    std::string Make(const std::string& name, const std::string& convertArgs) {
        const std::string path = dir.file(name);
        // A trailing format prefix such as " BMP3:" sticks to the file name;
        // a lone built-in picture such as "rose:" does not.
        const bool formatPrefix = convertArgs.back() == ':' && convertArgs.find(' ') != std::string::npos;
        const std::string separator = formatPrefix ? "" : " ";
        EXPECT_TRUE(RunCommand("convert " + convertArgs + separator + Quote(path))) << convertArgs;
        return path;
    }
};

TEST_F(Loading, PictureFilesThroughTheDispatch) {
    struct Case {
        const char* name;
        const char* args;
        int32_t type;
        int tolerance;
    };
    // BMP and GIF are lossless and match exactly; the JPEG cases allow 3 for differences between
    // decoders.
    const Case cases[] = {
        {"rose.bmp", "rose: BMP3:", 1, 0},
        {"rose.jpg", "rose: -quality 90", 1, 3},
        {"progressive.jpg", "rose: -interlace JPEG -quality 85", 1, 3},
        {"gray.jpg", "rose: -colorspace Gray", 1, 3},
        {"rose.gif", "rose: -colors 64", 1, 0},
    };
    for (const Case& c : cases) {
        const std::string path = Make(c.name, c.args);
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_File(path, 256, 256, false, 32)) << c.name;
        EXPECT_EQ(image.ImageType(), c.type) << c.name;
        EXPECT_EQ(image.Alpha(), 0) << c.name;
        ExpectMatchesImageMagick(image, path, c.tolerance);
    }
}

TEST_F(Loading, FileSizeThreshold) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(3, 3));
    fixtures::WriteFile(dir.file("56.bin"), std::vector<uint8_t>(56, 0x11));
    // 56 bytes is too small to try, so the current 3 x 3 image stays.
    EXPECT_FALSE(image.LoadPicture_File(dir.file("56.bin")));
    EXPECT_EQ(image.Width(), 3) << "a refused file leaves the current image";

    fixtures::WriteFile(dir.file("57.bin"), std::vector<uint8_t>(57, 0x11));
    EXPECT_FALSE(image.LoadPicture_File(dir.file("57.bin")));
    EXPECT_EQ(image.Handle(), nullptr) << "57 bytes are tried, which empties the image";

    ASSERT_TRUE(image.InitializeDIB(3, 3));
    // A missing file and a folder are both refused before any decoding, so the width stays 3.
    EXPECT_FALSE(image.LoadPicture_File(dir.file("missing.bmp")));
    EXPECT_FALSE(image.LoadPicture_File(dir.path().string())) << "a folder is no picture";
    EXPECT_EQ(image.Width(), 3);
}

TEST_F(Loading, FilesOfTwoGigabytesOrMoreAreRefused) {
    const std::string path = dir.file("huge.bmp");
    std::vector<uint8_t> header = fixtures::ReadFile(Make("seed.bmp", "-size 1x1 xc:red BMP3:"));
    fixtures::WriteFile(path, header);
    ASSERT_TRUE(RunCommand("truncate -s 4294967354 " + Quote(path))); // 2^32 + 58: low 32 bits look like a small file
    cDib32 image;
    EXPECT_FALSE(image.LoadPicture_File(path));
}

TEST_F(Loading, StreamSlicesFollowTheArrayBounds) {
    const std::vector<uint8_t> bmp = fixtures::ReadFile(Make("s.bmp", "-size 4x3 xc:blue BMP3:"));
    cDib32 image;

    ByteArray shifted(bmp, 5); // indexes 5 .. 5 + size - 1
    // The array's indexes run from 5, so a start of 0 lies below the lower bound.
    EXPECT_TRUE(image.LoadPicture_Stream(shifted, 32, 32, 0, 0)) << "start below the lower bound is raised";
    EXPECT_EQ(image.Width(), 4);

    std::vector<uint8_t> withPrefix(7 + bmp.size(), 0xEE);
    std::copy(bmp.begin(), bmp.end(), withPrefix.begin() + 7);
    // Seven filler bytes occupy indexes 5 to 11, so a start of 12 is the first byte of the bitmap.
    EXPECT_TRUE(image.LoadPicture_Stream(ByteArray(withPrefix, 5), 32, 32, 12, 0));
    EXPECT_EQ(image.Height(), 3);

    ASSERT_TRUE(image.InitializeDIB(2, 2));
    EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(bmp), 32, 32, 0, 19)) << "19 bytes are refused";
    EXPECT_EQ(image.Width(), 2);
    EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(bmp), 32, 32, 0, int32_t(bmp.size()) + 1))
        << "a slice reaching past the array is refused";
    EXPECT_EQ(image.Width(), 2) << "and the image stays";
    // A start past the end and an empty array are refused as well, and the 2 x 2 image stays.
    EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(bmp), 32, 32, int32_t(bmp.size()) + 3, 0));
    EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(), 32, 32, 0, 0));
    EXPECT_EQ(image.Width(), 2);

    std::vector<uint8_t> twenty(20, 0);
    EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(twenty)));
    EXPECT_EQ(image.Handle(), nullptr) << "20 bytes are tried, which empties the image";
}

TEST_F(Loading, SourceBytesAreKeptOnRequest) {
    const std::string path = Make("keep.jpg", "rose:");
    const std::vector<uint8_t> file = fixtures::ReadFile(path);
    cDib32 image;
    // With the fourth argument set to true, the file's own bytes are kept unchanged.
    ASSERT_TRUE(image.LoadPicture_File(path, 32, 32, true));
    ByteArray source;
    ASSERT_TRUE(image.GetOrginalFormat(source));
    EXPECT_EQ(source.bytes, file);

    // Decoding the kept bytes again gives the rose's width of 70.
    ASSERT_TRUE(image.LoadPicture_FromOrignalFormat());
    EXPECT_EQ(image.Width(), 70);

    // A load that does not keep the bytes drops the old ones. Reloading from them then fails, but
    // the image keeps its 70-pixel width.
    ASSERT_TRUE(image.LoadPicture_File(path));
    EXPECT_FALSE(image.GetOrginalFormat(source));
    EXPECT_FALSE(image.LoadPicture_FromOrignalFormat());
    EXPECT_EQ(image.Width(), 70);
}

TEST_F(Loading, PicturesOnlyGdiplusReadsAreKeptAsPng) {
    const std::string path = Make("rose.tif", "rose:");
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_File(path, 32, 32, true));
    EXPECT_EQ(image.ImageType(), 10);
    ExpectMatchesImageMagick(image, path, 0);
    ByteArray source;
    ASSERT_TRUE(image.GetOrginalFormat(source));
    ASSERT_GT(source.bytes.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(source.bytes.begin(), source.bytes.begin() + 4),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}))
        << "the kept bytes are the picture encoded again as PNG, not the file's";

    // A stream load of the same file goes the same way.
    cDib32 fromStream;
    ASSERT_TRUE(fromStream.LoadPicture_Stream(ByteArray(fixtures::ReadFile(path)), 32, 32, 0, 0, true));
    EXPECT_EQ(fromStream.ImageType(), 10);
    ASSERT_TRUE(fromStream.GetOrginalFormat(source));
    EXPECT_EQ(source.bytes[1], 'P');
}

TEST_F(Loading, UnreadableBytesLeaveTheImageEmpty) {
    std::vector<uint8_t> noise(4096);
    // iota on bytes wraps, so the values run 0 to 255 sixteen times.
    std::iota(noise.begin(), noise.end(), 0);
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(noise)));
    EXPECT_EQ(image.Handle(), nullptr);
    EXPECT_EQ(image.ImageType(), -1);
}

TEST_F(Loading, ByHandleCopiesABitmapAndLeavesItToTheCaller) {
    cDib32 source;
    ASSERT_TRUE(source.InitializeDIB(3, 2));
    std::fill(source.BitsPointer(), source.BitsPointer() + 24, uint8_t(255));
    cDib32 image;
    // The bitmap behind the handle is copied: 3 x 2 in size, with the first byte 255.
    ASSERT_TRUE(image.LoadPicture_ByHandle(source.Handle()));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.ImageType(), 1);
    EXPECT_EQ(image.BitsPointer()[0], 255);
    // The source handle is still a live object after the load, so the loader does not delete it.
    EXPECT_NE(platform::GetObjectType(source.Handle()), 0u);
    EXPECT_FALSE(image.LoadPicture_ByHandle(nullptr));
    EXPECT_FALSE(image.LoadPicture_StdPicture(nullptr));
}

} // namespace
