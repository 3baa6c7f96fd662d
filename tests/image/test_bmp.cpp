/*
 * Tests the BMP reading and writing of cDib32. Most cases build 32-bit files in memory with Bmp32
 * and compare the loaded pixel buffer byte for byte through Pixels. Others produce files in a
 * temporary folder with the convert and cjpeg commands and compare them against ImageMagick's own
 * decoding. The reader tests cover how alpha sets ImageType and Alpha, row order, declined headers
 * and cut files, a bitmap handed over by handle, and the himetric conversion limits. The writer
 * tests cover the chosen depth, round trips, and the overwrite question, a setting the test
 * restores to null when done.
 */
#include "cDib32_Bitmap.h"
#include "image/ImageError.h"
#include "image/UserQuestions.h"
#include "image/cDib32.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ImageCompare.h"

#include "platform/gdi/gdi.h"
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using fixtures::Quote;
using fixtures::RunCommand;

namespace {

// A BMP file of 32-bit pixels given in file order (first row stored first).
std::vector<uint8_t> Bmp32(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                           uint32_t compression = 0) {
    // The 54 bytes before the pixels are the 14-byte file header and the 40-byte info header;
    // unset fields stay zero.
    std::vector<uint8_t> file(54 + pixels.size(), 0);
    std::copy(pixels.begin(), pixels.end(), file.begin() + 54);
    file[0] = 'B';
    file[1] = 'M';
    // Offset 2 holds the file size, and offset 10 says where the pixels begin, right after the
    // headers.
    platform::StoreLE32(&file[2], uint32_t(54 + pixels.size()));
    platform::StoreLE32(&file[10], 54);
    platform::StoreLE32(&file[14], 40);
    platform::StoreLE32(&file[18], uint32_t(width));
    // The height is stored as given, so a negative value marks a top-down file.
    platform::StoreLE32(&file[22], uint32_t(height));
    file[26] = 1;
    // Planes at offset 26 and bit count at offset 28 are 16-bit fields whose high bytes stay zero.
    file[28] = 32;
    platform::StoreLE32(&file[30], compression);
    platform::StoreLE32(&file[34], uint32_t(pixels.size()));
    return file;
}

std::vector<uint8_t> Pixels(const cDib32& image) {
    // Copies scanWidth bytes for every row, so any row padding is included, in memory row order.
    return std::vector<uint8_t>(image.BitsPointer(), image.BitsPointer() + size_t(image.scanWidth()) * image.Height());
}

TEST(BmpReader, ThirtyTwoBitWithoutAlphaLoadsOpaque) {
    cDib32 image;
    // Every alpha byte is zero, so the loader treats the file as having no alpha and sets each
    // alpha byte to 255.
    ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(Bmp32(2, 1, {1, 2, 3, 0, 4, 5, 6, 0}))));
    EXPECT_EQ(image.ImageType(), 1);
    EXPECT_EQ(image.Alpha(), 0);
    EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(BmpReader, ThirtyTwoBitAlphaIsClassifiedAndRepaired) {
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(Bmp32(2, 1, {200, 10, 10, 128, 4, 5, 6, 255}))));
    EXPECT_EQ(image.ImageType(), 6);
    EXPECT_EQ(image.Alpha(), 2);
    // The half-transparent pixel is premultiplied: 200 x 128 / 255 gives 100 and 10 x 128 / 255
    // gives 5. The opaque pixel is unchanged.
    EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{100, 5, 5, 128, 4, 5, 6, 255}));
}

TEST(BmpReader, TopDownRowsAreTurned) {
    cDib32 image;
    const std::vector<uint8_t> rows = {1, 1, 1, 255, /* second stored row */ 2, 2, 2, 255};
    // A height of -2 marks rows stored top down; Height() reports it as positive.
    ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(Bmp32(1, -2, rows))));
    EXPECT_EQ(image.Height(), 2);
    // Memory row 0 is the bottom row: the last row stored top-down.
    EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{2, 2, 2, 255, 1, 1, 1, 255}));
}

TEST(BmpReader, HostileHeadersAreDeclined) {
    // A valid 2 x 2 file of 70 bytes; each case overwrites one 32-bit field in a copy of it.
    const std::vector<uint8_t> good = Bmp32(2, 2, std::vector<uint8_t>(16, 9));
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
    };
    // Offset 70 equals the file length, so no pixel bytes remain. 0x80000000 is a height whose
    // negation does not fit in 32 bits. 0xFFFF at offset 28 sets the bit count and leaves
    // compression zero.
    const Case cases[] = {
        {"width 0", 18, 0},
        {"negative width", 18, 0xFFFFFFFF},
        {"height 0", 22, 0},
        {"pixel offset past the end", 10, 0x7FFFFFF0},
        {"pixel offset at the end", 10, 70},
        {"huge height", 22, 0x7FFFFFFF},
        {"most negative height", 22, 0x80000000},
        {"huge depth", 28, 0x0000FFFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        platform::StoreLE32(&bad[c.at], c.value);
        cDib32 image;
        EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(bad))) << c.name;
        // A declined file must leave the image without a bitmap handle.
        EXPECT_EQ(image.Handle(), nullptr) << c.name;
    }
    // Every cut of the file: too short for a header, pixel data past the end, or rows missing.
    for (size_t length = 20; length < good.size(); ++length) {
        // Lengths run from 20 to 69 bytes, so the last case lacks only the final pixel byte.
        cDib32 image;
        EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(std::vector<uint8_t>(good.begin(), good.begin() + length))))
            << length;
        EXPECT_EQ(image.Handle(), nullptr) << length;
    }
}

TEST(BmpReader, OtherDepthsGoThroughThePictureLoader) {
    fixtures::TempDir dir;
    struct Case {
        const char* name;
        const char* args;
    };
    const Case cases[] = {
        {"1bit.bmp", "rose: -monochrome BMP3:"},
        {"4bit.bmp", "rose: -colors 16 -type palette -compress none BMP3:"},
        {"8bit.bmp", "rose: -colors 200 -type palette BMP3:"},
        {"rle8.bmp", "rose: -colors 200 -type palette -compress RLE BMP3:"},
        {"24bit.bmp", "rose: -type truecolor BMP3:"},
        {"bitfields.bmp", "rose: -define bmp:subtype=RGB565 BMP:"},
        {"bitfields32.bmp", "rose: -alpha set -define bmp:subtype=ARGB8888 BMP:"},
        {"os2.bmp", "rose: -type truecolor BMP2:"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        // Each argument list ends in a format prefix such as BMP3:, so the quoted path is joined
        // straight onto it.
        ASSERT_TRUE(RunCommand(std::string("convert ") + c.args + Quote(path))) << c.name;
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_File(path)) << c.name;
        EXPECT_EQ(image.ImageType(), 1) << c.name;
        EXPECT_EQ(image.Alpha(), 0) << c.name;
        // With tolerance 0, every pixel must equal ImageMagick's decoding of the same file.
        ExpectMatchesImageMagick(image, path, 0);
    }
}

TEST(BmpReader, ThirtyTwoBitBitmapWithoutOwnMemoryKeepsItsAlpha) {
    // A device bitmap: 32 bits a pixel, but no pixel memory the caller can see.
    platform::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(platform::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    const uint8_t pixels[] = {0, 0, 0, 0, 10, 20, 30, 255};
    platform::HDC screen = platform::GetDC(nullptr);
    // CBM_INIT fills the bitmap from pixels, using the 32-bit layout described in info.
    platform::HBITMAP bitmap =
        platform::CreateDIBitmap(screen, &info.bmiHeader, platform::CBM_INIT, pixels, &info, platform::DIB_RGB_COLORS);
    // The screen context is needed only to create the bitmap, so it is released before the load.
    platform::ReleaseDC(nullptr, screen);
    ASSERT_NE(bitmap, nullptr);

    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_ByHandle(bitmap));
    // The transparent pixel has zero colour, so the data is already valid premultiplied data and
    // is kept as is: type 7, Alpha 1.
    EXPECT_EQ(image.ImageType(), 7);
    EXPECT_EQ(image.Alpha(), 1);
    EXPECT_EQ(Pixels(image), std::vector<uint8_t>(std::begin(pixels), std::end(pixels)));
    // The test made the bitmap, so it deletes it after the load.
    platform::DeleteObject(bitmap);
}

TEST(BmpReader, HimetricToPixels) {
    // 2540 hundredths of a millimetre are one inch, or 96 pixels, whichever the second argument
    // is.
    EXPECT_EQ(cBMPparser::HimetricToPixels(2540, true), 96);
    EXPECT_EQ(cBMPparser::HimetricToPixels(2540, false), 96);
    // 1491308 is the largest input accepted, about 56364.4 pixels, returned as 56364. One more,
    // its negative and INT32_MAX all throw ImageError.
    EXPECT_EQ(cBMPparser::HimetricToPixels(1491308, true), 56364);
    for (int32_t tooLarge : {1491309, -1491309, INT32_MAX})
        EXPECT_THROW(cBMPparser::HimetricToPixels(tooLarge, true), ImageError) << tooLarge;
}

TEST(BmpReader, PicturesTooWideForTheLoaderAreLeftToGdiplus) {
    // 56500 pixels are more hundredths of a millimetre than the conversion can take.
    fixtures::TempDir dir;
    // The picture is written as a binary PPM and turned into a JPEG by cjpeg.
    const std::string ppm = dir.file("wide.ppm"), path = dir.file("wide.jpg");
    const std::string header = "P6 56500 1 255\n";
    std::vector<uint8_t> pixels(header.begin(), header.end());
    // Every sample is 200, with 56500 x 3 bytes for the single row.
    pixels.resize(header.size() + 56500 * 3, 200);
    fixtures::WriteFile(ppm, pixels);
    ASSERT_TRUE(RunCommand("cjpeg -outfile " + Quote(path) + " " + Quote(ppm)));
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_File(path));
    // 56500 pixels are about 1494896 hundredths of a millimetre, above the 1491308 that
    // HimetricToPixels accepts, so the image arrives with type 10.
    EXPECT_EQ(image.Width(), 56500);
    EXPECT_EQ(image.ImageType(), 10);
}

TEST(BmpWriter, FormatFollowsTheAlpha) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(3, 1));
    const std::vector<uint8_t> opaque = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
    std::copy(opaque.begin(), opaque.end(), image.BitsPointer());

    ByteArray out;
    ASSERT_TRUE(image.SaveToStream_Bitmap(out));
    // All alpha is 255, so the default save writes 24 bits: 3 pixels x 3 bytes = 9, padded to 12,
    // after 54 header bytes.
    ASSERT_EQ(out.bytes.size(), 66u) << "rows of 12 bytes, 9 used";
    // Offset 28 is the bit count in the info header.
    EXPECT_EQ(out.bytes[28], 24);
    EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin() + 54, out.bytes.end()),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));

    image.BitsPointer()[3] = 0; // first pixel transparent
    image.BitsPointer()[0] = image.BitsPointer()[1] = image.BitsPointer()[2] = 0;
    // With a zero-alpha pixel and no alpha asked for, 0x0000FF is the colour the image is
    // flattened over. Byte 2 of the first pixel is its red, since pixels are stored in B, G, R
    // order.
    ASSERT_TRUE(image.SaveToStream_Bitmap(out, false, 0x0000FF));
    EXPECT_EQ(out.bytes[28], 24);
    EXPECT_EQ(out.bytes[54 + 2], 255) << "flattened over red";

    // Asking for alpha writes 32 bits, copying the buffer verbatim: 3 x 4 = 12 bytes, with no
    // padding.
    ASSERT_TRUE(image.SaveToStream_Bitmap(out, true));
    EXPECT_EQ(out.bytes[28], 32);
    EXPECT_EQ(out.bytes.size(), 54u + 12u);
    EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin() + 54, out.bytes.end()), Pixels(image));

    cDib32 reloaded;
    ASSERT_TRUE(reloaded.LoadPicture_Stream(out));
    EXPECT_EQ(Pixels(reloaded), Pixels(image));
    // Only alpha 0 with zero colour and alpha 255 occur, so the reload is classed as type 7, Alpha
    // 1.
    EXPECT_EQ(reloaded.ImageType(), 7);
    EXPECT_EQ(reloaded.Alpha(), 1);

    cDib32 empty;
    ByteArray untouched({42});
    // An image with no bitmap cannot be saved, and the stream keeps its old contents.
    EXPECT_FALSE(empty.SaveToStream_Bitmap(untouched));
    EXPECT_EQ(untouched.bytes, std::vector<uint8_t>{42});
}

TEST(BmpWriter, FilesRoundTripAndReadInOtherTools) {
    fixtures::TempDir dir;
    const std::string source = dir.file("rose.bmp");
    ASSERT_TRUE(RunCommand("convert rose: BMP3:" + Quote(source)));
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_File(source));
    const std::string saved = dir.file("saved.bmp");
    // The save is checked both against ImageMagick's reading and against this reader.
    ASSERT_TRUE(image.SaveToFile_Bitmap(saved, false, 0, false));
    ExpectMatchesImageMagick(image, saved, 0);
    cDib32 reloaded;
    ASSERT_TRUE(reloaded.LoadPicture_File(saved));
    EXPECT_EQ(Pixels(reloaded), Pixels(image));
}

TEST(BmpWriter, OverwriteIsAskedAndAFailedSaveKeepsTheOldFile) {
    fixtures::TempDir dir;
    const std::string path = dir.file("old.bmp");
    fixtures::WriteFile(path, {'o', 'l', 'd'});
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));

    // A question that answers no refuses the overwrite, leaving the old bytes in place.
    SetOverwriteQuestion([](const std::string&, const std::string&) { return false; });
    EXPECT_FALSE(image.SaveToFile_Bitmap(path));
    EXPECT_EQ(fixtures::ReadFile(path), (std::vector<uint8_t>{'o', 'l', 'd'}));

    std::string asked;
    SetOverwriteQuestion([&](const std::string& text, const std::string& title) {
        asked = title + ": " + text;
        return true;
    });
    EXPECT_TRUE(image.SaveToFile_Bitmap(path));
    // The callback receives the question text and its title.
    EXPECT_EQ(asked, "Overwrite Confirmation: Overwrite existing file?");
    // A 2 x 2 image at 24 bits has rows of 6 bytes padded to 8, so 16 pixel bytes follow the
    // 54-byte header.
    EXPECT_EQ(fixtures::ReadFile(path).size(), 54u + 16u);
    // The question is cleared so that later saves and tests do not call this callback.
    SetOverwriteQuestion(nullptr);

    // A folder that cannot be written: the save fails, the old file stays whole, nothing is left behind.
    fixtures::WriteFile(path, {'o', 'l', 'd'});
    // With only read and search rights, nothing can be created in the folder. Root ignores these
    // rights, so the check runs only for other users.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) {
        EXPECT_FALSE(image.SaveToFile_Bitmap(path, false, 0, false));
        EXPECT_EQ(fixtures::ReadFile(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
    // Full rights are restored before the next cases, so each of them fails only for its own
    // reason.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    {
        // A write that stops short, whoever runs the test: the old file stays whole.
        fixtures::FileSizeLimit limit(20);
        // A 20-byte file size limit cuts the write short; the limit lasts until the end of the
        // block.
        EXPECT_FALSE(image.SaveToFile_Bitmap(path, false, 0, false));
    }
    EXPECT_EQ(fixtures::ReadFile(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(image.SaveToFile_Bitmap(dir.file("no/such/folder.bmp"), false, 0, false));
    EXPECT_FALSE(image.SaveToFile_Bitmap("", false, 0, false));
    // Only old.bmp remains, so no failed save left a file behind in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
