// The TGA writer: every output kind read back by ImageMagick and by our own
// reader, the header and footer fields, the run-length packets, the extension
// area, and saves that must fail without harming an existing file.
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/codecs/cTGAparser_Save.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace writertest;

namespace {

// The header fields these checks use, read at fixed offsets; ID length, first map entry and origin
// are skipped.
struct Header {
    uint8_t mapType, imageType;
    uint16_t mapLength;
    uint8_t entrySize;
    uint16_t width, height;
    uint8_t depth, descriptor;
};

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
// Joins two little-endian 16-bit halves, the low half first.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | uint32_t(Le16(b, at + 2)) << 16; }

Header ReadHeader(const std::vector<uint8_t>& b) {
    // Offsets: 1 map type, 2 image type, 5 map length, 7 entry size, 12 width, 14 height, 16
    // depth, 17 descriptor.
    return {b[1], b[2], Le16(b, 5), b[7], Le16(b, 12), Le16(b, 14), b[16], b[17]};
}

// An empty path sends SaveTGA's output into the ByteArray; its flags come in the order
// premultiplied, compress, reduce.
std::vector<uint8_t> Save(const cDib32& image, bool compress, bool reduce, bool premultiplied) {
    ByteArray out;
    EXPECT_TRUE(cTGAparser::SaveTGA("", out, &image, premultiplied, compress, reduce));
    return out.bytes;
}

Rgba Grey(int x, int y) {
    // Red, green and blue are always equal, which lets reduce pick 8-bit grey; (1, 1) gives 48.
    const uint8_t v = uint8_t((x * 37 + y * 11) % 256);
    return {v, v, v, 255};
}

Rgba FewColours(int x, int y) {
    static const Rgba colours[] = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {0, 0, 0}, {255, 255, 0}};
    // Five colours, each held for 3 columns, so reduce can use a colour map and RLE finds runs.
    return colours[(x / 3 + y) % 5];
}

// Column 0 is fully transparent, the others have alpha 60 + 30y, so the image has partial alpha.
Rgba PartialAlpha(int x, int y) { return {uint8_t(x * 40), uint8_t(y * 50), 90, uint8_t(x == 0 ? 0 : 60 + 30 * y)}; }

// Repeats each column of PartialAlpha three times, giving runs for RLE.
Rgba PartialAlphaRuns(int x, int y) { return PartialAlpha(x / 3, y); }

Rgba Plain(int, int) { return {30, 60, 90, 255}; }

class TgaWriter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterCodecs(); }
    fixtures::TempDir dir_;
};

// Each kind of output the options can lead to, read back exactly by ImageMagick
// and loaded again by our reader.
TEST_F(TgaWriter, OutputKindsReadBackExactly) {
    // Expected header for each option set: noise gains nothing from RLE and stays type 2, grey_rle
    // also stays type 3, too_many_colours has more colours than a map allows, and alpha keeps
    // 32-bit pixels with 8 alpha bits even when reduce is asked for.
    struct Case {
        const char* name;
        PixelFunction pixel;
        int width, height;
        bool compress, reduce;
        uint8_t imageType, depth, descriptor;
    };
    const Case cases[] = {
        {"opaque", Noise, 7, 5, false, false, 2, 24, 0},
        {"opaque_rle_noise_stays_raw", Noise, 7, 5, true, false, 2, 24, 0},
        {"plain_rle", Plain, 300, 3, true, false, 10, 24, 0},
        {"grey", Grey, 9, 4, false, true, 3, 8, 0},
        {"grey_rle", Grey, 9, 4, true, true, 3, 8, 0},
        {"mapped", FewColours, 15, 6, false, true, 1, 8, 0},
        {"mapped_rle", FewColours, 15, 6, true, true, 9, 8, 0},
        {"too_many_colours", Noise, 17, 17, false, true, 2, 24, 0},
        {"alpha_ignores_reduce", PartialAlpha, 6, 4, false, true, 2, 32, 8},
        {"alpha_rle", PartialAlphaRuns, 9, 4, true, false, 10, 32, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDib32 image;
        MakeImage(image, c.width, c.height, c.pixel);
        const std::string path = dir_.file(std::string(c.name) + ".tga");
        ASSERT_TRUE(image.SaveToFile_TGA(path, c.compress, c.reduce, false, false));
        const std::vector<uint8_t> bytes = fixtures::ReadFile(path);
        const Header h = ReadHeader(bytes);
        EXPECT_EQ(h.imageType, c.imageType);
        EXPECT_EQ(h.depth, c.depth);
        EXPECT_EQ(h.descriptor, c.descriptor);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        // The footer's first four bytes hold the extension offset; 0 means none was written.
        EXPECT_EQ(Le32(bytes, bytes.size() - 26), 0u) << "no extension area";
        EXPECT_EQ(std::string(bytes.end() - 18, bytes.end()), std::string("TRUEVISION-XFILE.\0", 18));
        ExpectStraightEqual(image, DecodeUpright(path));

        cDib32 again;
        ASSERT_TRUE(again.LoadPicture_File(path));
        ASSERT_EQ(again.Width(), c.width);
        // Alpha is compared at every pixel, colour only where alpha is 255, since the reloaded
        // image keeps colour premultiplied.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const Rgba want = StraightPixel(image, x, y);
                const Rgba got = StraightPixel(again, x, y);
                ASSERT_EQ(got.a, want.a) << x << "," << y;
                if (want.a == 255) {
                    ASSERT_EQ(got, want) << x << "," << y;
                }
            }
    }
}

TEST_F(TgaWriter, SizesAndColourMapOrder) {
    cDib32 image;
    MakeImage(image, 4, 3, Noise);
    // 18 header bytes, 4 × 3 pixels of 3 bytes, 26 footer bytes: 80, no map and no extension area.
    EXPECT_EQ(Save(image, false, false, false).size(), 18u + 4 * 3 * 3 + 26);

    // A map of the distinct colours, ascending by red, then green, then blue.
    MakeImage(image, 3, 1, [](int x, int) {
        const Rgba c[] = {{9, 1, 1}, {1, 9, 1}, {1, 1, 9}};
        return c[x];
    });
    const std::vector<uint8_t> bytes = Save(image, false, true, false);
    const Header h = ReadHeader(bytes);
    EXPECT_EQ(h.mapType, 1);
    EXPECT_EQ(h.mapLength, 3);
    EXPECT_EQ(h.entrySize, 24);
    // With no image ID the map starts at byte 18; 3 entries of 3 bytes end at 27.
    const std::vector<uint8_t> map(bytes.begin() + 18, bytes.begin() + 27);
    EXPECT_EQ(map, (std::vector<uint8_t>{9, 1, 1, 1, 9, 1, 1, 1, 9})) << "blue, green, red each";
    const std::vector<uint8_t> indexes(bytes.begin() + 27, bytes.begin() + 30);
    // Sorted by red, {9,1,1} is the last entry, so pixel 0 gets index 2 and pixel 2 index 0.
    EXPECT_EQ(indexes, (std::vector<uint8_t>{2, 1, 0}));

    // 256 colours still fit a map, 257 do not.
    for (int count : {256, 257}) {
        // Each column has a colour of its own, so a width of 256 still fits a map and 257 forces
        // true colour.
        MakeImage(image, count, 1, [](int x, int) { return Rgba{uint8_t(x), uint8_t(x >> 8), 7, 255}; });
        EXPECT_EQ(ReadHeader(Save(image, false, true, false)).imageType, count == 256 ? 1 : 2) << count;
    }
}

TEST_F(TgaWriter, PartialAlphaIsUnpremultipliedOrKeptWithExtensionArea) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(1, 1));
    const uint8_t held[4] = {64, 0, 0, 128};
    // The held pixel is B 64, alpha 128, premultiplied.
    std::copy(held, held + 4, image.BitsPointer());

    std::vector<uint8_t> bytes = Save(image, false, false, false);
    // Unpremultiplied, 64 × 255 / 128 = 127.5 → 127.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 22), (std::vector<uint8_t>{127, 0, 0, 128}));
    EXPECT_EQ(bytes.size(), 18u + 4 + 26);

    std::tm when{};
    when.tm_year = 2009 - 1900, when.tm_mon = 11, when.tm_mday = 31;
    when.tm_hour = 23, when.tm_min = 59, when.tm_sec = 58;
    // The clock fixes the extension area's timestamp; it is reset before any ASSERT can end the
    // test.
    cTGAparser::SetClock([when] { return when; });
    bytes = Save(image, false, false, true);
    cTGAparser::SetClock(nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 22), (std::vector<uint8_t>{64, 0, 0, 128}));
    // Keeping premultiplied data adds a 495-byte extension area, placed at 18 + 4 = 22.
    ASSERT_EQ(bytes.size(), 18u + 4 + 495 + 26);
    EXPECT_EQ(ReadHeader(bytes).descriptor, 8);
    const size_t area = Le32(bytes, bytes.size() - 26);
    ASSERT_EQ(area, 22u);
    EXPECT_EQ(Le16(bytes, area), 495);
    const uint16_t stamp[6] = {12, 31, 2009, 23, 59, 58};
    // Six 16-bit fields from offset 367: month (tm_mon + 1), day, year, hour, minute, second.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Le16(bytes, area + 367 + 2 * i), stamp[i]) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[area + 426])), "Dorrin cDib32 Suite");
    EXPECT_EQ(Le16(bytes, area + 467), 3);
    EXPECT_EQ(bytes[area + 469], 1);
    EXPECT_EQ(Le32(bytes, area + 470), 0xFFFFFFFFu);
    // Byte 494, the attributes type, is 4: premultiplied alpha.
    EXPECT_EQ(bytes[area + 494], 4);
}

// EncodeRLE takes the pixel bytes, width, height and bytes per pixel; a raw header is count − 1, a
// run header 0x80 | (count − 1), and no packet holds more than 128 pixels.
TEST(TgaRunLength, PacketsFollowTheRows) {
    struct Case {
        const char* name;
        std::vector<uint8_t> row;
        std::vector<uint8_t> encoded;
    };
    std::vector<uint8_t> long130(130, 5);
    std::vector<uint8_t> raw129(129);
    for (int i = 0; i < 129; ++i) raw129[i] = uint8_t(i);
    std::vector<uint8_t> raw129Encoded = {127};
    for (int i = 0; i < 128; ++i) raw129Encoded.push_back(uint8_t(i));
    raw129Encoded.push_back(0);
    // Raw 129 splits into 128 pixels (header 127) and one more raw pixel (header 0, value 128).
    raw129Encoded.push_back(128);
    const Case cases[] = {
        {"ABBC", {1, 2, 2, 3}, {0, 1, 0x81, 2, 0, 3}},
        {"run of 130", long130, {255, 5, 129, 5}},
        {"raw of 129", raw129, raw129Encoded},
        {"single", {7}, {0, 7}},
        {"ABBBCD", {1, 2, 2, 2, 3, 4}, {0, 1, 0x82, 2, 1, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cTGAparser::EncodeRLE(c.row, int32_t(c.row.size()), 1, 1), c.encoded) << c.name;
    // Two rows of two pixels: packets stop at each row's end.
    EXPECT_EQ(cTGAparser::EncodeRLE(std::vector<uint8_t>{1, 1, 1, 1}, 2, 2, 1),
              (std::vector<uint8_t>{0x81, 1, 0x81, 1}));
    // Pixels of three bytes compare whole.
    EXPECT_EQ(cTGAparser::EncodeRLE(std::vector<uint8_t>{1, 2, 3, 1, 2, 4}, 2, 1, 3),
              (std::vector<uint8_t>{1, 1, 2, 3, 1, 2, 4}));
}

// Plain is B 90, G 60, R 30; 300 pixels per row become runs of 128, 128 and 44 (header 128 + 43).
TEST_F(TgaWriter, PlainImageRunsOf128PerRow) {
    cDib32 image;
    MakeImage(image, 300, 2, Plain);
    const std::vector<uint8_t> bytes = Save(image, true, false, false);
    // Per row: 128 + 128 + 44 pixels, each a header and one 3-byte pixel.
    const std::vector<uint8_t> row = {255, 90, 60, 30, 255, 90, 60, 30, 128 + 43, 90, 60, 30};
    std::vector<uint8_t> expected = row;
    expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.end() - 26), expected);
    // Narrow images are never compressed.
    MakeImage(image, 2, 5, Plain);
    // Width 2 cannot benefit from runs, so the file stays raw type 2.
    EXPECT_EQ(ReadHeader(Save(image, true, false, false)).imageType, 2);
}

// Each bad save must fail before touching the existing file: colour above alpha is not
// premultiplied, 65536 does not fit the 16-bit width field, and the empty and null images have
// nothing to write.
TEST_F(TgaWriter, FailedSavesLeaveTheTargetAlone) {
    const std::string path = dir_.file("kept.tga");
    fixtures::WriteFile(path, {1, 2, 3});
    ByteArray out;

    cDib32 broken; // colour above its alpha: not premultiplied data
    ASSERT_TRUE(broken.InitializeDIB(2, 1));
    const uint8_t held[8] = {10, 10, 10, 255, 200, 0, 0, 100};
    std::copy(held, held + 8, broken.BitsPointer());
    EXPECT_FALSE(cTGAparser::SaveTGA(path, out, &broken, false, false, false));

    cDib32 wide;
    ASSERT_TRUE(wide.InitializeDIB(65536, 1));
    EXPECT_FALSE(cTGAparser::SaveTGA(path, out, &wide, false, false, false));
    cDib32 empty;
    EXPECT_FALSE(cTGAparser::SaveTGA(path, out, &empty, false, false, false));
    EXPECT_FALSE(cTGAparser::SaveTGA(path, out, nullptr, false, false, false));
    EXPECT_EQ(fixtures::ReadFile(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(out.bytes.empty());
    // The directory holds only kept.tga, so no temporary file is left behind.
    EXPECT_EQ(std::filesystem::directory_iterator(dir_.path())->path().filename(), "kept.tga");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);

    cDib32 image;
    // 65535 is the widest image the header allows; the stream save writes into out and creates no
    // file.
    MakeImage(image, 65535, 1, Plain);
    EXPECT_TRUE(image.SaveToStream_TGA(out));
    EXPECT_EQ(ReadHeader(out.bytes).width, 65535);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "no file for a stream save";
}

} // namespace
