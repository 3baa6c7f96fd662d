/*
 * Checks how the JPEG decoder honours the EXIF orientation tag. Fixture JPEGs are made with
 * ImageMagick's convert, given an EXIF segment by the test helpers, and decoded into a top-down
 * Decoded copy of the bitmap. The tests compare JpegOrientation's reading of the tag, the turned
 * picture against ImageMagick's -auto-orient, a per-pixel map of each of the eight orientations,
 * the DecodeJpegInto top-down path against the bitmap path, and the fallback to orientation 1 when
 * the tag is damaged or out of range.
 */
#include "platform/decoders/jpeg_decoder.h"

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "tests/support/ExifSegment.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace platform;

namespace {

// Four blocks of plain colours: red, green / blue, yellow.
std::vector<uint8_t> QuadrantJpeg(const fixtures::TempDir& dir) {
    // The picture is 64 by 32, four 32 by 16 blocks, so each block's centre lies a quarter of the
    // way in along each axis.
    const std::string file = dir.file("quadrants.jpg");
    EXPECT_TRUE(fixtures::RunCommand("convert -size 32x16 xc:red -size 32x16 xc:lime +append \\( -size 32x16 xc:blue "
                                     "-size 32x16 xc:yellow +append \\) -append -quality 95 " +
                                     file));
    return fixtures::ReadFile(file);
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint32_t> topDown; // 0xAARRGGBB with the fourth byte ignored
    // Masking off the top byte lets colours compare without alpha.
    uint32_t at(int x, int y) const { return topDown[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

// The DIB's rows are copied from the last in memory to the first, turning its bottom-up order into
// top-down; a failed decode gives a 0 by 0 result.
Decoded Decode(const std::vector<uint8_t>& bytes) {
    Decoded out;
    HBITMAP bitmap = DecodeJpeg(bytes);
    if (!bitmap) return out;
    DIBSECTION section{};
    GetObjectA(bitmap, sizeof section, &section);
    out.width = section.dsBm.bmWidth;
    out.height = section.dsBm.bmHeight;
    const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
    for (int y = out.height - 1; y >= 0; --y)
        out.topDown.insert(out.topDown.end(), bits + size_t(y) * size_t(out.width),
                           bits + size_t(y + 1) * size_t(out.width));
    DeleteObject(bitmap);
    return out;
}

// Each of the blue, green and red bytes may differ by at most 24, which allows for JPEG loss and a
// second decoder's rounding.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
    return true;
}

} // namespace

// Every tag value from 1 to 8 in both byte orders, II and MM, must be read back and produce the
// same block layout as ImageMagick's auto-orient.
TEST(JpegOrientationTest, TurnsAsTheTagSaysLikeASecondDecoder) {
    fixtures::TempDir dir;
    const std::vector<uint8_t> plain = QuadrantJpeg(dir);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (bool little : {true, false}) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + (little ? " II" : " MM"));
            const std::vector<uint8_t> tagged =
                fixtures::WithSegment(plain, fixtures::ExifSegment(uint16_t(orientation), little));
            EXPECT_EQ(JpegOrientation(tagged), orientation);
            const std::string file = dir.file("tagged.jpg");
            fixtures::WriteFile(file, tagged);
            const fixtures::Decoded oracle = fixtures::DecodeWithImageMagick([&] {
                EXPECT_TRUE(fixtures::RunCommand("convert " + file + " -auto-orient " + dir.file("upright.png")));
                return dir.file("upright.png");
            }());
            const Decoded mine = Decode(tagged);
            ASSERT_EQ(mine.width, oracle.width);
            ASSERT_EQ(mine.height, oracle.height);
            // The centre of each block.
            for (int y = mine.height / 4; y < mine.height; y += mine.height / 2) {
                for (int x = mine.width / 4; x < mine.width; x += mine.width / 2) {
                    const uint8_t* p = &oracle.rgba[(size_t(y) * size_t(oracle.width) + size_t(x)) * 4];
                    // The oracle holds RGBA bytes; packing them as 0xRRGGBB matches what at()
                    // returns.
                    const uint32_t expected = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                    EXPECT_TRUE(Near(mine.at(x, y), expected))
                        << x << "," << y << " " << std::hex << mine.at(x, y) << " vs " << expected;
                }
            }
        }
    }
}

// Each orientation only rearranges the stored decode, so every pixel is compared exactly, with no
// tolerance.
TEST(JpegOrientationTest, EveryPixelLandsWhereTheTagPutsIt) {
    // A size that is no multiple of anything the turn may walk the picture by.
    fixtures::TempDir dir;
    const std::string file = dir.file("plasma.jpg");
    ASSERT_TRUE(fixtures::RunCommand("convert -seed 5 -size 150x97 plasma:fractal -quality 90 " + file));
    const std::vector<uint8_t> plain = fixtures::ReadFile(file);
    const Decoded stored = Decode(plain);
    ASSERT_EQ(stored.width, 150);
    const int w = stored.width, h = stored.height;
    // The stored pixel each shown pixel comes from, by the tag's meaning.
    const std::function<uint32_t(int, int)> storedFor[] = {
        nullptr,
        [&](int x, int y) { return stored.at(x, y); },
        [&](int x, int y) { return stored.at(w - 1 - x, y); },
        [&](int x, int y) { return stored.at(w - 1 - x, h - 1 - y); },
        [&](int x, int y) { return stored.at(x, h - 1 - y); },
        [&](int x, int y) { return stored.at(y, x); },
        [&](int x, int y) { return stored.at(y, h - 1 - x); },
        [&](int x, int y) { return stored.at(w - 1 - y, h - 1 - x); },
        [&](int x, int y) { return stored.at(w - 1 - y, x); },
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const Decoded shown = Decode(fixtures::WithSegment(plain, fixtures::ExifSegment(uint16_t(orientation), true)));
        // Tags 5 to 8 swap width and height.
        const bool turned = orientation >= 5;
        ASSERT_EQ(shown.width, turned ? h : w) << orientation;
        ASSERT_EQ(shown.height, turned ? w : h) << orientation;
        int wrong = 0;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) wrong += shown.at(x, y) != storedFor[orientation](x, y);
        EXPECT_EQ(wrong, 0) << "orientation " << orientation;
    }
}

// DecodeJpegInto asks for a buffer once it knows the final size and fills it top row first; the
// result must equal the bitmap path's rows for all eight tags on an odd 61 by 37 picture.
TEST(JpegOrientationTest, TopRowFirstHoldsTheSameRowsInTurn) {
    fixtures::TempDir dir;
    const std::string file = dir.file("plasma.jpg");
    ASSERT_TRUE(fixtures::RunCommand("convert -seed 7 -size 61x37 plasma:fractal -quality 90 " + file));
    const std::vector<uint8_t> plain = fixtures::ReadFile(file);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::vector<uint8_t> tagged =
            fixtures::WithSegment(plain, fixtures::ExifSegment(uint16_t(orientation), true));
        const Decoded shown = Decode(tagged);
        std::vector<uint32_t> topDown;
        int width = 0;
        ASSERT_TRUE(DecodeJpegInto(
            tagged,
            [&](int w, int h) {
                width = w;
                topDown.assign(size_t(w) * size_t(h), 0);
                return reinterpret_cast<uint8_t*>(topDown.data());
            },
            JpegRowOrder::TopDown));
        ASSERT_EQ(width, shown.width) << orientation;
        ASSERT_EQ(topDown.size(), shown.topDown.size()) << orientation;
        EXPECT_EQ(topDown, shown.topDown) << "orientation " << orientation;
    }
}

// Each bad tag must read as 1 and leave the stored 64 by 32 size.
TEST(JpegOrientationTest, DamagedOrOutOfRangeTagsLeaveThePictureAsStored) {
    fixtures::TempDir dir;
    const std::vector<uint8_t> plain = QuadrantJpeg(dir);
    std::vector<uint8_t> truncated = fixtures::ExifSegment(6, true);
    truncated.resize(truncated.size() - 8); // the entry runs past the segment
    // Byte 3 is the low byte of the segment length, which counts itself but not the 2-byte marker,
    // so it is reset to the shortened size minus 2.
    truncated[3] = uint8_t(truncated.size() - 2);
    std::vector<uint8_t> farDirectory = fixtures::ExifSegment(6, true);
    farDirectory[14] = 0xFF; // directory offset far past the end
    const std::vector<std::vector<uint8_t>> cases = {fixtures::ExifSegment(0, true),
                                                     fixtures::ExifSegment(9, true),
                                                     fixtures::ExifSegment(0xFFFF, false),
                                                     fixtures::ExifSegment(6, true, 5),          // a fraction
                                                     fixtures::ExifSegment(6, false, 4, 2),      // two values
                                                     fixtures::ExifSegment(0xFFFFFFFA, true, 9), // -6
                                                     fixtures::ExifSegment(0x10006, false, 4),
                                                     truncated,
                                                     farDirectory,
                                                     {}};
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector<uint8_t> bytes = fixtures::WithSegment(plain, cases[i]);
        EXPECT_EQ(JpegOrientation(bytes), 1) << "case " << i;
        const Decoded decoded = Decode(bytes);
        EXPECT_EQ(decoded.width, 64) << "case " << i;
        EXPECT_EQ(decoded.height, 32) << "case " << i;
    }
    // A segment length that runs past the data ends the search.
    std::vector<uint8_t> cut = fixtures::WithSegment(plain, fixtures::ExifSegment(6, true));
    cut.resize(12);
    EXPECT_EQ(JpegOrientation(cut), 1);
}

// Types 3, 4 and 9 in both byte orders must all yield the value, and a tag of 6 stored as a
// big-endian SLONG must turn the 64 by 32 picture to 32 by 64.
TEST(JpegOrientationTest, TagIsReadFromEveryIntegerTypeInEitherByteOrder) {
    fixtures::TempDir dir;
    const std::vector<uint8_t> plain = QuadrantJpeg(dir);
    for (const uint16_t type : {3, 4, 9}) // SHORT, LONG, SLONG
        for (const bool little : {true, false})
            for (const uint32_t orientation : {2u, 6u, 8u}) {
                const auto bytes = fixtures::WithSegment(plain, fixtures::ExifSegment(orientation, little, type));
                EXPECT_EQ(JpegOrientation(bytes), int(orientation))
                    << type << (little ? " II " : " MM ") << orientation;
            }
    // Turned, not only read: a sideways photo stands upright.
    const Decoded upright = Decode(fixtures::WithSegment(plain, fixtures::ExifSegment(6, false, 9)));
    EXPECT_EQ(upright.width, 32);
    EXPECT_EQ(upright.height, 64);
}
