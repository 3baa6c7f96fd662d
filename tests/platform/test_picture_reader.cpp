/*
 * Checks the two readers on small pictures that ImageMagick's convert writes into a temporary
 * folder. ReadOpaquePicture asks a callback for a pixel buffer once it knows the size and fills it
 * opaque, and ReadPicture returns a QImage that keeps transparency. Cases cover each format's size
 * and top-left colour, an Exif quarter turn, truncated and non-picture files, a target that gives
 * no memory, the byte limit, and Qt's process-wide allocation limit. ReadOpaque and Near wrap the
 * buffer callback and a per-channel comparison.
 */
#include "platform/pictures/picture_reader.h"

#include "platform/gdiplus/gdiplus_decode.h"
#include "platform/image_limits.h"
#include "tests/support/ExifSegment.h"
#include "tests/support/Fixtures.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A failed convert is only recorded, and the path is still returned, so the reads that follow fail
// on a missing file instead of aborting the whole test.
std::string Make(const fixtures::TempDir& dir, const std::string& name, const std::string& imageMagick) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(fixtures::RunCommand("convert " + imageMagick + " " + fixtures::Quote(path))) << name;
    return path;
}

// The opaque reading as a top-down picture of 0xAARRGGBB pixels.
struct Opaque {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // Row-major indexing in size_t, so y * width cannot overflow int on large pictures.
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The callback sizes one uint32_t per pixel, four bytes each, zero-filled, and hands back the
// vector's storage as bytes, so the reader writes straight into out.pixels.
bool ReadOpaque(const std::string& path, Opaque& out) {
    return ReadOpaquePicture(path, [&out](int width, int height) -> uint8_t* {
        out.width = width;
        out.height = height;
        out.pixels.assign(size_t(width) * size_t(height), 0);
        return reinterpret_cast<uint8_t*>(out.pixels.data());
    });
}

// Near in every channel, as JPEG's losses allow.
bool Near(uint32_t a, uint32_t b, int tolerance = 12) {
    // Shifts 0, 8, 16 and 24 cover each of the four bytes of 0xAARRGGBB, and any single byte off
    // by more than the tolerance fails.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

TEST(PictureReader, ReadsEveryFormatUprightAndLaysTransparencyOverWhite) {
    const fixtures::TempDir dir;
    struct Case {
        const char* name;
        std::string imageMagick;
        int width, height;
        uint32_t topLeft;
    };
    // In alpha.png the left half stays transparent, so the opaque read's top left is white
    // (0xFFFFFFFF); in tiny.gif only the pixel at 1,1 is blue, so the top left stays red.
    const Case cases[] = {
        {"plain.jpg", "-size 40x30 xc:red", 40, 30, 0xFFFF0000},
        {"alpha.png", "-size 20x10 xc:none -fill \"rgba(0,0,255,1)\" -draw \"rectangle 10,0 19,9\"", 20, 10,
         0xFFFFFFFF},
        {"tiny.gif", "-size 4x4 xc:red -fill blue -draw \"point 1,1\"", 4, 4, 0xFFFF0000},
        {"picture.bmp", "-size 7x5 xc:lime", 7, 5, 0xFF00FF00},
        {"picture.tif", "-size 9x6 xc:blue", 9, 6, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        const std::string path = Make(dir, c.name, c.imageMagick);
        Opaque opaque;
        ASSERT_TRUE(ReadOpaque(path, opaque)) << c.name;
        EXPECT_EQ(opaque.width, c.width) << c.name;
        EXPECT_EQ(opaque.height, c.height) << c.name;
        EXPECT_TRUE(Near(opaque.at(0, 0), c.topLeft)) << c.name << " " << std::hex << opaque.at(0, 0);
        const QImage picture = ReadPicture(path);
        EXPECT_EQ(picture.size(), QSize(c.width, c.height)) << c.name;
        EXPECT_TRUE(picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied)
            << c.name;
    }
    // Orientation 6: stored 40 x 30 with red at the bottom left, shown turned
    // a quarter clockwise, so the red stands at the top left.
    const std::string stored = Make(dir, "stored.jpg", "-size 40x30 xc:blue -fill red -draw \"rectangle 0,20 9,29\"");
    fixtures::WriteFile(dir.file("turned.jpg"),
                        fixtures::WithSegment(fixtures::ReadFile(stored), fixtures::ExifSegment(6, true)));
    Opaque turned;
    ASSERT_TRUE(ReadOpaque(dir.file("turned.jpg"), turned));
    EXPECT_EQ(turned.width, 30);
    EXPECT_EQ(turned.height, 40);
    // After the clockwise quarter turn, the stored red rectangle at x 0..9, y 20..29 of a 40 x 30
    // picture becomes the top left of a 30 x 40 one, so pixel 2,2 is red.
    EXPECT_TRUE(Near(turned.at(2, 2), 0xFFFF0000)) << std::hex << turned.at(2, 2);
    EXPECT_EQ(ReadPicture(dir.file("turned.jpg")).size(), QSize(30, 40));
    // ReadPicture keeps what is transparent.
    EXPECT_EQ(qAlpha(ReadPicture(dir.file("alpha.png")).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(ReadPicture(dir.file("alpha.png")).pixel(15, 5)), 255);
}

TEST(PictureReader, ACutOffJpegReadsAsFarAsItGoesAndWhatIsNoPictureIsRefused) {
    const fixtures::TempDir dir;
    // The plasma fill gives varied content, so half the bytes still hold scan data for some rows,
    // yet the full 300 x 200 size is expected.
    const std::string whole = Make(dir, "whole.jpg", "-size 300x200 plasma:fractal -quality 90");
    const std::vector<uint8_t> bytes = fixtures::ReadFile(whole);
    fixtures::WriteFile(dir.file("half.jpg"), {bytes.begin(), bytes.begin() + long(bytes.size() / 2)});
    EXPECT_EQ(ReadPicture(dir.file("half.jpg")).size(), QSize(300, 200));
    Opaque half;
    EXPECT_TRUE(ReadOpaque(dir.file("half.jpg"), half));

    fixtures::WriteFile(dir.file("empty.jpg"), {});
    fixtures::WriteFile(dir.file("header.jpg"), {bytes.begin(), bytes.begin() + 40});
    fixtures::WriteText(dir.file("text.jpg"), "not a picture at all");
    // missing.jpg is never written, which adds an absent file to the refused inputs.
    for (const char* name : {"empty.jpg", "header.jpg", "text.jpg", "missing.jpg"}) {
        EXPECT_TRUE(ReadPicture(dir.file(name)).isNull()) << name;
        Opaque refused;
        EXPECT_FALSE(ReadOpaque(dir.file(name), refused)) << name;
    }
}

TEST(PictureReader, APictureBeyondTheImageLimitIsRefusedAndATargetWithoutMemoryGivesUp) {
    const fixtures::TempDir dir;
    const std::string jpeg = Make(dir, "a.jpg", "-size 100x100 xc:red");
    const std::string png = Make(dir, "a.png", "-size 100x100 xc:red");
    for (const std::string& path : {jpeg, png})
        EXPECT_FALSE(ReadOpaquePicture(path, [](int, int) -> uint8_t* { return nullptr; })) << path;
    // 100 * 99 * 4 = 39600 bytes is one row short of the 40000 a 100 x 100 picture needs at four
    // bytes per pixel, so both are refused. Setting 0 afterwards lets the PNG read again.
    SetMaxImageBytesForTesting(100 * 99 * 4);
    for (const std::string& path : {jpeg, png}) EXPECT_TRUE(ReadPicture(path).isNull()) << path;
    SetMaxImageBytesForTesting(0);
    EXPECT_FALSE(ReadPicture(png).isNull());
}

// Qt's allocation limit binds every reader of the process: a decode sets it
// for its own file and must leave it as it found it.
TEST(PictureReader, NoDecodeLeavesQtsAllocationLimitChanged) {
    const fixtures::TempDir dir;
    // Saved here and restored at the end, so the odd value set below does not reach later tests.
    const int before = QImageReader::allocationLimit();
    for (const char* name : {"a.gif", "a.bmp", "a.ico", "a.jpg", "a.png"}) {
        const std::string path = Make(dir, name, "-size 16x16 xc:red");
        // Qt counts this limit in megabytes, so 321 still lets 16 x 16 pictures decode; it serves
        // as a marker that each decode path must leave untouched.
        QImageReader::setAllocationLimit(321);
        EXPECT_FALSE(ReadPicture(path).isNull()) << name;
        EXPECT_FALSE(DecodeGdiplusPicture(QByteArray::fromStdString(fixtures::ReadText(path))).isNull()) << name;
        EXPECT_EQ(QImageReader::allocationLimit(), 321) << name;
    }
    QImageReader::setAllocationLimit(before);
}

} // namespace
