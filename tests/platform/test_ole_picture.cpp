// The picture loader against ImageMagick's (and icotool's) own files and
// decodings: every picture is drawn through Render into a 32-bit DIB section
// and compared pixel by pixel with the oracle's decoding of the same file.
#include "platform/decoders/bmp_decoder.h"
#include "platform/decoders/jpeg_decoder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icons.h"
#include "platform/little_endian.h"
#include "platform/ole/ole_picture.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

using Bytes = std::vector<uint8_t>;

// The image layer's conversion back to pixels (twips of 15 a pixel).
int32_t HimetricToPixels(int32_t himetric) { return int32_t(std::nearbyint(double(himetric) * 1440 / 2540 / 15)); }

// Every picture test starts from source.png; its pixels are judged against ImageMagick's own
// decoding of the same file through Oracle.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // +repage drops the page offset the crop leaves, so later conversions see a plain 37 x 21
        // canvas; at 24 bits a row of 111 bytes must be padded to 112 in BMP files.
        Run("convert rose: -crop 37x21+12+9 +repage " + Path("source.png")); // many colours, odd width
    }

    std::string Path(const std::string& name) const { return dir_.file(name); }

    // Inside a helper, ASSERT_TRUE only returns from Run, so a failed command marks the test
    // failed while the caller carries on.
    static void Run(const std::string& command) { ASSERT_TRUE(fixtures::RunCommand(command)) << command; }

    // The oracle's pixels, top row first: "rgb" or "rgba".
    Bytes Oracle(const std::string& file, const std::string& format) {
        // -depth 8 gives one byte per sample and the raw format has no header, so the output is
        // exactly width x height x channels bytes, which callers check.
        const std::string out = Path("oracle.raw");
        // The name is single-quoted for the shell because frame selectors such as "[0]" hold
        // brackets the shell would treat as a pattern.
        Run("convert '" + file + "' +repage -depth 8 " + format + ":" + out);
        return fixtures::ReadFile(out);
    }

    // The drawing's size in pixels and its pixels as four bytes each, blue first.
    struct Drawn {
        int32_t width = 0, height = 0;
        Bytes bgra; // top row first
    };

    // Draws the picture upright at its own size over a background of 0x5A bytes.
    static Drawn Draw(const Picture& picture) {
        // Width and Height are in HIMETRIC; converting back with the image layer's rounding gives
        // the pixel size the picture was made from.
        Drawn drawn{HimetricToPixels(picture.Width()), HimetricToPixels(picture.Height()), {}};
        BITMAPINFO info{};
        info.bmiHeader.biWidth = drawn.width;
        // A negative height makes the DIB section top-down, so bits begins with the top row, the
        // same order as the oracle's output.
        info.bmiHeader.biHeight = -drawn.height;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_NE(target, nullptr);
        const size_t size = size_t(drawn.width) * size_t(drawn.height) * 4;
        // Pixels the picture leaves alone keep 0x5A in all four bytes, which the icon test uses to
        // tell masked pixels from painted ones.
        std::memset(bits, 0x5A, size);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, target);
        // The source rectangle starts at y = Height and runs -Height, the flipped range that gives
        // the upright drawing, and covers the whole picture.
        EXPECT_TRUE(picture.Render(dc, 0, 0, drawn.width, drawn.height, 0, picture.Height(), picture.Width(),
                                   -picture.Height()));
        // The pixels are copied out before the bitmap is deleted, since bits points into the DIB
        // section.
        drawn.bgra.assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + size);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(target);
        return drawn;
    }

    // Loads the file and compares the drawing with the oracle's RGB decoding.
    // `frame` picks the oracle's image ("[0]" for the first of several).
    int MaxDifference(const std::string& file, const std::string& frame = "") {
        // A null picture returns 999, larger than any byte difference, so the caller's comparison
        // fails as well.
        PicturePtr picture = OleLoadPicture(fixtures::ReadFile(file));
        EXPECT_NE(picture, nullptr) << file;
        if (!picture) return 999;
        EXPECT_EQ(picture->Type(), PICTYPE_BITMAP);
        const Drawn drawn = Draw(*picture);
        // frame goes only to the oracle; the loader always gets the whole file.
        const Bytes rgb = Oracle(file + frame, "rgb");
        EXPECT_EQ(rgb.size(), size_t(drawn.width) * size_t(drawn.height) * 3) << file;
        if (rgb.size() != size_t(drawn.width) * size_t(drawn.height) * 3) return 999;
        int worst = 0;
        // Channel c of the oracle's RGB is compared with byte 2 - c of the BGRA drawing: red with
        // byte 2, green 1, blue 0. The largest absolute difference is returned, 0 for an exact
        // match.
        for (size_t i = 0; i < rgb.size() / 3; ++i) {
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(drawn.bgra[i * 4 + size_t(2 - c)]) - rgb[i * 3 + size_t(c)]));
            EXPECT_EQ(drawn.bgra[i * 4 + 3], 0) << "drawing clears the fourth byte";
        }
        return worst;
    }

    fixtures::TempDir dir_;
};

// Rewrites a file with a 124-byte header into one with a plain 40-byte header,
// keeping its bit-field masks after the header or dropping them (and the
// compression) when the data are the default 5-5-5 layout.
Bytes WithInfoHeader(const Bytes& v5, bool keepMasks) {
    // Offsets follow the BMP file layout: 10 is the pixel data offset, 14 the header size, 30 the
    // compression. The first 14 + 40 bytes keep the file header and the leading 40 bytes of the
    // large header.
    const size_t dataOffset = platform::LoadLE32(&v5[10]);
    Bytes out(v5.begin(), v5.begin() + 14 + 40);
    platform::StoreLE32(&out[14], 40);
    // The masks lie at bytes 40 to 51 of the 124-byte header, so they are copied to follow the
    // 40-byte one; without them the compression becomes BI_RGB, which 16-bit data reads as 5-5-5.
    if (keepMasks) out.insert(out.end(), v5.begin() + 14 + 40, v5.begin() + 14 + 52);
    else platform::StoreLE32(&out[30], BI_RGB);
    // The pixel data offset and then the file size at byte 2 are rewritten for the shorter file,
    // so a reader trusting either field still finds the pixels.
    platform::StoreLE32(&out[10], uint32_t(out.size()));
    out.insert(out.end(), v5.begin() + ptrdiff_t(dataOffset), v5.end());
    platform::StoreLE32(&out[2], uint32_t(out.size()));
    return out;
}

// Stores the rows of an uncompressed file top row first, with a negative height.
Bytes TopDown(const Bytes& bottomUp) {
    Bytes out = bottomUp;
    const int32_t width = int32_t(platform::LoadLE32(&out[18])), height = int32_t(platform::LoadLE32(&out[22]));
    const uint16_t bits = platform::LoadLE16(&out[28]);
    // A row is the bit width rounded up to whole 32-bit words: 37 pixels at 24 bits is 888 bits,
    // rounded to 896, 112 bytes.
    const size_t row = ((size_t(bits) * size_t(width) + 31) / 32) * 4, offset = platform::LoadLE32(&out[10]);
    // Rows are read from the untouched input, so output row y gets input row height - 1 - y
    // without overwriting rows still to be moved.
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + ptrdiff_t(offset + row * size_t(height - 1 - y)), row,
                    out.begin() + ptrdiff_t(offset + row * size_t(y)));
    // The negative height marks top-down storage; the cast stores its two's complement.
    platform::StoreLE32(&out[22], uint32_t(-height));
    return out;
}

// Each case converts source.png, optionally rewrites the header, confirms the header size, bit
// depth and compression really in the file, and demands an exact match with ImageMagick's
// decoding.
TEST_F(PictureTest, BmpOfEveryDepthAndCompressionMatchesImageMagick) {
    struct Case {
        const char* name;
        const char* options; // ImageMagick options and output format
        uint32_t headerSize, bits, compression;
        int rewrite; // 0 none, 1 40-byte header with masks, 2 40-byte header plain 5-5-5, 3 top-down
    };
    // The 32-bit cases give alpha a ramp across each row with -fx i/w; MaxDifference compares only
    // red, green and blue and demands 0 in the fourth byte.
    const Case cases[] = {
        {"1bit", "-colors 2 -type palette BMP3", 40, 1, BI_RGB, 0},
        {"4bit", "-colors 16 -type palette BMP3", 40, 4, BI_RGB, 0},
        {"8bit", "-colors 200 -type palette -compress None BMP3", 40, 8, BI_RGB, 0},
        {"rle8", "-colors 200 -type palette -compress RLE BMP3", 40, 8, BI_RLE8, 0},
        {"565v5", "-define bmp:subtype=RGB565 BMP", 124, 16, BI_BITFIELDS, 0},
        {"565masks", "-define bmp:subtype=RGB565 BMP", 40, 16, BI_BITFIELDS, 1},
        {"555plain", "-define bmp:subtype=RGB555 BMP", 40, 16, BI_RGB, 2},
        {"24bit", "BMP3", 40, 24, BI_RGB, 0},
        {"24topdown", "BMP3", 40, 24, BI_RGB, 3},
        {"32bit", "-alpha set -channel A -fx i/w +channel -define bmp3:alpha=true BMP3", 40, 32, BI_RGB, 0},
        {"32v5", "-alpha set -channel A -fx i/w +channel BMP", 124, 32, BI_BITFIELDS, 0},
        {"32masks", "-alpha set -channel A -fx i/w +channel BMP", 40, 32, BI_BITFIELDS, 1},
        {"os2_4bit", "-colors 16 -type palette BMP2", 12, 4, BI_RGB, 0},
        {"os2_8bit", "-colors 200 BMP2", 12, 8, BI_RGB, 0},
        {"os2_24bit", "BMP2", 12, 24, BI_RGB, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Path(std::string(c.name) + ".bmp");
        Run("convert " + Path("source.png") + " " + c.options + ":" + file);
        // The rewrite happens before the header checks, so they judge the file the loader will
        // read.
        if (c.rewrite != 0) {
            const Bytes original = fixtures::ReadFile(file);
            fixtures::WriteFile(file, c.rewrite == 3 ? TopDown(original) : WithInfoHeader(original, c.rewrite == 1));
        }
        const Bytes bytes = fixtures::ReadFile(file);
        // A 12-byte header stores width and height in 16 bits, so the bit count sits at byte 24
        // instead of 28 and there is no compression field.
        ASSERT_EQ(platform::LoadLE32(&bytes[14]), c.headerSize);
        const size_t bitsAt = c.headerSize == 12 ? 24 : 28;
        ASSERT_EQ(bytes[bitsAt], c.bits);
        if (c.headerSize != 12) {
            ASSERT_EQ(platform::LoadLE32(&bytes[30]), c.compression);
        }
        EXPECT_EQ(MaxDifference(file), 0);
    }
}

// ImageMagick writes no 4-bit run-length data: a hand-made 5 x 3 picture with
// runs, a literal, a run past the row's end (clipped) and a delta.
TEST_F(PictureTest, Rle4RunsLiteralsAndDeltas) {
    const uint8_t rle[] = {
        0x05, 0x12, 0x00, 0x00,             // bottom row: 1 2 1 2 1
        0x00, 0x03, 0x34, 0x50, 0x07, 0x66, // literal 3 4 5, then a run of 7 sixes clipped at the edge
        0x00, 0x00,                         // end of the middle row
        0x00, 0x02, 0x02, 0x00,             // top row: skip two pixels
        0x03, 0x77, 0x00, 0x01,             // 7 7 7, end of bitmap
    };
    // 14 + 40 header bytes plus a 16-entry colour table of 4 bytes each; the pixel data offset is
    // that size because the runs are appended right after.
    Bytes file(14 + 40 + 16 * 4, 0);
    file[0] = 'B';
    file[1] = 'M';
    platform::StoreLE32(&file[10], uint32_t(file.size()));
    platform::StoreLE32(&file[14], 40);
    platform::StoreLE32(&file[18], 5);
    platform::StoreLE32(&file[22], 3);
    file[26] = 1;
    file[28] = 4;
    platform::StoreLE32(&file[30], BI_RLE4);
    // Each entry's blue byte is 16 x its index, so the decoded blue byte reveals which index a
    // pixel got.
    for (uint8_t i = 0; i < 16; ++i) file[54 + i * 4] = uint8_t(i * 16); // blue = 16 x index
    file.insert(file.end(), std::begin(rle), std::end(rle));
    // DecodeBmpFile is called directly, so image->bits is read without drawing; its rows are
    // bottom row first with 4 bytes a pixel, blue in byte 0.
    const auto image = DecodeBmpFile(file);
    ASSERT_TRUE(image);
    // The two pixels skipped by the delta keep index 0, so they read as blue 0 in the top row.
    const int expected[3][5] = {{1, 2, 1, 2, 1}, {3, 4, 5, 6, 6}, {0, 0, 7, 7, 7}}; // bottom row first
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(image->bits[size_t(y * 5 + x) * 4], expected[y][x] * 16) << x << "," << y;
}

TEST_F(PictureTest, JpegKindsMatchImageMagickWithinIdctTolerance) {
    // Both decode through libjpeg-turbo here and agree exactly (CMYK too);
    // one level allows for another IDCT or for rounding the ink product.
    constexpr int kTolerance = 1;
    // The cases cover baseline, progressive, single-channel grey and four-channel CMYK JPEG files.
    const std::pair<const char*, const char*> cases[] = {
        {"baseline", "-quality 90"},
        {"progressive", "-quality 90 -interlace Plane"},
        {"gray", "-colorspace Gray -quality 90"},
        {"cmyk", "-colorspace CMYK -quality 95"},
    };
    for (const auto& [name, options] : cases) {
        SCOPED_TRACE(name);
        const std::string file = Path(std::string(name) + ".jpg");
        Run("convert " + Path("source.png") + " " + options + " " + file);
        EXPECT_LE(MaxDifference(file), kTolerance);
    }
    // The checks fit a product over 255: 128 x 128 / 255 is 64.25, giving 64; 0 with 255 gives 0
    // and 255 with 255 gives 255.
    EXPECT_EQ(CmykChannelToRgb(255, 255), 255);
    EXPECT_EQ(CmykChannelToRgb(0, 255), 0);
    EXPECT_EQ(CmykChannelToRgb(128, 128), 64);
}

// The GIF reader of the image layer reads the palette indexes straight from
// the bitmap's bits: a GIF whose colour table is a grey ramp shows its
// indexes as grey levels, so the oracle's decoding gives the exact indexes.
TEST_F(PictureTest, GifFirstImageHoldsExactPaletteIndexes) {
    struct Case {
        const char* name;
        const char* make; // ImageMagick command producing the GIF (first frame = `source` reduced)
        // colours is the table size the loader sees: -colors 200 yields a 256-entry table. Even
        // the offset case, on an 80 x 60 canvas, expects its first image's 37 x 21.
        int colours, width, height;
    } const cases[] = {
        {"two", "convert SRC -colors 2 OUT", 2, 37, 21},
        {"sixteen", "convert SRC -colors 16 OUT", 16, 37, 21},
        {"many", "convert SRC -colors 200 OUT", 256, 37, 21},
        {"interlaced", "convert SRC -colors 64 -interlace GIF OUT", 64, 37, 21},
        {"frames", "convert SRC -colors 32 \\( -size 50x40 xc:blue \\) -delay 10 OUT", 32, 37, 21},
        {"offset", "convert SRC -colors 8 -repage 80x60+9+7 OUT", 8, 37, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string command = c.make;
        command.replace(command.find("SRC"), 3, Path("source.png"));
        command.replace(command.find("OUT"), 3, Path("made.gif"));
        Run(command);
        Bytes gif = fixtures::ReadFile(Path("made.gif"));
        // Byte 10 is the screen descriptor's packed field: the top bit flags a global colour table
        // and the low three bits n give 2 << n entries, for example 256 when n is 7.
        ASSERT_TRUE(gif[10] & 0x80) << "global colour table";
        const int tableSize = 2 << (gif[10] & 7);
        // The table begins at byte 13, after the header, and entry i gets the grey level i in all
        // three bytes.
        for (int i = 0; i < tableSize; ++i) std::fill_n(gif.begin() + 13 + 3 * i, 3, uint8_t(i));
        const std::string ramp = Path(std::string(c.name) + ".gif");
        fixtures::WriteFile(ramp, gif);

        PicturePtr picture = OleLoadPicture(gif);
        ASSERT_NE(picture, nullptr);
        BITMAP bitmap{};
        ASSERT_NE(GetObjectA(picture->Handle(), sizeof bitmap, &bitmap), 0);
        EXPECT_EQ(bitmap.bmWidth, c.width);
        EXPECT_EQ(bitmap.bmHeight, c.height);
        const int bits = bitmap.bmBitsPixel;
        // Depth follows the table size: up to 2 entries gives 1 bit, up to 16 gives 4, otherwise
        // 8.
        EXPECT_EQ(bits, c.colours <= 2 ? 1 : c.colours <= 16 ? 4 : 8);
        ASSERT_NE(bitmap.bmBits, nullptr);
        // Stride is rounded up to a 32-bit word: 37 pixels at 4 bits is 148 bits, rounded to 160,
        // 20 bytes.
        EXPECT_EQ(bitmap.bmWidthBytes, ((bits * c.width + 31) / 32) * 4);

        // Decoding the grey ramp as gray gives each pixel's palette index as one byte, top row
        // first.
        const Bytes grey = Oracle(ramp + "[0]", "gray");
        ASSERT_EQ(grey.size(), size_t(c.width * c.height));
        const auto* rows = static_cast<const uint8_t*>(bitmap.bmBits);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* row = rows + size_t(c.height - 1 - y) * size_t(bitmap.bmWidthBytes); // bottom-up
                // Pixel x starts at bit x * bits counted from the high end of its byte: at 4 bits,
                // x = 3 is the low nibble of byte 1, shift 8 - 4 - 4 = 0; at 8 bits the shift is
                // always 0.
                const int index = (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1);
                ASSERT_EQ(index, grey[size_t(y * c.width + x)]) << x << "," << y;
            }
        // The same first frame is then drawn through its palette and compared in colour with the
        // oracle.
        EXPECT_EQ(MaxDifference(ramp, "[0]"), 0) << "drawn through the palette";
    }
}

// Icons draw only where their AND mask is clear; the source has only fully
// opaque and fully transparent pixels, so every writer's mask agrees.
TEST_F(PictureTest, IconEntriesDrawThroughTheirMask) {
    Run("convert -size 32x32 xc:none -fill '#D02030' -draw 'rectangle 3,4 25,20' -fill '#2040F0' -draw "
        "'circle 16,16 16,26' -channel A -threshold 50% +channel " +
        Path("opaque32.png"));
    // Resizing brings back partial alpha along edges, so the threshold is applied again to keep
    // every pixel fully opaque or fully transparent.
    Run("convert " + Path("opaque32.png") + " -resize 16x16 -channel A -threshold 50% +channel " + Path("small16.png"));
    for (int depth : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(depth);
        const std::string file = Path("icon" + std::to_string(depth) + ".ico");
        // icotool writes the 16-pixel entry and then the 32-pixel one at the given depth, so the
        // oracle's "[1]" selects the 32 x 32 entry the loader must pick.
        Run("icotool -c -b " + std::to_string(depth) + " -o " + file + " " + Path("small16.png") + " " +
            Path("opaque32.png"));
        PicturePtr picture = OleLoadPicture(fixtures::ReadFile(file));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Type(), PICTYPE_ICON);
        const Drawn drawn = Draw(*picture);
        ASSERT_EQ(drawn.width, 32) << "the entry nearest 32 x 32";
        const Bytes rgba = Oracle(file + "[1]", "rgba");
        ASSERT_EQ(rgba.size(), size_t(32 * 32 * 4));
        int painted = 0;
        for (size_t i = 0; i < 32 * 32; ++i) {
            const uint8_t* ours = &drawn.bgra[i * 4];
            const uint8_t* theirs = &rgba[i * 4];
            // Where the oracle's alpha is 0 the fourth byte must still be the 0x5A background;
            // painted pixels have it cleared to 0, and colour is compared only at 24 and 32 bits,
            // whose colours are stored without a palette.
            if (theirs[3] == 0) {
                EXPECT_EQ(ours[3], 0x5A) << "a masked pixel leaves the background, pixel " << i;
                continue;
            }
            ++painted;
            EXPECT_EQ(ours[3], 0);
            if (depth >= 24) {
                EXPECT_TRUE(ours[0] == theirs[2] && ours[1] == theirs[1] && ours[2] == theirs[0]) << i;
            }
        }
        // More than 100 painted pixels shows the mask did not hide the whole image.
        EXPECT_GT(painted, 100);

        ICONINFO info;
        // GetIconInfo hands back colour and mask bitmaps that the caller deletes; both deletions
        // must succeed.
        ASSERT_TRUE(GetIconInfo(static_cast<HICON>(picture->Handle()), &info));
        BITMAP colour{};
        EXPECT_NE(GetObjectA(info.hbmColor, sizeof colour, &colour), 0);
        EXPECT_EQ(colour.bmWidth, 32);
        EXPECT_TRUE(DeleteObject(info.hbmColor));
        EXPECT_TRUE(DeleteObject(info.hbmMask));
    }
}

TEST_F(PictureTest, RefusedFormatsAndMetafilesGiveNull) {
    // PNG, TIFF, TGA and PCX files are refused although ImageMagick writes them; so are headers
    // built for the three metafile kinds, an empty buffer and the two-byte BMP signature alone.
    for (const char* format : {"png", "tiff", "tga", "pcx"}) {
        const std::string file = Path(std::string("x.") + format);
        Run("convert " + Path("source.png") + " " + file);
        EXPECT_EQ(OleLoadPicture(fixtures::ReadFile(file)), nullptr) << format;
    }
    Bytes placeable = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0};
    placeable.resize(64, 0);
    Bytes standard = {1, 0, 9, 0, 0, 3};
    standard.resize(64, 0);
    Bytes enhanced(88, 0);
    enhanced[0] = 1;
    std::memcpy(&enhanced[40], " EMF", 4);
    for (const Bytes& metafile : {placeable, standard, enhanced}) EXPECT_EQ(OleLoadPicture(metafile), nullptr);
    EXPECT_EQ(OleLoadPicture(Bytes{}), nullptr);
    EXPECT_EQ(OleLoadPicture(Bytes{'B', 'M'}), nullptr);
}

// Each damaged file must be refused or load as a picture with positive width and height that can
// be drawn; the 4000 x 4000 case has exactly 16,000,000 pixels and is still drawn.
TEST_F(PictureTest, HostileHeadersGiveNullOrASanePicture) {
    Run("convert " + Path("source.png") + " BMP3:" + Path("good.bmp"));
    Run("convert " + Path("source.png") + " -colors 200 -type palette -compress RLE BMP3:" + Path("rle.bmp"));
    Run("convert " + Path("source.png") + " -quality 80 " + Path("good.jpg"));
    Run("convert " + Path("source.png") + " -colors 40 " + Path("good.gif"));
    Run("icotool -c -b 8 -o " + Path("good.ico") + " " + Path("source.png"));
    const Bytes bmp = fixtures::ReadFile(Path("good.bmp")), rle = fixtures::ReadFile(Path("rle.bmp"));
    // patched takes the bytes by value, so each call returns a changed copy and nesting two calls
    // changes two fields.
    auto patched = [](Bytes bytes, size_t at, uint32_t value) {
        platform::StoreLE32(&bytes[at], value);
        return bytes;
    };
    // In these BMP files byte 18 holds the width, 22 the height, 10 the pixel offset, 14 the
    // header size and 46 the colours used.
    std::vector<Bytes> files = {
        patched(bmp, 18, 0x7FFFFFFF),                                // huge width
        patched(patched(bmp, 18, 60000), 22, 60000),                 // beyond the DIB size limit
        patched(bmp, 22, 0x80000000),                                // most negative height
        patched(bmp, 10, 0xFFFFFFF0),                                // pixel offset past the end
        patched(bmp, 14, 0xFFFFFFFF),                                // header size
        patched(bmp, 46, 0xFFFFFFFF),                                // colours used
        patched(rle, 46, 3),                                         // indexes past a short colour table
        patched(patched(rle, 18, 4000), 22, 4000),                   // runs end long before the rows
        Bytes(rle.begin(), rle.begin() + ptrdiff_t(rle.size() / 2)), // truncated runs
    };
    Bytes longRuns = rle;
    // From the pixel offset, every second byte is set to 255, so each run claims far more than a
    // 37-pixel row.
    for (size_t i = platform::LoadLE32(&rle[10]); i + 1 < longRuns.size(); i += 2)
        longRuns[i] = 0xFF; // every run past the row
    files.push_back(longRuns);
    for (const char* name : {"good.bmp", "good.jpg", "good.gif", "good.ico"}) {
        const Bytes whole = fixtures::ReadFile(Path(name));
        // Five cuts per format: 3, 10 and 30 bytes, half the file, and all but the last 3; min
        // keeps a cut from passing the end of a short file.
        for (size_t cut : {size_t(3), size_t(10), size_t(30), whole.size() / 2, whole.size() - 3})
            files.emplace_back(whole.begin(), whole.begin() + ptrdiff_t(std::min(cut, whole.size())));
        Bytes flipped = whole; // damage every 7th byte past the signature
        for (size_t i = 12; i < flipped.size(); i += 7) flipped[i] ^= 0xA5;
        files.push_back(flipped);
    }
    Bytes ico = fixtures::ReadFile(Path("good.ico"));
    // Directory entry 0 begins at byte 6; its byte count is at 6 + 8 and its data offset at 6 +
    // 12.
    files.push_back(patched(ico, 6 + 12, 0xFFFFFF00)); // entry offset past the end
    files.push_back(patched(ico, 6 + 8, 0x7FFFFFFF));  // entry size past the end
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        PicturePtr picture = OleLoadPicture(files[i]);
        if (!picture) continue;
        const int32_t width = HimetricToPixels(picture->Width()), height = HimetricToPixels(picture->Height());
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
        if (int64_t(width) * height <= 16'000'000) Draw(*picture);
    }
    // Beyond loading or refusing without harm, three outcomes are fixed: the huge width and the
    // 60000 x 60000 header are refused, while the RLE image whose runs end before its 4000 rows
    // loads.
    EXPECT_EQ(OleLoadPicture(files[0]), nullptr);
    EXPECT_EQ(OleLoadPicture(files[1]), nullptr);
    EXPECT_NE(OleLoadPicture(files[7]), nullptr) << "a run-length image may end early";
}

TEST_F(PictureTest, IconEntryWithHugeStatedSizeDoesNotHideAGoodOne) {
    Run("icotool -c -b 8 -o " + Path("good.ico") + " " + Path("source.png"));
    const Bytes good = fixtures::ReadFile(Path("good.ico"));
    ASSERT_EQ(good[4], 1);
    // data is the single entry's image, from its offset at directory byte 18 to the end of the
    // file.
    const Bytes data(good.begin() + ptrdiff_t(platform::LoadLE32(&good[18])), good.end());
    // Two entries: a bitmap header claiming 0x7FFFFFFF x 0x3FFFFFFF pixels, then the good entry.
    Bytes ico = {0, 0, 1, 0, 2, 0};
    // The good record is copied and pointed at 6 + 32, just past the new two-record directory; the
    // hostile record claims 40 bytes placed after the good data.
    Bytes hostile(16, 0), goodEntry(good.begin() + 6, good.begin() + 22);
    platform::StoreLE32(&goodEntry[12], 6 + 32);
    platform::StoreLE32(&hostile[8], 40);
    platform::StoreLE32(&hostile[12], uint32_t(6 + 32 + data.size()));
    ico.insert(ico.end(), hostile.begin(), hostile.end());
    ico.insert(ico.end(), goodEntry.begin(), goodEntry.end());
    ico.insert(ico.end(), data.begin(), data.end());
    // The loader must pass over this entry and still return the 37 x 21 entry, as the last checks
    // demand.
    Bytes header(40, 0);
    platform::StoreLE32(&header[0], 40);
    platform::StoreLE32(&header[4], 0x7FFFFFFF);
    platform::StoreLE32(&header[8], 0x7FFFFFFE);
    header[12] = 1;
    header[14] = 32;
    ico.insert(ico.end(), header.begin(), header.end());

    PicturePtr picture = OleLoadPicture(ico);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(HimetricToPixels(picture->Width()), 37);
    EXPECT_EQ(HimetricToPixels(picture->Height()), 21);
}

// Requiring fewer than 60,000 bytes makes the fixture at least 100 pixels per byte; the loader
// must still load it at its full 3000 x 2000.
TEST_F(PictureTest, GifOfExtremeButRealCompressionLoads) {
    Run("convert -size 3000x2000 xc:black " + Path("black.gif"));
    const Bytes gif = fixtures::ReadFile(Path("black.gif"));
    ASSERT_LT(gif.size(), size_t(3000 * 2000 / 100)) << "the fixture should be highly compressed";
    PicturePtr picture = OleLoadPicture(gif);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(HimetricToPixels(picture->Width()), 3000);
    EXPECT_EQ(HimetricToPixels(picture->Height()), 2000);
}

#if !defined(__SANITIZE_ADDRESS__)
// Runs in a child process whose address space is far smaller than the rows a
// tiny GIF claims (40000 x 40000 pixels from a few bytes of image data).
[[noreturn]] void LoadGifClaimingHugeImageUnderMemoryLimit() {
    const Bytes gif = {'G', 'I',  'F', '8', '9', 'a',  0x40, 0x9C, 0x40, 0x9C, 0x00, 0,
                       0,   0x2C, 0,   0,   0,   0,    0x40, 0x9C, 0x40, 0x9C, 0x80, 0,
                       0,   0,    255, 255, 255, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B};
    // The address space is capped at 256 MiB (256 << 20 bytes), soft and hard alike, far below
    // what 40000 x 40000 rows need.
    const rlimit limit{256u << 20, 256u << 20};
    setrlimit(RLIMIT_AS, &limit);
    // std::exit reports the result as the child's exit code, 0 for a refusal and 1 for a loaded
    // picture; a crash also fails the expectation.
    std::exit(OleLoadPicture(gif) == nullptr ? 0 : 1);
}
#endif

TEST(PictureHostile, GifClaimingMorePixelsThanItsDataCanHoldIsRefusedBeforeAllocating) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    // EXPECT_EXIT runs the loader in a child process, so the memory cap never reaches the test
    // runner.
    EXPECT_EXIT(LoadGifClaimingHugeImageUnderMemoryLimit(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST(PictureUnits, HimetricRoundTripsEveryPixelCount) {
    // At 96 pixels per inch, 3 pixels is 3 x 2540 / 96 = 79.375 HIMETRIC, stored as 79; the loop
    // checks every count up to 100000 comes back through HimetricToPixels.
    EXPECT_EQ(PixelsToHimetric(3), 79); // 79.375
    EXPECT_EQ(PixelsToHimetric(96), 2540);
    EXPECT_EQ(PixelsToHimetric(48), 1270);
    for (int32_t pixels = 1; pixels <= 100000; ++pixels)
        ASSERT_EQ(HimetricToPixels(PixelsToHimetric(pixels)), pixels) << pixels;
}

TEST(PictureIndirect, WrapsBitmapsAndIconsAndDeletesOwnedHandles) {
    // A 96 x 48 DIB is 2540 x 1270 HIMETRIC, one inch by half an inch, as the checks below show.
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 96;
    info.bmiHeader.biHeight = -48;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP owned = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP kept = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    {
        // The third argument says whether the picture owns the handle: leaving the scope deletes
        // owned, so GetObjectType reports 0, while kept is still a bitmap.
        PicturePtr ownsIt = OleCreatePictureIndirect(PICTYPE_BITMAP, owned, true);
        PicturePtr borrows = OleCreatePictureIndirect(PICTYPE_BITMAP, kept, false);
        ASSERT_NE(ownsIt, nullptr);
        ASSERT_NE(borrows, nullptr);
        EXPECT_EQ(ownsIt->Width(), 2540);
        EXPECT_EQ(ownsIt->Height(), 1270);
    }
    EXPECT_EQ(GetObjectType(owned), 0u) << "deleted with its picture";
    EXPECT_EQ(GetObjectType(kept), OBJ_BITMAP);

    // The same header, now 1 bit with two colours, makes a 96 x 48 mask whose entry 1 is white and
    // entry 0 is left zeroed by the braces.
    info.bmiHeader.biBitCount = 1;
    info.bmiHeader.biClrUsed = 2;
    info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    HBITMAP mask = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ICONINFO iconInfo;
    iconInfo.hbmColor = kept;
    iconInfo.hbmMask = mask;
    HICON icon = CreateIconIndirect(&iconInfo);
    ASSERT_NE(icon, nullptr);
    // The source bitmaps are deleted before the icon is wrapped, and the wrapped icon must still
    // report a width of 2540.
    DeleteObject(kept);
    DeleteObject(mask);
    {
        PicturePtr picture = OleCreatePictureIndirect(PICTYPE_ICON, icon, true);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 2540);
    }
    // The owning picture destroyed the icon, so a second DestroyIcon fails.
    EXPECT_FALSE(DestroyIcon(icon)) << "already destroyed by its picture";
    // A metafile type and a handle value the GDI layer never made both give null.
    EXPECT_EQ(OleCreatePictureIndirect(PICTYPE_METAFILE, nullptr, false), nullptr);
    EXPECT_EQ(OleCreatePictureIndirect(PICTYPE_BITMAP, reinterpret_cast<HGDIOBJ>(intptr_t(12345)), false), nullptr);
}

} // namespace
