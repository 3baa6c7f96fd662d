/*
 * Tests the PNG reader's own decoder against libpng on ImageMagick fixtures covering every colour
 * type and depth, with GDI+ absent and zlib present or absent, then checks that with GDI+ present
 * the load matches GDI+ byte for byte. Fixtures are drawn from one source picture made lazily in a
 * temporary folder, and each is made only when a test first asks for its path. Files built with
 * PngBuilder test colour conversion, transparency keys, CRC handling and refusal of malformed
 * input through cPNGparser directly. The pixel helpers get unit tests of their own, and Libraries
 * toggles the two DLLs for one scope.
 */
#include "cDib32_Friends.h"
#include "image/cDib32.h"
#include "image/cGDIPlus.h"
#include "image/codecs/PngPixels.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/codecs/cPNGparser.h"
#include "tests/support/PngTestSupport.h"

#include "tests/support/ImageCompare.h"

#include "platform/kernel/dynlib.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;
using pngtest::PngBuilder;

class CodecsEnvironment : public ::testing::Environment {
public:
    // Registered once for the whole program, before any test, so the codecs are in place whether a
    // test runs alone or with others.
    void SetUp() override { RegisterCodecs(); }
};
// AddGlobalTestEnvironment takes ownership of the object; the pointer is kept so the call runs
// during static initialisation.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CodecsEnvironment);

// Makes GDI+ and zlib present or absent for one test.
class Libraries {
public:
    Libraries(bool gdiPlus, bool zlib) {
        platform::SetLibraryAbsentForTesting("gdiplus.dll", !gdiPlus);
        platform::SetLibraryAbsentForTesting("zlib1.dll", !zlib);
    }
    // Both libraries are marked present again, whatever their state was before the object was
    // made.
    ~Libraries() {
        platform::SetLibraryAbsentForTesting("gdiplus.dll", false);
        platform::SetLibraryAbsentForTesting("zlib1.dll", false);
    }
};

struct Fixture {
    const char* name;
    const char* convertArgs; // applied to the source picture
    // The Alpha() value a decode must report: 0 where alpha was removed, 1 where transparency
    // comes from a tRNS chunk, 2 for the grey-alpha and RGBA colour types.
    int alphaKind;
};

// Every colour type and depth, tRNS of each kind, 16 bits, interlacing, and
// the gAMA and bKGD chunks ImageMagick writes.
// clang-format off
const Fixture kFixtures[] = {
    {"g1", "-background gray50 -alpha remove -colorspace Gray -depth 1 -define png:color-type=0 -define png:bit-depth=1", 0},
    {"g2", "-background gray50 -alpha remove -colorspace Gray -depth 2 -define png:color-type=0 -define png:bit-depth=2", 0},
    {"g4", "-background gray50 -alpha remove -colorspace Gray -depth 4 -define png:color-type=0 -define png:bit-depth=4", 0},
    {"g8", "-background gray50 -alpha remove -colorspace Gray -define png:color-type=0 -define png:bit-depth=8", 0},
    {"g16", "-background gray50 -alpha remove -colorspace Gray -depth 16 -define png:color-type=0 -define png:bit-depth=16", 0},
    {"g8trns", "-channel A -threshold 50% +channel -colorspace Gray -define png:color-type=0 -define png:bit-depth=8", 1},
    {"g16trns", "-channel A -threshold 50% +channel -colorspace Gray -depth 16 -define png:color-type=0 -define png:bit-depth=16", 1},
    {"p1", "-background gray50 -alpha remove +dither -colors 2 -define png:exclude-chunk=bKGD -define png:color-type=3 -define png:bit-depth=1", 0},
    {"p2", "-background gray50 -alpha remove +dither -colors 4 -define png:exclude-chunk=bKGD -define png:color-type=3 -define png:bit-depth=2", 0},
    {"p4", "-background gray50 -alpha remove +dither -colors 16 -define png:exclude-chunk=bKGD -define png:color-type=3 -define png:bit-depth=4", 0},
    {"p8", "-background gray50 -alpha remove -colors 200 -define png:color-type=3 -define png:bit-depth=8", 0},
    {"p8trns", "-channel A -threshold 50% +channel +dither -colors 16 PNG8:", 1},
    {"p8partial", "+dither -colors 64 PNG8:", 1},
    {"rgb8", "-background gray50 -alpha remove -define png:color-type=2 -define png:bit-depth=8", 0},
    {"rgb8trns", "-channel A -threshold 50% +channel -define png:color-type=2 -define png:bit-depth=8", 1},
    {"rgb16", "-background gray50 -alpha remove -depth 16 -define png:color-type=2 -define png:bit-depth=16", 0},
    {"rgb16trns", "-channel A -threshold 50% +channel -depth 16 -define png:color-type=2 -define png:bit-depth=16", 1},
    {"ga8", "-colorspace Gray -define png:color-type=4 -define png:bit-depth=8", 2},
    {"ga16", "-colorspace Gray -depth 16 -define png:color-type=4 -define png:bit-depth=16", 2},
    {"rgba8", "-define png:color-type=6 -define png:bit-depth=8", 2},
    {"rgba16", "-depth 16 -define png:color-type=6 -define png:bit-depth=16", 2},
    {"il_rgba16", "-interlace PNG -depth 16 -define png:color-type=6 -define png:bit-depth=16", 2},
    {"il_rgb16trns", "-interlace PNG -depth 16 -define png:color-type=2 -define png:bit-depth=16", 1},
    {"il_g1trns", "-interlace PNG -colorspace Gray -depth 1 -define png:color-type=0 -define png:bit-depth=1", 1},
    {"il_p8", "+dither -colors 64 -interlace PNG PNG8:", 1},
    {"il_1x1", "-crop 1x1+5+5 +repage -interlace PNG -define png:color-type=6", 2},
    {"il_3x1", "-crop 3x1+5+5 +repage -interlace PNG -define png:color-type=6", 2},
    {"il_5x1", "-crop 5x1+5+5 +repage -background gray50 -alpha remove -interlace PNG -define png:color-type=2", 0},
    {"il_7x9", "-crop 7x9+5+5 +repage -interlace PNG -define png:color-type=6", 2},
};
// clang-format on

struct DecodeCase {
    const Fixture* fixture;
    bool zlib;
};

// One source picture with alpha per run; each fixture is made from it when a
// test first asks for it, so a test run alone makes only what it reads. The
// folder is removed when the test program ends.
const fixtures::TempDir& FixtureDir() {
    // Function-local statics: the folder and the source picture are made on the first call only,
    // and the folder lives until the program ends.
    static const fixtures::TempDir dir;
    static const bool drawn =
        fixtures::RunCommand("convert -size 37x23 -seed 3 plasma:fractal \\( -size 37x23 gradient:white-black \\) "
                             "-alpha off -compose CopyOpacity -composite " +
                             fixtures::Quote(dir.file("source.png")));
    // The flag exists so the command runs once; its value is not used.
    static_cast<void>(drawn);
    return dir;
}

std::string FixturePath(const Fixture& f) {
    const std::string path = FixtureDir().file(std::string(f.name) + ".png");
    // An existing file is reused, so each fixture is made at most once per run.
    if (!std::filesystem::exists(path)) {
        std::string args = f.convertArgs;
        // "PNG8:" prefixes the output name.
        const bool prefixed = args.size() >= 5 && args.compare(args.size() - 5, 5, "PNG8:") == 0;
        const std::string output = prefixed ? "PNG8:" + fixtures::Quote(path) : fixtures::Quote(path);
        if (prefixed) args.resize(args.size() - 5);
        fixtures::RunCommand("convert " + fixtures::Quote(FixtureDir().file("source.png")) + " " + args + " " + output);
    }
    return path;
}

// Test names show the fixture, not the bytes of the case.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.fixture->name << (c.zlib ? " with zlib" : " without zlib");
}

std::array<uint8_t, 4> PixelAt(const cDib32& image, int x, int y) {
    // Rows are stored bottom-up, so picture row y is memory row Height() − 1 − y, rows being
    // scanWidth() bytes apart; for a 1 × 2 image, y = 0 reads the second row in memory.
    const uint8_t* p = image.BitsPointer() + size_t(image.Height() - 1 - y) * image.scanWidth() + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class PngDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecodeTest, OwnDecoderMatchesLibpngFromFileAndStream) {
    const Fixture& f = *GetParam().fixture;
    const std::string path = FixturePath(f);
    const fixtures::Decoded reference = pngtest::DecodeWithLibpng(path);
    // An empty reference stops the case here rather than comparing against nothing.
    ASSERT_GT(reference.width, 0) << "libpng could not read " << path;
    // GDI+ is made absent so the load goes through the own decoder; zlib follows the parameter.
    Libraries libraries(false, GetParam().zlib);

    cDib32 fromFile;
    ASSERT_TRUE(fromFile.LoadPicture_File(path)) << f.name;
    cDib32 fromStream;
    // The same file is loaded from memory as well, so the file and stream paths must both agree
    // with libpng.
    ASSERT_TRUE(fromStream.LoadPicture_Stream(ByteArray(fixtures::ReadFile(path), 5))) << f.name;
    for (const cDib32* image : {&fromFile, &fromStream}) {
        ASSERT_EQ(image->Width(), reference.width);
        ASSERT_EQ(image->Height(), reference.height);
        EXPECT_EQ(MaxDifference(*image, reference), 0) << f.name;
        EXPECT_EQ(image->ImageType(), ImageTypes::Png);
        EXPECT_EQ(image->Alpha(), f.alphaKind) << f.name;
    }
}

std::vector<DecodeCase> AllDecodeCases() {
    std::vector<DecodeCase> cases;
    for (const Fixture& f : kFixtures)
        for (bool zlib : {true, false}) cases.push_back({&f, zlib});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PngDecodeTest, ::testing::ValuesIn(AllDecodeCases()), [](const auto& info) {
    // Test names must be identifiers; fixture names hold only letters, digits and underscores, and
    // the suffix tells the zlib case from the other.
    return std::string(info.param.fixture->name) + (info.param.zlib ? "_zlib" : "_own");
});

int MaxByteDifference(const cDib32& a, const cDib32& b) {
    int worst = 0;
    // Covers scanWidth() × Height() bytes of a, row padding included; callers assert first that b
    // has the same size.
    for (size_t i = 0; i < size_t(a.scanWidth()) * size_t(a.Height()); ++i)
        worst = std::max(worst, std::abs(a.BitsPointer()[i] - b.BitsPointer()[i]));
    return worst;
}

TEST(PngReader, GdiPlusDecodesFirstWhenPresent) {
    // Both libraries present, so the normal load is expected to take GDI+ first.
    Libraries libraries(true, true);
    for (const Fixture& f : kFixtures) {
        cDib32 direct;
        cGDIPlus bridge;
        // Loads straight through the GDI+ bridge via the test friend, giving the bytes GDI+ alone
        // produces.
        ASSERT_TRUE(cDib32Friends::LoadImage(direct, bridge, FixturePath(f), ByteArray(), 0)) << f.name;
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_File(FixturePath(f))) << f.name;
        EXPECT_EQ(image.ImageType(), ImageTypes::Png);
        ASSERT_EQ(image.Width(), direct.Width());
        ASSERT_EQ(image.Height(), direct.Height());
        // The normal load must equal the GDI+ result byte for byte while still reporting a PNG
        // type.
        EXPECT_EQ(MaxByteDifference(image, direct), 0) << f.name;
    }
}

// The reader itself on bytes: whether it took them as PNG, and the host.
struct ReadResult {
    bool recognised = false;
    std::unique_ptr<cDib32> host = std::make_unique<cDib32>();
};

// GDI+ is absent only during the call: the Libraries object restores both libraries when Read
// returns.
ReadResult Read(const Bytes& bytes, bool zlib = true) {
    Libraries libraries(false, zlib);
    ReadResult result;
    // recognised is the parser's return value; a recognised file that still fails leaves the host
    // without a handle, as the malformed cases check.
    result.recognised = cPNGparser().LoadStream(bytes, *result.host, 0);
    return result;
}

using Pixel = std::array<uint8_t, 4>; // blue, green, red, alpha (premultiplied)

TEST(PngReader, TakesOnlyDataWithTheSignature) {
    // Seven of the eight signature bytes, and then 64 zero bytes: neither is taken as PNG.
    EXPECT_FALSE(Read(Bytes{137, 80, 78, 71, 13, 10, 26}).recognised);
    EXPECT_FALSE(Read(Bytes(64, 0)).recognised);
}

TEST(PngReader, ConvertsColourTypesAndTransparency) {
    struct Case {
        const char* what;
        Bytes png;
        std::vector<Pixel> pixels; // the first row
    };
    // Expected pixels are premultiplied blue, green, red, alpha. In the RGBA case red 200, green
    // 100, blue 50 at alpha 128 become 100, 50, 25, each scaled by 128/255 and rounded down, and
    // alpha 0 clears the colour. In the 16-bit key cases the second pixel differs from the key
    // only in a low byte yet stays opaque, with the high bytes as its 8-bit samples. In the 1-bit
    // case the row byte 0x40 holds samples 0 and 1, and 1 matches the key.
    const Case cases[] = {
        {"1-bit grey, tRNS 1: white is transparent",
         PngBuilder().Header(2, 1, 1, 0).Chunk("tRNS", {0, 1}).ImageData({0, 0x40}).End().bytes(),
         {{0, 0, 0, 255}, {0, 0, 0, 0}}},
        {"2-bit palette without PLTE: opaque black",
         PngBuilder().Header(2, 1, 2, 3).ImageData({0, 0xD0}).End().bytes(),
         {{0, 0, 0, 255}, {0, 0, 0, 255}}},
        {"RGBA premultiplied, alpha 0 cleared",
         PngBuilder().Header(2, 1, 8, 6).ImageData({0, 200, 100, 50, 128, 255, 0, 0, 0}).End().bytes(),
         {{25, 50, 100, 128}, {0, 0, 0, 0}}},
        {"16-bit RGB key compares all 16 bits",
         PngBuilder()
             .Header(2, 1, 16, 2)
             .Chunk("tRNS", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC})
             .ImageData({0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x12, 0x35, 0x56, 0x78, 0x9A, 0xBC})
             .End()
             .bytes(),
         {{0, 0, 0, 0}, {0x9A, 0x56, 0x12, 255}}},
        {"16-bit grey key compares all 16 bits",
         PngBuilder()
             .Header(2, 1, 16, 0)
             .Chunk("tRNS", {0x80, 0x01})
             .ImageData({0, 0x80, 0x01, 0x80, 0x02})
             .End()
             .bytes(),
         {{0, 0, 0, 0}, {0x80, 0x80, 0x80, 255}}},
        {"grey ignores PLTE",
         PngBuilder().Header(2, 1, 2, 0).Chunk("PLTE", {9, 9, 9, 9, 9, 9}).ImageData({0, 0x30}).End().bytes(),
         {{0, 0, 0, 255}, {255, 255, 255, 255}}},
        {"PLTE of 9 bytes gives 3 entries",
         PngBuilder().Header(2, 1, 8, 3).Chunk("PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}).ImageData({0, 2, 0}).End().bytes(),
         {{9, 8, 7, 255}, {3, 2, 1, 255}}},
        {"a new header drops earlier transparency",
         PngBuilder().Header(1, 1, 8, 0).Chunk("tRNS", {0, 0}).Header(1, 1, 8, 0).ImageData({0, 0}).End().bytes(),
         {{0, 0, 0, 255}}},
        {"a new header keeps the palette but drops its transparency",
         PngBuilder()
             .Header(1, 1, 8, 3)
             .Chunk("PLTE", {1, 2, 3})
             .Chunk("tRNS", {0})
             .Header(1, 1, 8, 3)
             .ImageData({0, 0})
             .End()
             .bytes(),
         {{3, 2, 1, 255}}},
        {"a filter byte of 5 leaves the row as stored",
         PngBuilder().Header(2, 1, 8, 0).ImageData({5, 10, 20}).End().bytes(),
         {{10, 10, 10, 255}, {20, 20, 20, 255}}},
        {"two IDAT chunks around tEXt are one stream",
         [] {
             // The zlib stream of one filter-0 RGB row holding 1, 2, 3, cut after its third byte
             // so each IDAT chunk holds a part.
             const Bytes stream = PngBuilder::Compress({0, 1, 2, 3});
             return PngBuilder()
                 .Header(1, 1, 8, 2)
                 .Chunk("IDAT", Bytes(stream.begin(), stream.begin() + 3))
                 .Chunk("tEXt", {'a', 0, 'b'})
                 .Chunk("IDAT", Bytes(stream.begin() + 3, stream.end()))
                 .End()
                 .bytes();
         }(),
         {{3, 2, 1, 255}}},
    };
    // Each file is read with and without zlib, and both reads must give the same pixels.
    for (const Case& c : cases) {
        for (bool zlib : {true, false}) {
            const ReadResult result = Read(c.png, zlib);
            EXPECT_TRUE(result.recognised) << c.what;
            ASSERT_NE(result.host->Handle(), nullptr) << c.what << (zlib ? " with zlib" : " without zlib");
            for (size_t x = 0; x < c.pixels.size(); ++x)
                EXPECT_EQ(PixelAt(*result.host, int(x), 0), c.pixels[x]) << c.what << " pixel " << x;
        }
    }
}

TEST(PngReader, ChecksumsCountOnlyWithZlib) {
    // The last argument of Chunk gives tRNS a wrong CRC; its key 0 matches the only pixel, grey 0.
    const Bytes png = PngBuilder().Header(1, 1, 8, 0).Chunk("tRNS", {0, 0}, true).ImageData({0, 0}).End().bytes();
    // With zlib the damaged tRNS is ignored; without, nothing is checked.
    EXPECT_EQ(PixelAt(*Read(png, true).host, 0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*Read(png, false).host, 0, 0), (Pixel{0, 0, 0, 0}));
}

TEST(PngReader, RowsTheStreamDoesNotReachAreZero) {
    // A 1 × 2 RGB image whose data holds only the first row: filter 0, then red 10, green 20, blue
    // 30.
    const Bytes png = PngBuilder().Header(1, 2, 8, 2).ImageData({0, 10, 20, 30}).End().bytes();
    for (bool zlib : {true, false}) {
        const ReadResult result = Read(png, zlib);
        ASSERT_NE(result.host->Handle(), nullptr);
        EXPECT_EQ(PixelAt(*result.host, 0, 0), (Pixel{30, 20, 10, 255}));
        // The unreached row reads as zero samples, opaque, and the image still reports no alpha.
        EXPECT_EQ(PixelAt(*result.host, 0, 1), (Pixel{0, 0, 0, 255}));
        EXPECT_EQ(result.host->Alpha(), AlphaKinds::None);
    }
}

TEST(PngReader, RefusesMalformedFilesCleanly) {
    const Bytes rgbRow = {0, 1, 2, 3};
    struct Case {
        const char* what;
        Bytes png;
        bool zlib;
    };
    // Every file has the signature, so each must be recognised and still leave the host empty. The
    // palette case has 4 entries (12 bytes) and uses index 4; a PLTE length must be a multiple of
    // 3; the short IHDR holds 9 of its 13 bytes; and, unlike a plain row, which keeps filter 5 as
    // stored, an interlaced row with it is refused. The CRC cases run with zlib, since without it
    // no CRC is checked.
    const Case cases[] = {
        {"palette index beyond PLTE",
         PngBuilder().Header(1, 1, 8, 3).Chunk("PLTE", Bytes(12, 1)).ImageData({0, 4}).End().bytes(), false},
        {"PLTE of 10 bytes",
         PngBuilder().Header(1, 1, 8, 3).Chunk("PLTE", Bytes(10, 1)).ImageData({0, 0}).End().bytes(), false},
        {"RGB at depth 4", PngBuilder().Header(1, 1, 4, 2).ImageData({0, 0, 0}).End().bytes(), false},
        {"grey at depth 3", PngBuilder().Header(1, 1, 3, 0).ImageData({0, 0}).End().bytes(), false},
        {"palette at depth 16", PngBuilder().Header(1, 1, 16, 3).ImageData({0, 0, 0}).End().bytes(), false},
        {"interlaced row with filter 5", PngBuilder().Header(1, 1, 8, 0, 1).ImageData({5, 0}).End().bytes(), false},
        {"no IEND", PngBuilder().Header(1, 1, 8, 2).ImageData(rgbRow).bytes(), false},
        {"no IDAT", PngBuilder().Header(1, 1, 8, 2).End().bytes(), false},
        {"damaged IDAT", PngBuilder().Header(1, 1, 8, 2).Chunk("IDAT", {0x78, 0x01, 0xFF, 0xFF}).End().bytes(), true},
        {"image too large", PngBuilder().Header(65536, 1024, 8, 6).ImageData(rgbRow).End().bytes(), false},
        {"zero width", PngBuilder().Header(0, 1, 8, 2).ImageData(rgbRow).End().bytes(), false},
        {"IHDR with a bad CRC", PngBuilder().Header(1, 1, 8, 2, 0, true).ImageData(rgbRow).End().bytes(), true},
        {"IDAT with a bad CRC", PngBuilder().Header(1, 1, 8, 2).ImageData(rgbRow, true).End().bytes(), true},
        {"PLTE with a bad CRC",
         PngBuilder().Header(1, 1, 8, 3).Chunk("PLTE", {1, 2, 3}, true).ImageData({0, 0}).End().bytes(), true},
        {"short IHDR", PngBuilder().Chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8}).ImageData(rgbRow).End().bytes(), false},
        {"chunk length with the top bit set",
         [&] {
             // Offset 33 is the 8-byte signature plus the 25-byte IHDR chunk (4 length, 4 type, 13
             // data, 4 CRC), so it is the first byte of the IDAT length.
             Bytes png = PngBuilder().Header(1, 1, 8, 2).ImageData(rgbRow).End().bytes();
             png[33] |= 0x80; // the IDAT length
             return png;
         }(),
         false},
    };
    for (const Case& c : cases) {
        const ReadResult result = Read(c.png, c.zlib);
        EXPECT_TRUE(result.recognised) << c.what;
        EXPECT_EQ(result.host->Handle(), nullptr) << c.what;
    }
    // Without zlib no CRC is checked.
    const Bytes badCrcs = PngBuilder().Header(1, 1, 8, 2, 0, true).ImageData(rgbRow, true).End().bytes();
    // The same bad CRCs that are refused with zlib are passed over without it, and the image
    // loads.
    EXPECT_NE(Read(badCrcs, false).host->Handle(), nullptr);
}

TEST(PngReader, TruncatedAndCorruptedFixturesNeverCrash) {
    for (const char* name : {"rgba16", "il_p8", "p4", "g16trns"}) {
        const Fixture& f = *std::find_if(std::begin(kFixtures), std::end(kFixtures),
                                         [&](const Fixture& x) { return std::string(x.name) == name; });
        const Bytes whole = fixtures::ReadFile(FixturePath(f));
        for (bool zlib : {true, false}) {
            // Cuts every seventh byte from the end of the signature on; each of these prefixes
            // must be refused.
            for (size_t cut = 8; cut < whole.size(); cut += 7) {
                const ReadResult result = Read(Bytes(whole.begin(), whole.begin() + long(cut)), zlib);
                EXPECT_EQ(result.host->Handle(), nullptr) << name << " cut at " << cut;
            }
            for (size_t at = 8; at < whole.size(); at += 5) {
                Bytes damaged = whole;
                // Flips four bits of every fifth byte in turn; the result is ignored, the read
                // only has to return.
                damaged[at] ^= 0x5A;
                Read(damaged, zlib); // any result, but cleanly
            }
        }
    }
}

TEST(PngPixels, PaethPredictorPrefersLeftThenUp) {
    // Arguments are left, up and upper left; with p = left + up − upper left the nearest value
    // wins, ties going to left, then up. For (0, 15, 5), p = 10: left is 10 away, up and upper
    // left 5 each, so up gives 15.
    EXPECT_EQ(PngPixels::PaethPredictor(10, 10, 0), 10);
    EXPECT_EQ(PngPixels::PaethPredictor(0, 15, 5), 15);
    EXPECT_EQ(PngPixels::PaethPredictor(100, 50, 100), 50);
    EXPECT_EQ(PngPixels::PaethPredictor(10, 20, 30), 10);
}

TEST(PngPixels, InflatedSizeCountsEveryPassAndRefusesOverflow) {
    // Arguments are width, height, bit depth, colour type and interlace. A 3-pixel RGB row at
    // depth 8 is 9 bytes plus its filter byte, twice.
    EXPECT_EQ(PngPixels::CalcInflatedSize({3, 2, 8, 2, 0}), (9 + 1) * 2);
    // 3 x 1 interlaced: passes 1, 4 and 6 hold pixels; pass 2, a row of no
    // pixels, still counts its filter byte.
    EXPECT_EQ(PngPixels::CalcInflatedSize({3, 1, 8, 0, 1}), 2 + 1 + 2 + 2);
    // A width of 2^30 at 64 bits per pixel overflows, and the result is 0.
    EXPECT_EQ(PngPixels::CalcInflatedSize({0x40000000, 2, 16, 6, 0}), 0);
    // A row's bit count plus 7 must fit a signed 32-bit count.
    EXPECT_EQ(PngPixels::CalcInflatedSize({(1 << 25) - 1, 1, 16, 6, 0}), ((1 << 25) - 1) * 8 + 1);
    // 2^25 pixels of 64 bits are 2^31 bits, past the largest signed 32-bit value, so both the
    // plain and the interlaced layout give 0.
    EXPECT_EQ(PngPixels::CalcInflatedSize({1 << 25, 1, 16, 6, 0}), 0);
    EXPECT_EQ(PngPixels::CalcInflatedSize({1 << 25, 1, 16, 6, 1}), 0);
}

} // namespace
