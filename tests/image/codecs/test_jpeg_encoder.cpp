// The own JPEG encoder end to end: the files it writes are checked with the
// real decoder (djpeg -strict) and re-optimised with jpegtran, which must
// reproduce them byte for byte since both build Huffman tables the same way.
#include "tests/support/JpegTestSupport.h"

#include "image/codecs/cJPGWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

using namespace fixtures;
using namespace jpegtest;

namespace {

// White fill colour handed to SaveJPG by every test except the transparency one, which varies it
// per case.
constexpr platform::COLORREF kWhite = 0xFFFFFF;

enum class Pattern { Solid, Gradient, Noise, Transparent };

// Colour of pixel (x, y) for one pattern. Gradient divides by max(width - 1, 1) so that a
// one-pixel-wide or one-pixel-high image gets 0 instead of a division by zero; at width 7, x = 6
// gives 6 * 255 / 6 = 255.
Pixel PatternPixel(Pattern pattern, int x, int y, int width, int height) {
    switch (pattern) {
    case Pattern::Solid: return Opaque(40, 160, 220);
    case Pattern::Gradient:
        return Opaque(uint8_t(x * 255 / std::max(width - 1, 1)), uint8_t(y * 255 / std::max(height - 1, 1)),
                      uint8_t((x + y) * 127 / std::max(width + height - 2, 1)));
    case Pattern::Noise: return Opaque(Noise(x, y, 0), Noise(x, y, 1), Noise(x, y, 2));
    // Alpha is 0 where x + y is a multiple of 3, otherwise 255 on odd columns and 128 on even
    // ones. Colour channels are scaled by alpha / 255, so the pixels are premultiplied: green 90
    // at alpha 128 becomes 90 * 128 / 255 = 45.
    case Pattern::Transparent: {
        // Opaque, fully transparent and half transparent quarters.
        uint8_t alpha = (x + y) % 3 == 0 ? 0 : (x % 2 ? 255 : 128);
        return {uint8_t(Noise(x, y, 0) * alpha / 255), uint8_t(90 * alpha / 255), uint8_t(200 * alpha / 255), alpha};
    }
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

// One encoder run: the name becomes the test suffix, followed by the image size, the pattern and
// the quality byte.
struct EncodeCase {
    const char* name;
    int width, height;
    Pattern pattern;
    uint8_t quality;
};

// Sizes such as 7 x 9, 17 x 8, 33 x 65 and 301 x 7 are not multiples of 8, so the encoder must
// code partial blocks. Qualities span 1 to 255, the whole accepted range; 0 is refused, as
// RefusalsLeaveTheTargetUntouched checks.
const EncodeCase kCases[] = {
    {"Solid1x1", 1, 1, Pattern::Solid, 70},
    {"Noise1x1", 1, 1, Pattern::Noise, 100},
    {"Gradient7x9", 7, 9, Pattern::Gradient, 70},
    {"Noise17x8", 17, 8, Pattern::Noise, 30},
    {"Gradient17x8", 17, 8, Pattern::Gradient, 1},
    {"Noise64x48Q100", 64, 48, Pattern::Noise, 100},
    {"Noise33x65Q255", 33, 65, Pattern::Noise, 255},
    {"Gradient200x130", 200, 130, Pattern::Gradient, 85},
    {"Transparent23x19", 23, 19, Pattern::Transparent, 70},
    {"Noise301x7Q5", 301, 7, Pattern::Noise, 5},
    {"Gradient1x40", 1, 40, Pattern::Gradient, 50},
};

class EncodeValidFile : public testing::TestWithParam<EncodeCase> {};

// Builds the image and saves it to a file. It then requires that djpeg -strict exits with 0 and
// prints nothing, that the decoded size matches the source, and that jpegtran's optimised copy
// equals the file.
TEST_P(EncodeValidFile, DecodesStrictlyAndJpegtranReproducesIt) {
    const EncodeCase& c = GetParam();
    TempDir dir;
    cDib32 image;
    ASSERT_TRUE(MakeImage(image, c.width, c.height,
                          [&](int x, int y) { return PatternPixel(c.pattern, x, y, c.width, c.height); }));
    const std::string path = dir.file("out.jpg");
    ByteArray unused;
    ASSERT_TRUE(cJPGWriter::SaveJPG(path, unused, image, c.quality, kWhite));

    CommandResult strict = RunTool("djpeg -strict -outfile /dev/null " + Quote(path));
    EXPECT_EQ(strict.exitCode, 0) << strict.err;
    // Any output at all, even a warning, fails the case.
    EXPECT_EQ(strict.out + strict.err, "");

    const Rgb decoded = DecodeWithDjpeg(path);
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);

    const std::string again = dir.file("again.jpg");
    CommandResult optimised = RunTool("jpegtran -optimize -copy none -outfile " + Quote(again) + " " + Quote(path));
    ASSERT_EQ(optimised.exitCode, 0) << optimised.err;
    EXPECT_EQ(ReadFile(again), ReadFile(path));
}

// The lambda names each instance after its case, for example
// Images/EncodeValidFile.DecodesStrictlyAndJpegtranReproducesIt/Noise17x8.
INSTANTIATE_TEST_SUITE_P(Images, EncodeValidFile, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Encodes one image at rising qualities. Each PSNR against the djpeg decode must beat the previous
// one, and the result at quality 100 must exceed 45 dB.
TEST(JpegEncoder, PsnrRisesWithQuality) {
    TempDir dir;
    cDib32 image;
    // Smooth shading with some texture, as in a photograph.
    ASSERT_TRUE(MakeImage(image, 96, 72, [](int x, int y) {
        return Opaque(uint8_t(x * 2 + Noise(x, y, 0) % 24), uint8_t(y * 3 + Noise(x, y, 1) % 24),
                      uint8_t(100 + (x ^ y) % 32));
    }));
    // Starting at 0 means the first quality only has to give a positive PSNR.
    double previous = 0;
    for (uint8_t quality : {5, 20, 40, 60, 75, 90, 100}) {
        const std::string path = dir.file("q" + std::to_string(quality) + ".jpg");
        ByteArray unused;
        ASSERT_TRUE(cJPGWriter::SaveJPG(path, unused, image, quality, kWhite));
        double psnr = Psnr(image, DecodeWithDjpeg(path));
        EXPECT_GT(psnr, previous) << "quality " << int(quality);
        previous = psnr;
    }
    EXPECT_GT(previous, 45.0);
}

struct QuantCase {
    uint8_t quality;
    std::vector<uint8_t> luminanceStart;
    std::vector<uint8_t> chrominanceStart;
};

// Reads the two quantisation segments (marker 0xDB) from files saved at several qualities and
// compares the start of each table. The first luminance entry is 27 at quality 30, 16 at 50 and 10
// at 70. At 100 and above every entry is 1, and quality 1 pushes every entry to 255.
TEST(JpegEncoder, QuantisationTablesInFileFollowQualityScaling) {
    const std::vector<uint8_t> ones(64, 1), all255(64, 255);
    // An empty expectation, as for chrominance at quality 30, makes std::equal compare nothing, so
    // only luminance is checked there.
    const QuantCase cases[] = {
        {50, {16, 12, 12, 14, 12, 10, 16, 14, 14, 14, 18, 18}, {18, 18, 18, 24, 22, 24, 48, 26, 26, 48, 100, 66}},
        {70, {10, 7, 8, 9, 8, 6, 10, 9, 8, 9, 11, 11}, {11, 11, 11, 15, 13, 15, 29, 16, 16, 29, 60, 40}},
        {30, {27, 19, 21, 24}, {}},
        {100, ones, ones},
        {101, ones, ones},
        {255, ones, ones},
        {1, all255, all255},
    };
    cDib32 image;
    ASSERT_TRUE(MakeImage(image, 9, 9, [](int x, int y) { return Opaque(uint8_t(x * 20), uint8_t(y * 20), 7); }));
    for (const QuantCase& c : cases) {
        ByteArray file;
        // An empty path makes SaveJPG fill the ByteArray instead of writing a file, as the
        // frame-header test shows.
        ASSERT_TRUE(cJPGWriter::SaveJPG("", file, image, c.quality, kWhite));
        std::vector<std::vector<uint8_t>> tables;
        for (const Segment& s : HeaderSegments(file.bytes))
            if (s.code == 0xDB) {
                // 65 bytes are one byte of precision and table id plus 64 entries. The id must be
                // 0 for the first segment and 1 for the second, so luminance is written first.
                ASSERT_EQ(s.payload.size(), 65u) << "one 8-bit table per segment";
                EXPECT_EQ(s.payload[0], tables.size());
                tables.emplace_back(s.payload.begin() + 1, s.payload.end());
            }
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_TRUE(std::equal(c.luminanceStart.begin(), c.luminanceStart.end(), tables[0].begin()))
            << "quality " << int(c.quality);
        EXPECT_TRUE(std::equal(c.chrominanceStart.begin(), c.chrominanceStart.end(), tables[1].begin()))
            << "quality " << int(c.quality);
    }
}

// Checks the fixed parts of the smallest file: the JFIF header at the start, the end-of-image
// marker 0xFF 0xD9 at the end, and the segment order APP0, two DQT, SOF0, four DHT, SOS.
TEST(JpegEncoder, OnePixelFileHasTheFixedLayout) {
    cDib32 image;
    ASSERT_TRUE(MakeImage(image, 1, 1, [](int, int) { return Opaque(1, 2, 3); }));
    ByteArray file;
    ASSERT_TRUE(cJPGWriter::SaveJPG("", file, image, 70, kWhite));
    EXPECT_EQ(file.lowerBound, 0);
    const std::vector<uint8_t>& b = file.bytes;
    ASSERT_GT(b.size(), 20u);
    const std::vector<uint8_t> start = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',
                                        0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), b.begin()));
    EXPECT_EQ(b[b.size() - 2], 0xFF);
    EXPECT_EQ(b[b.size() - 1], 0xD9);

    std::vector<Segment> segments = HeaderSegments(b);
    std::vector<uint8_t> codes;
    for (const Segment& s : segments) codes.push_back(s.code);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
    ASSERT_EQ(segments.size(), 9u);
    EXPECT_EQ(segments[3].payload,
              (std::vector<uint8_t>{0x08, 0, 1, 0, 1, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}));
    // The high nibble is the class and the low nibble the id, in the order DC table 0, AC table 0,
    // DC table 1, AC table 1.
    const uint8_t dhtClasses[] = {0x00, 0x10, 0x01, 0x11};
    for (int i = 0; i < 4; ++i) {
        const std::vector<uint8_t>& dht = segments[4 + i].payload;
        ASSERT_GE(dht.size(), 17u);
        EXPECT_EQ(dht[0], dhtClasses[i]);
        size_t symbols = 0;
        // Bytes 1 to 16 count the codes of each length from 1 to 16, so their sum is the number of
        // symbol bytes that follow.
        for (int n = 1; n <= 16; ++n) symbols += dht[n];
        EXPECT_EQ(dht.size(), 17 + symbols) << "segment length is 19 + symbols";
    }
    EXPECT_EQ(segments[8].payload, (std::vector<uint8_t>{0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00}));
}

// Saving the same image to a path and to an array must give identical bytes. When a path is given,
// the ByteArray passed in keeps its contents {9, 9} and its lowerBound 3.
TEST(JpegEncoder, FrameHeaderCarriesTrueSizeAndArrayOutputEqualsFile) {
    TempDir dir;
    cDib32 image;
    ASSERT_TRUE(MakeImage(image, 17, 8, [](int x, int y) { return Opaque(Noise(x, y, 0), 50, 60); }));
    ByteArray array;
    ASSERT_TRUE(cJPGWriter::SaveJPG("", array, image, 70, kWhite));
    const std::string path = dir.file("file.jpg");
    ByteArray untouched({9, 9}, 3);
    ASSERT_TRUE(cJPGWriter::SaveJPG(path, untouched, image, 70, kWhite));
    EXPECT_EQ(ReadFile(path), array.bytes);
    EXPECT_EQ(untouched.bytes, (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(untouched.lowerBound, 3);
    for (const Segment& s : HeaderSegments(array.bytes))
        if (s.code == 0xC0) {
            EXPECT_EQ((s.payload[1] << 8) | s.payload[2], 8);
            EXPECT_EQ((s.payload[3] << 8) | s.payload[4], 17);
        }
}

// Transparent pixels take the fill colour; partly transparent ones blend
// their premultiplied colour over it.
TEST(JpegEncoder, TransparencyIsFlattenedOverTheFillColour) {
    struct Case {
        Pixel pixel;
        platform::COLORREF fill;
        std::array<int, 3> expectedRgb;
    };
    // Pixel bytes are in blue, green, red, alpha order, as the last case shows: {30, 20, 10, 255}
    // decodes to RGB 10, 20, 30. Each channel becomes colour + fill * (255 - alpha) / 255. So red
    // 100 at alpha 128 over fill red 255 gives 100 + 127 = 227, and green 0 over white gives 127.
    const Case cases[] = {
        {{0, 0, 0, 0}, platform::RGB(255, 0, 0), {255, 0, 0}},
        {{0, 0, 0, 0}, platform::RGB(10, 200, 90), {10, 200, 90}},
        {{0, 0, 100, 128}, platform::RGB(255, 0, 0), {227, 0, 0}},
        {{0, 0, 100, 128}, platform::RGB(255, 255, 255), {227, 127, 127}},
        {{30, 20, 10, 255}, platform::RGB(255, 255, 255), {10, 20, 30}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        cDib32 image;
        ASSERT_TRUE(MakeImage(image, 16, 16, [&](int, int) { return c.pixel; }));
        const std::string path = dir.file("flat.jpg");
        ByteArray unused;
        // Quality 100 and a uniform image are expected to keep each decoded channel within 2 of
        // the computed blend.
        ASSERT_TRUE(cJPGWriter::SaveJPG(path, unused, image, 100, c.fill));
        const Rgb decoded = DecodeWithDjpeg(path);
        ASSERT_EQ(decoded.width, 16);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(decoded.At(5, 5)[channel], c.expectedRgb[channel], 2) << "channel " << channel;
    }
}

// Each refused input (no image, quality 0, or a side of 65536) must return false. It must leave
// both an existing target file and the array as they were, and create no other file in the folder.
TEST(JpegEncoder, RefusalsLeaveTheTargetUntouched) {
    TempDir dir;
    const std::string target = dir.file("keep.jpg");
    const std::vector<uint8_t> original = {'o', 'l', 'd'};
    cDib32 small, tooWide, tooHigh, empty;
    ASSERT_TRUE(MakeImage(small, 4, 4, [](int, int) { return Opaque(1, 2, 3); }));
    // 65536 is one more than the 16-bit width and height fields of the frame header can hold.
    ASSERT_TRUE(tooWide.InitializeDIB(65536, 1));
    ASSERT_TRUE(tooHigh.InitializeDIB(1, 65536));
    struct Case {
        const char* why;
        const cDib32& image;
        uint8_t quality;
    };
    const Case cases[] = {
        {"no image", empty, 70},
        {"quality 0", small, 0},
        {"wider than 65535", tooWide, 70},
        {"higher than 65535", tooHigh, 70},
    };
    for (const Case& c : cases) {
        // The target is rewritten before each case, so every case starts from the same old
        // contents.
        WriteFile(target, original);
        ByteArray array({7}, 0);
        EXPECT_FALSE(cJPGWriter::SaveJPG(target, array, c.image, c.quality, kWhite)) << c.why;
        EXPECT_EQ(ReadFile(target), original) << c.why;
        EXPECT_FALSE(cJPGWriter::SaveJPG("", array, c.image, c.quality, kWhite)) << c.why;
        EXPECT_EQ(array.bytes, std::vector<uint8_t>{7}) << c.why;
    }
    // Only the target remains, so no refused save left a temporary or partial file behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"keep.jpg"});

    // Targets that cannot be written: a missing folder, a folder, a read-only folder.
    ByteArray unused;
    EXPECT_FALSE(cJPGWriter::SaveJPG(dir.file("missing/x.jpg"), unused, small, 70, kWhite));
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(cJPGWriter::SaveJPG(dir.file("folder"), unused, small, 70, kWhite));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
    // Skipped as root, because root ignores directory permissions and could write into the
    // read-only folder.
    if (geteuid() != 0) {
        std::filesystem::create_directory(dir.file("locked"));
        WriteFile(dir.file("locked/keep.jpg"), original);
        chmod(dir.file("locked").c_str(), 0555);
        EXPECT_FALSE(cJPGWriter::SaveJPG(dir.file("locked/keep.jpg"), unused, small, 70, kWhite));
        EXPECT_EQ(ReadFile(dir.file("locked/keep.jpg")), original);
        // Write permission is given back, since files inside a read-only folder cannot be deleted.
        chmod(dir.file("locked").c_str(), 0755);
    }
}

// The old file is read-only (0444) and larger than the new one. The save must still replace it
// with exactly the bytes of the array output and leave no other entry in the folder.
TEST(JpegEncoder, SuccessfulSaveReplacesExistingFileWithoutLeftovers) {
    TempDir dir;
    const std::string target = dir.file("photo.jpg");
    WriteFile(target, std::vector<uint8_t>(5000, 0xAB));
    chmod(target.c_str(), 0444);
    cDib32 image;
    ASSERT_TRUE(MakeImage(image, 30, 20, [](int x, int y) { return Opaque(Noise(x, y, 0), Noise(x, y, 1), 9); }));
    ByteArray array;
    ASSERT_TRUE(cJPGWriter::SaveJPG("", array, image, 70, kWhite));
    ByteArray unused;
    ASSERT_TRUE(cJPGWriter::SaveJPG(target, unused, image, 70, kWhite));
    EXPECT_EQ(ReadFile(target), array.bytes);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"photo.jpg"});
}

// Noise at the finest quality codes to more bytes than the pixels hold and
// stuffs many 0xFF bytes, so the output buffer must grow past its first guess.
TEST(JpegEncoder, LargeNoisyImageGrowsTheOutputBuffer) {
    TempDir dir;
    cDib32 image;
    const int width = 1031, height = 777;
    ASSERT_TRUE(MakeImage(image, width, height,
                          [](int x, int y) { return Opaque(Noise(x, y, 0), Noise(x, y, 1), Noise(x, y, 2)); }));
    const std::string path = dir.file("noise.jpg");
    ByteArray unused;
    ASSERT_TRUE(cJPGWriter::SaveJPG(path, unused, image, 100, kWhite));
    // For 1031 x 777 the bound is 801087 * 3 / 2 = 1201630 bytes, that is 1.5 bytes per pixel.
    EXPECT_GT(std::filesystem::file_size(path), size_t(width) * height * 3 / 2);
    CommandResult strict = RunTool("djpeg -strict -outfile /dev/null " + Quote(path));
    EXPECT_EQ(strict.exitCode, 0) << strict.err;
    // Despite the grown buffer, the file must still decode strictly and stay above 40 dB against
    // the source.
    EXPECT_GT(Psnr(image, DecodeWithDjpeg(path)), 40.0);
}

} // namespace
