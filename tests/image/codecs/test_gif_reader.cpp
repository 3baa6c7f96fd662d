// The GIF reader: files made by ImageMagick are compared with ImageMagick's
// own decoding; hand-built files pin down transparency, colour tables, frames
// and damaged data.
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/codecs/cGIFparser.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GifBuilder.h"

#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace giftest;
using fixtures::Quote;

namespace {

// Registers the codecs before each test and gives each test a temporary folder for the files
// ImageMagick writes.
class GifReader : public testing::Test {
protected:
    void SetUp() override { RegisterCodecs(); }

    // The host pixel at x, y (y from the top) as blue, green, red, alpha.
    static std::array<uint8_t, 4> PixelAt(const cDib32& image, int x, int y) {
        // Rows are stored bottom-up: row y from the top sits at Height − 1 − y, scanWidth bytes
        // apart, with 4 bytes per pixel.
        const uint8_t* p = image.BitsPointer() + size_t(image.Height() - 1 - y) * image.scanWidth() + size_t(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static bool Load(cDib32& image, const std::vector<uint8_t>& bytes) {
        // Goes through the general stream loader rather than straight to cGIFparser.
        return image.LoadPicture_Stream(ByteArray(bytes));
    }

    fixtures::TempDir dir;
};

TEST_F(GifReader, ImageMagickFilesDecodeAsImageMagickDecodesThem) {
    struct Case {
        const char* name;
        const char* args;
        int32_t alpha;
    };
    const Case cases[] = {
        {"gif89a.gif", "rose: -colors 200", AlphaKinds::None},
        {"gif87a.gif", "-size 23x17 gradient:red-blue -colors 16 GIF87:", AlphaKinds::None},
        {"interlaced.gif", "rose: -colors 64 -interlace GIF", AlphaKinds::None},
        {"two-colours.gif", "-size 33x5 pattern:checkerboard -colors 2", AlphaKinds::None},
        {"transparent.gif",
         "-size 20x14 xc:none -fill red -draw 'circle 10,7 10,2' -fill blue -draw 'rectangle 0,0 4,4'",
         AlphaKinds::Simple},
        {"transparent-interlaced.gif", "-size 31x19 xc:none -fill '#336699' -draw 'rectangle 3,3 20,15' -interlace GIF",
         AlphaKinds::Simple},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        const std::string args = c.args;
        // An argument ending in ':' names an output format such as GIF87:, and the path must
        // follow it with no space between.
        const std::string separator = args.back() == ':' ? "" : " ";
        ASSERT_TRUE(fixtures::RunCommand("convert " + args + separator + Quote(path))) << c.name;
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_File(path)) << c.name;
        EXPECT_EQ(image.ImageType(), ImageTypes::Gif) << c.name;
        // Files drawn on xc:none keep transparency, which is reported as the Simple alpha kind;
        // the other files have none.
        EXPECT_EQ(image.Alpha(), c.alpha) << c.name;
        // Tolerance 0: every pixel must match ImageMagick's own decoding.
        ExpectMatchesImageMagick(image, path, 0);
    }
}

TEST_F(GifReader, TransparentIndexIsClearEvenWhenAnotherEntryHasItsColour) {
    const std::vector<Rgb> table = {{200, 10, 10}, {0, 0, 0}, {200, 10, 10}, {1, 2, 3}};
    // Entries 0 and 2 share a colour, and index 2 is transparent (the last Frame field). Pixels
    // using index 2 must come out clear, while those using index 0 stay opaque.
    const auto bytes = BuildGif(4, 2, table, {Frame{0, 0, 4, 2, {}, {0, 1, 2, 3, 3, 2, 1, 0}, 2}});
    cDib32 image;
    ASSERT_TRUE(Load(image, bytes));
    EXPECT_EQ(image.Alpha(), AlphaKinds::Simple);
    EXPECT_EQ(PixelAt(image, 0, 0), (std::array<uint8_t, 4>{10, 10, 200, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // A transparent pixel reads 0, 0, 0, 0, not the table's colour with alpha dropped.
    EXPECT_EQ(PixelAt(image, 2, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(image, 3, 0), (std::array<uint8_t, 4>{3, 2, 1, 255}));
    EXPECT_EQ(PixelAt(image, 1, 1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(GifReader, LocalTableOfTheFirstImageWinsOverTheGlobalOne) {
    const std::vector<Rgb> global = {{1, 1, 1}, {2, 2, 2}};
    const std::vector<Rgb> local = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
    for (int transparent : {-1, 0}) {
        // The global table has only 2 entries, so index 3 can come only from the local one. With
        // transparent index 0, the middle pixel's alpha drops to 0.
        const auto bytes = BuildGif(3, 1, global, {Frame{0, 0, 3, 1, local, {3, 0, 2}, transparent}});
        cDib32 image;
        ASSERT_TRUE(Load(image, bytes));
        // Index 3 is (100, 110, 120), read back as blue, green, red.
        EXPECT_EQ(PixelAt(image, 0, 0), (std::array<uint8_t, 4>{120, 110, 100, 255})) << transparent;
        EXPECT_EQ(PixelAt(image, 2, 0), (std::array<uint8_t, 4>{90, 80, 70, 255})) << transparent;
        const uint8_t alpha = transparent < 0 ? 255 : 0;
        EXPECT_EQ(PixelAt(image, 1, 0)[3], alpha) << transparent;
    }
}

TEST_F(GifReader, OnlyTheFirstFrameAtItsOwnSizeAndWithoutAGlobalTable) {
    const std::vector<Rgb> local = {{255, 0, 0}, {0, 255, 0}};
    // A 40 × 30 screen with a 3 × 2 first frame at (7, 9) and no global table. The second frame
    // covers the screen with index 1 and must be ignored.
    const auto bytes = BuildGif(40, 30, {},
                                {Frame{7, 9, 3, 2, local, {0, 1, 0, 1, 0, 1}, -1},
                                 Frame{0, 0, 40, 30, local, std::vector<uint8_t>(1200, 1), -1}});
    cDib32 image;
    ASSERT_TRUE(Load(image, bytes));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.ImageType(), ImageTypes::Gif);
    EXPECT_EQ(PixelAt(image, 0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // Row 1 of the 3-wide frame starts at the fourth index, which is 1, so pixel (0, 1) is green.
    EXPECT_EQ(PixelAt(image, 0, 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

// An index past the colour table must not read the bytes after it.
TEST_F(GifReader, IndexPastTheColourTableIsOpaqueBlack) {
    const std::vector<Rgb> table = {{10, 20, 30}, {40, 50, 60}};
    // With only two entries, index 3 lies past the table, and index 0 is the transparent one.
    const auto bytes = BuildGif(3, 1, table, {Frame{0, 0, 3, 1, {}, {3, 1, 0}, 0}});
    cDib32 image;
    ASSERT_TRUE(Load(image, bytes));
    // Index 3 gives opaque black, not the bytes after the table.
    EXPECT_EQ(PixelAt(image, 0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (std::array<uint8_t, 4>{60, 50, 40, 255}));
    EXPECT_EQ(PixelAt(image, 2, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(GifReader, SignatureIsComparedWithoutRegardToCase) {
    const std::vector<Rgb> table = {{9, 9, 9}, {8, 8, 8}};
    for (const char* version : {"gif87A", "Gif89a", "GIF88a"}) {
        // The last argument replaces the signature. The first two differ only in case, and GIF88a
        // names a version the reader does not accept.
        const auto bytes = BuildGif(2, 1, table, {Frame{0, 0, 2, 1, {}, {0, 1}, -1}}, version);
        cDib32 image;
        const bool known = std::string(version) != "GIF88a";
        // LoadStream's result says whether the bytes were taken as a GIF; Handle says whether an
        // image came out.
        EXPECT_EQ(cGIFparser::LoadStream(bytes, image), known) << version;
        EXPECT_EQ(image.Handle() != nullptr, known) << version;
    }
}

TEST_F(GifReader, RefusesFilesWithoutAnImageOrAColourTable) {
    const std::vector<Rgb> table = {{9, 9, 9}, {8, 8, 8}};
    cDib32 image;
    EXPECT_FALSE(cGIFparser::LoadStream(BuildGif(2, 1, table, {}), image)) << "header, table and trailer only";
    EXPECT_FALSE(cGIFparser::LoadStream(BuildGif(2, 1, {}, {Frame{0, 0, 2, 1, {}, {0, 1}, -1}}), image))
        << "no colour table at all";
    // Without any table LoadStream refuses outright, whatever size the frame claims.
    EXPECT_FALSE(cGIFparser::LoadStream(BuildGif(2, 1, {}, {Frame{0, 0, 20000, 20000, {}, {0, 1}, -1}}), image))
        << "no colour table, whatever size the image claims";
    EXPECT_EQ(image.Handle(), nullptr);
}

// A tiny file cannot make the reader or the picture loader allocate a huge image.
TEST_F(GifReader, SizeItsDataCouldNeverFillIsDamaged) {
    const std::vector<Rgb> table = {{9, 9, 9}, {8, 8, 8}};
    // The same 20000 × 20000 claim with a table is recognised as a GIF, but two indices cannot
    // fill it, so no image is made.
    auto bytes = BuildGif(2, 1, table, {Frame{0, 0, 20000, 20000, {}, {0, 1}, -1}});
    cDib32 image;
    EXPECT_TRUE(cGIFparser::LoadStream(bytes, image));
    EXPECT_EQ(image.Handle(), nullptr);
}

// A damaged GIF is recognised (the later readers are not asked) but gives no image.
TEST_F(GifReader, TruncatedAndCorruptedCopiesGiveNoImageAndNeverReadOutside) {
    const std::string path = dir.file("rose.gif");
    ASSERT_TRUE(fixtures::RunCommand("convert rose: -colors 100 " + Quote(path)));
    const std::vector<uint8_t> whole = fixtures::ReadFile(path);
    cDib32 image;
    // The first half of a real file is still recognised but yields no image.
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
    EXPECT_TRUE(cGIFparser::LoadStream(cut, image));
    EXPECT_EQ(image.Handle(), nullptr);
    image.isGDIplusEnabled(false); // only GDI+ may still read what the GIF reader recognised
    EXPECT_FALSE(Load(image, cut));

    // Every seventh prefix length and every third single-byte flip, starting at offset 6 after the
    // six-byte signature, so the reader gets past the header. Results are not checked; the reads
    // only have to finish.
    for (size_t length = 6; length < whole.size(); length += 7) {
        const std::span<const uint8_t> prefix(whole.data(), length);
        cGIFparser::LoadStream(prefix, image);
    }
    for (size_t at = 6; at < whole.size(); at += 3) {
        std::vector<uint8_t> corrupted = whole;
        // XOR with 0xA5 changes several bits of one byte at a time.
        corrupted[at] ^= 0xA5;
        cGIFparser::LoadStream(corrupted, image);
    }
}

} // namespace
