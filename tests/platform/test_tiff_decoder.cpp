// The TIFF decoder against ImageMagick's decoding of the same files: real
// files other programs wrote, and files made in every layout libtiff reads.
#include "platform/decoders/tiff_decoder.h"

#include "platform/image_limits.h"
#include "platform/little_endian.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Builds the path of a stored file under the tiff folder of the test data directory, which a macro
// names at compile time.
std::string Fixture(const std::string& name) { return std::string(QUILLEX_TEST_DATA) + "/tiff/" + name; }

// The largest difference of a premultiplied channel between our decoding
// and ImageMagick's; -1 when the sizes differ or either failed.
int LargestDifferenceFromImageMagick(const std::string& path) {
    // Our result is converted to premultiplied ARGB so that each pixel can be compared with
    // ImageMagick's straight RGBA once that is premultiplied below.
    const QImage ours = DecodeTiff(fixtures::ReadFile(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const fixtures::Decoded theirs = fixtures::DecodeWithImageMagick(path);
    // Gives up before comparing when the sizes differ or ImageMagick's buffer is not four bytes
    // per pixel, which also keeps the indexing below inside the buffer.
    if (ours.isNull() || ours.width() != theirs.width || ours.height() != theirs.height ||
        theirs.rgba.size() != size_t(theirs.width) * size_t(theirs.height) * 4)
        return -1;
    int largest = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb mine = reinterpret_cast<const QRgb*>(ours.constScanLine(y))[x];
            // ImageMagick's buffer is row-major RGBA at four bytes a pixel, so pixel (3, 2) of a
            // 37-wide picture starts at (2·37 + 3)·4 = 308.
            const uint8_t* other = theirs.rgba.data() + (size_t(y) * size_t(theirs.width) + size_t(x)) * 4;
            const int alpha = other[3];
            // Integer division truncates: red 200 at alpha 128 becomes 200·128/255 = 100, a
            // truncation that can differ by one from a rounded result.
            const int premultiplied[] = {other[0] * alpha / 255, other[1] * alpha / 255, other[2] * alpha / 255, alpha};
            const int mineChannels[] = {qRed(mine), qGreen(mine), qBlue(mine), qAlpha(mine)};
            // The result is the worst single channel over the whole picture, not an average.
            for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(mineChannels[c] - premultiplied[c]));
        }
    return largest;
}

// Two checks keep failure apart from inaccuracy: a negative difference means there is no
// comparable decoding, and otherwise the worst channel must stay within the tolerance.
void ExpectMatchesImageMagick(const std::string& path, int tolerance, const std::string& name) {
    const int difference = LargestDifferenceFromImageMagick(path);
    EXPECT_GE(difference, 0) << name << ": not decoded, or not at ImageMagick's size";
    EXPECT_LE(difference, tolerance) << name;
}

// Each real file may differ by at most 1 per channel.
TEST(TiffDecoder, RealFilesMatchASecondDecoder) {
    // Files written by other programs: fax and Deflate bilevel, RGB with an
    // extra sample and without rows-per-strip, a palette, 16-bit grey.
    for (const char* name : {"bw-gopher_ccittGroup4.tiff", "bw-deflate.tiff", "no_compress.tiff", "no_rps.tiff",
                             "video-001-paletted.tiff", "video-001-gray-16bit.tiff"})
        ExpectMatchesImageMagick(Fixture(name), 1, name);
}

TEST(TiffDecoder, EveryLayoutMatchesASecondDecoder) {
    fixtures::TempDir dir;
    const std::string opaque = dir.file("opaque.png"), translucent = dir.file("translucent.png");
    // A fixed seed makes the plasma picture the same on every run, and 37x23 is a multiple of
    // neither 5 nor 16, so the last strips and tiles are partial.
    ASSERT_TRUE(fixtures::RunCommand("convert -size 37x23 -seed 7 plasma:fractal " + opaque));
    // Copies a white-to-black gradient into the opaque picture's alpha, so alpha falls from the
    // top row to the bottom one and every level between is covered.
    ASSERT_TRUE(fixtures::RunCommand("convert " + opaque +
                                     " \\( -size 37x23 gradient:white-black \\) -alpha off -compose CopyOpacity "
                                     "-composite " +
                                     translucent));
    // Each layout gives the ImageMagick options for one way of storing the picture, whether the
    // translucent source is used, and the largest channel difference allowed.
    struct Layout {
        const char* name;
        bool alpha;
        const char* options;
        int tolerance;
    };
    // JPEG layouts get a tolerance of 3, a few premultiplied, 16-bit-plane and 16-bit CMYK layouts
    // get 2, and every other layout gets 1.
    const Layout layouts[] = {
        {"RGB 8", false, "-depth 8 -compress None", 1},
        {"RGB 16 LZW", false, "-depth 16 -compress LZW", 1},
        {"RGB Deflate with predictor", false, "-depth 8 -compress Zip -define tiff:predictor=2", 1},
        {"RGB PackBits big-endian", false, "-depth 8 -compress RLE -endian MSB", 1},
        {"RGB 16 big-endian", false, "-depth 16 -endian MSB", 1},
        {"RGB JPEG", false, "-depth 8 -compress JPEG", 3},
        {"RGB strips of 5 rows", false, "-depth 8 -define tiff:rows-per-strip=5", 1},
        {"RGB tiles", false, "-depth 8 -define tiff:tile-geometry=16x16 -compress Zip", 1},
        {"RGB 16 planes", false, "-depth 16 -interlace Plane -compress LZW", 1},
        {"RGB tiles in planes", false, "-depth 8 -interlace Plane -define tiff:tile-geometry=16x16", 1},
        {"RGBA straight", true, "-depth 8 -define tiff:alpha=unassociated", 1},
        {"RGBA premultiplied", true, "-depth 8 -define tiff:alpha=associated", 2},
        // 16-bit samples are rounded to 8 bits before premultiplying or
        // mixing ink, a step ImageMagick takes at 16 bits.
        {"RGBA 16 in planes", true, "-depth 16 -interlace Plane -compress Zip", 2},
        {"grey 1", false, "-type Bilevel -compress Group4", 1},
        {"grey 2", false, "-colorspace Gray -depth 2", 1},
        {"grey 4", false, "-colorspace Gray -depth 4", 1},
        {"grey 8", false, "-colorspace Gray -depth 8", 1},
        {"grey 12", false, "-colorspace Gray -depth 12", 1},
        {"grey 16", false, "-colorspace Gray -depth 16 -compress LZW", 1},
        {"grey with alpha", true, "-colorspace Gray -depth 8", 1},
        {"palette 8", false, "-type Palette -depth 8", 1},
        {"palette 4", false, "-colors 12 -type Palette -depth 4", 1},
        {"CMYK 8", false, "-colorspace CMYK -depth 8", 1},
        {"CMYK 16", false, "-colorspace CMYK -depth 16 -compress LZW", 2},
        {"CMYK 16 in planes", false, "-colorspace CMYK -depth 16 -interlace Plane", 2},
        {"CMYK with alpha", true, "-colorspace CMYK -depth 8", 1},
    };
    for (const Layout& layout : layouts) {
        // Each layout overwrites the same file in the one temporary folder.
        const std::string tiff = dir.file("layout.tif");
        // The assertion stops the test when ImageMagick cannot write a layout, so the previous
        // layout's file is never compared in its place.
        ASSERT_TRUE(fixtures::RunCommand("convert " + (layout.alpha ? translucent : opaque) + " " + layout.options +
                                         " " + tiff))
            << layout.name;
        ExpectMatchesImageMagick(tiff, layout.tolerance, layout.name);
    }
    // libtiff's own writer: YCbCr JPEG, which libtiff turns into RGB itself.
    const std::string rgb = dir.file("rgb.tif"), ycbcr = dir.file("ycbcr.tif");
    ASSERT_TRUE(fixtures::RunCommand("convert " + opaque + " -depth 8 -compress None " + rgb));
    // tiffcp recompresses the plain RGB file with JPEG through libtiff, and the result is compared
    // with a tolerance of 3, like the other JPEG case.
    ASSERT_TRUE(fixtures::RunCommand("tiffcp -c jpeg " + rgb + " " + ycbcr));
    ExpectMatchesImageMagick(ycbcr, 3, "YCbCr JPEG");
}

TEST(TiffDecoder, OnlyTheFirstPageIsRead) {
    fixtures::TempDir dir;
    const std::string pages = dir.file("pages.tif");
    // Writes two pages of different sizes and colours: a 5x3 red page, then a 9x7 blue one.
    ASSERT_TRUE(fixtures::RunCommand("convert -size 5x3 xc:red -size 9x7 xc:blue " + pages));
    const QImage first = DecodeTiff(fixtures::ReadFile(pages));
    // The size and the red corner pixel show that the first page was decoded, not the second page
    // or a mix of the two.
    ASSERT_EQ(first.size(), QSize(5, 3));
    EXPECT_EQ(first.pixel(4, 2), qRgb(255, 0, 0));
}

// A little-endian tiled TIFF of one 8-bit grey sample: `tile` x `tile` tiles
// over a `width` x `height` picture, each tile's data `tileBytes` zeros.
std::vector<uint8_t> TiledGrey(uint32_t width, uint32_t height, uint32_t tile, uint32_t tileBytes) {
    // Counts tiles across times tiles down, each count rounded up, so 20x20 in 16-pixel tiles
    // gives 2·2 = 4.
    const uint32_t tiles = ((width + tile - 1) / tile) * ((height + tile - 1) / tile);
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    constexpr uint16_t kShort = 3, kLong = 4;
    // The directory starts at byte 8, after the header. offsetsAt lies past its 2-byte count, ten
    // 12-byte entries and the 4-byte next-directory offset: 8 + 2 + 120 + 4 = 134.
    const uint32_t entryCount = 10, offsetsAt = 8 + 2 + entryCount * 12 + 4;
    // One tile's offset and size stand in their entries; more follow the directory.
    const uint32_t countsAt = offsetsAt + 4 * tiles, dataAt = tiles == 1 ? offsetsAt : countsAt + 4 * tiles;
    // The entries are in ascending tag order and carry width, height and tile size, then the
    // offsets and byte counts, either inline for a single tile or as the positions of their
    // arrays.
    const Entry entries[] = {
        {256, kLong, 1, width},
        {257, kLong, 1, height},
        {258, kShort, 1, 8},
        {259, kShort, 1, 1},
        {262, kShort, 1, 1},
        {277, kShort, 1, 1},
        {322, kLong, 1, tile},
        {323, kLong, 1, tile},
        {324, kLong, tiles, tiles == 1 ? dataAt : offsetsAt},
        {325, kLong, tiles, tiles == 1 ? tileBytes : countsAt},
    };
    // Writes the byte-order mark II, TIFF's 42 and the first directory's offset 8.
    std::vector<uint8_t> out{'I', 'I', 42, 0, 8, 0, 0, 0};
    AppendLE16(out, entryCount);
    for (const Entry& e : entries) {
        AppendLE16(out, e.tag);
        AppendLE16(out, e.type);
        AppendLE32(out, e.count);
        AppendLE32(out, e.value);
    }
    // A zero next-directory offset ends the chain after this one directory.
    AppendLE32(out, 0);
    if (tiles > 1) {
        // Tiles lie back to back from dataAt, each tileBytes long, so tile i starts at dataAt +
        // i·tileBytes.
        for (uint32_t i = 0; i < tiles; ++i) AppendLE32(out, dataAt + i * tileBytes);
        for (uint32_t i = 0; i < tiles; ++i) AppendLE32(out, tileBytes);
    }
    // All tile data are zeros, so every pixel that decodes is black.
    out.resize(out.size() + size_t(tiles) * tileBytes, 0);
    return out;
}

TEST(TiffDecoder, TilesAreBoundedWholeAndBrokenFilesAreRefused) {
    // Tiles are decoded whole, even where they reach past the picture.
    const QImage small = DecodeTiff(TiledGrey(20, 20, 16, 256));
    ASSERT_EQ(small.size(), QSize(20, 20));
    // The last pixel lies in that partial tile, and a grey of zero decodes as black.
    EXPECT_EQ(small.pixel(19, 19), qRgb(0, 0, 0));
    // A 16x16 tile of 8-bit samples needs 256 bytes, and 255 bytes are refused rather than padded.
    EXPECT_TRUE(DecodeTiff(TiledGrey(20, 20, 16, 255)).isNull()) << "a tile one byte short of its size";
    // One 4096x4096 tile would need 4096·4096 = 16,777,216 bytes for a 16x16 picture, while the
    // file holds 200.
    EXPECT_TRUE(DecodeTiff(TiledGrey(16, 16, 4096, 200)).isNull()) << "one vast tile over a small picture";

    const std::vector<uint8_t> whole = TiledGrey(16, 16, 16, 256);
    ASSERT_FALSE(DecodeTiff(whole).isNull());
    std::vector<uint8_t> noHeight = whole;
    // The header's 8 bytes, the count's 2 and the width entry's 12 reach the height entry, and its
    // tag, type and count take 8 more. This is therefore the low byte of the height, and the
    // height 16 becomes 0.
    noHeight[8 + 2 + 12 + 8] = 0; // the height's value
    // The broken inputs are a zero height, a file cut at byte 60 inside the directory, a header
    // with no directory, a big-endian header alone, and no bytes at all.
    const std::vector<std::vector<uint8_t>> broken = {
        noHeight,
        std::vector<uint8_t>(whole.begin(), whole.begin() + 60),
        {'I', 'I', 42, 0, 8, 0, 0, 0},
        {'M', 'M', 0, 42},
        {},
    };
    // The index in the message identifies which broken input decoded.
    for (size_t i = 0; i < broken.size(); ++i) EXPECT_TRUE(DecodeTiff(broken[i]).isNull()) << i;
}

} // namespace
