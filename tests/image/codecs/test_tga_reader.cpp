// The TGA reader: ImageMagick's files of every type against ImageMagick's own
// decoding, hand-built files for the pixel formats and alpha rules, and
// damaged data.
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/codecs/cTGAparser.h"
#include "tests/support/Fixtures.h"

#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

using fixtures::Quote;

namespace {

using Bgra = std::array<uint8_t, 4>;

// Returns the B, G, R, A bytes of pixel (x, y) with y counted from the top; the buffer is indexed
// bottom-up, so row y sits Height() - 1 - y scanlines from BitsPointer() (height 46, y 0 →
// scanline 45), scanWidth() bytes each, 4 bytes per pixel.
Bgra PixelAt(const cDib32& image, int x, int y) {
    const uint8_t* p = image.BitsPointer() + size_t(image.Height() - 1 - y) * image.scanWidth() + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Describes a TGA file field by field and serialises it with Bytes(); the defaults give a 1×1
// uncompressed true-colour 24-bit image with no colour map, descriptor 0 and neither extension
// area nor footer.
struct TgaFile {
    uint8_t imageType = 2;
    uint8_t mapType = 0;
    uint16_t firstEntry = 0;
    uint16_t mapLength = 0;
    uint8_t entrySize = 0;
    uint16_t width = 1, height = 1;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
    std::vector<uint8_t> map;
    std::vector<uint8_t> pixels;
    std::optional<uint8_t> attributesType; // writes an extension area and a footer
    bool footerOnly = false;               // a footer without an extension area
    bool lowerCaseFooter = false;

    // Writes the 18-byte header (ID length 0, origin 0), then the map and pixel bytes exactly as
    // given, then the optional extension area and the 26-byte footer; every 16-bit field is
    // little-endian.
    std::vector<uint8_t> Bytes() const {
        // clang-format off
        std::vector<uint8_t> out = {0, mapType, imageType, uint8_t(firstEntry), uint8_t(firstEntry >> 8),
                                    uint8_t(mapLength), uint8_t(mapLength >> 8), entrySize, 0, 0, 0, 0,
                                    uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
                                    depth, descriptor};
        // clang-format on
        out.insert(out.end(), map.begin(), map.end());
        out.insert(out.end(), pixels.begin(), pixels.end());
        // A footer offset of 0 means there is no extension area, which is what a footerOnly file
        // needs.
        uint32_t extension = 0;
        if (attributesType) {
            // The extension area starts right after the pixels, so its offset is the number of
            // bytes written so far.
            extension = uint32_t(out.size());
            std::vector<uint8_t> area(495, 0);
            // The area's first two bytes hold its own size, 495; byte 494 is the attributes type,
            // and everything between is left zero.
            area[0] = 495 & 0xFF;
            area[1] = 495 >> 8;
            area[494] = *attributesType;
            out.insert(out.end(), area.begin(), area.end());
        }
        if (attributesType || footerOnly) {
            // Footer: the 4-byte extension offset, 4 zero bytes for the developer-area offset,
            // then the 17-character signature and a terminating 0, 26 bytes in all.
            for (int i = 0; i < 4; ++i) out.push_back(uint8_t(extension >> (8 * i)));
            out.insert(out.end(), 4, 0);
            std::string text = "TRUEVISION-XFILE.";
            // The lower-case variant checks that the reader matches the signature without regard
            // to case.
            if (lowerCaseFooter)
                for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
            out.insert(out.end(), text.begin(), text.end());
            out.push_back(0);
        }
        return out;
    }
};

// Packs 16-bit values low byte first, the order of 15- and 16-bit TGA pixels; 0x8421 becomes 0x21,
// 0x84.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> out;
    for (uint16_t v : values) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
    return out;
}

class TgaReader : public testing::Test {
protected:
    void SetUp() override { RegisterCodecs(); }

    // Through the whole load dispatch; GDI+ is kept out so that the TGA reader answers.
    static bool Load(cDib32& image, const std::vector<uint8_t>& bytes) {
        // GDI+ is turned off so that the load dispatch has to choose the TGA reader itself.
        image.isGDIplusEnabled(false);
        return image.LoadPicture_Stream(ByteArray(bytes));
    }

    // Runs ImageMagick's convert with args, writing into the temporary directory; a failed command
    // is only recorded, and the path is returned anyway.
    std::string Make(const std::string& name, const std::string& args) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(fixtures::RunCommand("convert " + args + " " + Quote(path))) << args;
        return path;
    }

    fixtures::TempDir dir;
};

// Each case is made by ImageMagick, loaded through the full dispatch, checked for type and alpha
// kind, and compared pixel for pixel, tolerance 0, with ImageMagick's own PNG of the same file.
TEST_F(TgaReader, ImageMagickFilesOfEveryTypeDecodeAsImageMagickDecodesThem) {
    // A gradient from transparent red to opaque blue gives alpha values between 0 and 255, hence
    // AlphaKinds::Partial.
    const std::string alpha = "-size 23x11 gradient:'#ff000000'-'#0000ffff'";
    struct Case {
        const char* name;
        std::string args;
        int32_t alpha;
    };
    const Case cases[] = {
        {"true colour", "rose: -compress None", AlphaKinds::None},
        {"true colour, run-length", "rose: -compress RLE", AlphaKinds::None},
        {"grey", "rose: -type Grayscale -compress None", AlphaKinds::None},
        {"grey, run-length", "rose: -type Grayscale -compress RLE", AlphaKinds::None},
        {"colour-mapped", "rose: -type Palette -compress None", AlphaKinds::None},
        {"colour-mapped, run-length", "rose: -type Palette -compress RLE", AlphaKinds::None},
        {"top-left origin", "rose: -orient TopLeft -compress None", AlphaKinds::None},
        {"top-left origin, run-length", "rose: -orient TopLeft -compress RLE", AlphaKinds::None},
        {"32-bit alpha", alpha + " -compress None", AlphaKinds::Partial},
        {"32-bit alpha, run-length", alpha + " -compress RLE", AlphaKinds::Partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same picture.tga, so each load reads that case's file.
        const std::string path = Make("picture.tga", c.args);
        cDib32 image;
        ASSERT_TRUE(Load(image, fixtures::ReadFile(path)));
        EXPECT_EQ(image.ImageType(), ImageTypes::Tga);
        EXPECT_EQ(image.Alpha(), c.alpha);
        // ImageMagick keeps the origin as an orientation of the picture and
        // applies it only when asked to.
        ExpectMatchesImageMagick(image, Make("oriented.png", Quote(path) + " -auto-orient"), 0);
    }
}

// Byte 17 is the descriptor: 0x20 sets top-to-bottom rows and 0x10 right-to-left columns. The
// flipped and mirrored copies also have their pixels rearranged to match, so all three variants
// must decode to exactly the original image, and bits 0xC0 must change nothing.
TEST_F(TgaReader, DescriptorFlipsAndMirrorsAndIgnoresItsTopBits) {
    const auto original = fixtures::ReadFile(Make("rose.tga", "rose: -compress None"));
    // ImageMagick's rose image is 70×46; the copy loop assumes its pixels start at byte 18, right
    // after the header, 3 bytes each.
    const int width = 70, height = 46;
    const size_t row = size_t(width) * 3;
    auto flipped = original, mirrored = original, topBits = original;
    flipped[17] |= 0x20;
    mirrored[17] |= 0x10;
    topBits[17] |= 0xC0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                // from is the pixel's byte in the original; flipped writes it to row height-1-y,
                // mirrored to column width-1-x, keeping the B, G, R order.
                const size_t from = 18 + size_t(y) * row + size_t(x) * 3 + size_t(c);
                flipped[18 + size_t(height - 1 - y) * row + size_t(x) * 3 + size_t(c)] = original[from];
                mirrored[18 + size_t(y) * row + size_t(width - 1 - x) * 3 + size_t(c)] = original[from];
            }
    cDib32 expected;
    ASSERT_TRUE(Load(expected, original));
    for (const auto* variant : {&flipped, &mirrored, &topBits}) {
        cDib32 image;
        ASSERT_TRUE(Load(image, *variant));
        // One memcmp covers 70 × 46 × 4 = 12880 bytes, the decoded pixels of every row.
        EXPECT_EQ(0, std::memcmp(image.BitsPointer(), expected.BitsPointer(), size_t(width) * height * 4));
    }
}

// Five-bit channels sit at bits 0–4 (blue), 5–9 (green) and 10–14 (red); 0x7FFF has 31 in each and
// comes out 255, and 0x0421 has 1 in each and comes out 9. Bit 15 counts as alpha only when the
// descriptor declares one alpha bit and the extension area does not say otherwise.
TEST_F(TgaReader, FiveBitChannelsAndTheSixteenBitAlphaRules) {
    struct Case {
        const char* name;
        TgaFile file;
        int32_t alpha;
        Bgra first, second;
    };
    TgaFile fifteen;
    fifteen.width = 2, fifteen.depth = 15, fifteen.pixels = Words({0x7FFF, 0x0421});
    TgaFile opaque16 = fifteen;
    // Bit 15 is set on the second pixel only; with descriptor 0 it is ignored and both pixels stay
    // opaque.
    opaque16.depth = 16, opaque16.pixels = Words({0x7FFF, 0x8421});
    TgaFile mixed = opaque16;
    // Descriptor 1 declares one alpha bit: the first pixel, bit 15 clear, becomes fully
    // transparent with its colour zeroed.
    mixed.descriptor = 1;
    TgaFile allSet = mixed;
    // When every pixel has bit 15 set the bit is read as opaque throughout and the image reports
    // no alpha.
    allSet.pixels = Words({0xFFFF, 0x8421});
    TgaFile extensionSaysNo = mixed;
    // Attributes type 2 in the extension area overrides descriptor 1 and turns the alpha bit off;
    // type 3 keeps it.
    extensionSaysNo.attributesType = 2;
    TgaFile extensionSaysYes = mixed;
    extensionSaysYes.attributesType = 3;
    const Case cases[] = {
        {"15-bit", fifteen, AlphaKinds::None, {255, 255, 255, 255}, {9, 9, 9, 255}},
        {"16-bit, no alpha bits", opaque16, AlphaKinds::None, {255, 255, 255, 255}, {9, 9, 9, 255}},
        {"16-bit, one alpha bit: bit 15 set is opaque", mixed, AlphaKinds::Simple, {0, 0, 0, 0}, {9, 9, 9, 255}},
        {"16-bit, every bit 15 set", allSet, AlphaKinds::None, {255, 255, 255, 255}, {9, 9, 9, 255}},
        {"16-bit, extension area type 2", extensionSaysNo, AlphaKinds::None, {255, 255, 255, 255}, {9, 9, 9, 255}},
        {"16-bit, extension area type 3", extensionSaysYes, AlphaKinds::Simple, {0, 0, 0, 0}, {9, 9, 9, 255}},
    };
    for (const Case& c : cases) {
        cDib32 image;
        // LoadStream is called directly, bypassing the dispatch.
        ASSERT_TRUE(cTGAparser::LoadStream(c.file.Bytes(), image)) << c.name;
        EXPECT_EQ(image.Alpha(), c.alpha) << c.name;
        EXPECT_EQ(PixelAt(image, 0, 0), c.first) << c.name;
        EXPECT_EQ(PixelAt(image, 1, 0), c.second) << c.name;
    }
}

TEST_F(TgaReader, ThirtyTwoBitAlphaAndColourMapAlpha) {
    TgaFile clear;
    // Both pixels have alpha 0; the reader treats that as a file without alpha and makes every
    // pixel opaque.
    clear.width = 2, clear.depth = 32, clear.pixels = {10, 20, 30, 0, 40, 50, 60, 0};
    cDib32 image;
    ASSERT_TRUE(cTGAparser::LoadStream(clear.Bytes(), image));
    EXPECT_EQ(image.Alpha(), AlphaKinds::None) << "all alpha 0 is taken as no alpha";
    EXPECT_EQ(PixelAt(image, 1, 0), (Bgra{40, 50, 60, 255}));

    TgaFile partial = clear;
    // Colour is stored premultiplied: 200 × 128 / 255 = 100.4 → 100, 100 → 50, 50 → 25, so the
    // first pixel reads back as 100, 50, 25, 128.
    partial.pixels = {200, 100, 50, 128, 40, 50, 60, 255};
    partial.attributesType = 2; // not consulted for 32-bit pixels
    ASSERT_TRUE(cTGAparser::LoadStream(partial.Bytes(), image));
    EXPECT_EQ(image.Alpha(), AlphaKinds::Partial);
    EXPECT_EQ(PixelAt(image, 0, 0), (Bgra{100, 50, 25, 128}));

    TgaFile mapped;
    mapped.imageType = 1, mapped.mapType = 1, mapped.mapLength = 2, mapped.entrySize = 32;
    mapped.width = 2, mapped.depth = 8;
    // Two 32-bit map entries, the first with alpha 0; indexes 0 and 1 select them.
    mapped.map = {1, 2, 3, 0, 4, 5, 6, 255};
    mapped.pixels = {0, 1};
    // With attributes type 0 or 2 the map's alpha byte is not used, so entry 0 comes out opaque.
    for (uint8_t type : {0, 2}) {
        mapped.attributesType = type;
        ASSERT_TRUE(cTGAparser::LoadStream(mapped.Bytes(), image)) << int(type);
        EXPECT_EQ(image.Alpha(), AlphaKinds::None) << int(type);
        EXPECT_EQ(PixelAt(image, 0, 0), (Bgra{1, 2, 3, 255})) << int(type);
    }
}

// Packet headers: the top bit marks a run, the low 7 bits hold count − 1. With descriptor 0 the
// first file row is the bottom row, y = 1.
TEST_F(TgaReader, RunLengthPacketsStayInsideTheirRow) {
    TgaFile file;
    file.imageType = 9, file.mapType = 1, file.mapLength = 3, file.entrySize = 24;
    file.width = 4, file.height = 2, file.depth = 8;
    file.map = {10, 10, 10, 20, 20, 20, 30, 30, 30};
    // Row 1: raw 2 then a run of 2 ending exactly at the row's end; row 2: a run of 4.
    file.pixels = {0x01, 0, 1, 0x81, 2, 0x83, 1};
    cDib32 image;
    ASSERT_TRUE(cTGAparser::LoadStream(file.Bytes(), image));
    // Index 2 fills columns 2–3 of the first file row (y = 1), and the run of index 1 fills the
    // second file row (y = 0).
    EXPECT_EQ(PixelAt(image, 3, 1), (Bgra{30, 30, 30, 255}));
    EXPECT_EQ(PixelAt(image, 0, 0), (Bgra{20, 20, 20, 255}));

    // 0x82 is a run of 3 starting at column 2, which would spill into the next row; the load must
    // fail and leave no image.
    file.pixels = {0x01, 0, 1, 0x82, 2, 0x83, 1}; // a run one pixel past the row
    EXPECT_FALSE(cTGAparser::LoadStream(file.Bytes(), image));
    EXPECT_EQ(image.Handle(), nullptr);

    TgaFile grey;
    grey.imageType = 11, grey.width = 3, grey.depth = 8;
    // 0x02 announces a raw packet of 3 grey bytes, but only 7 and 8 follow.
    grey.pixels = {0x02, 7, 8}; // the raw packet needs a third byte the file does not have
    EXPECT_FALSE(cTGAparser::LoadStream(grey.Bytes(), image));
}

// The file is 18 + 6 + 26 = 50 bytes; the signature is still found in lower case, and its 26 bytes
// must not be counted as pixel data.
TEST_F(TgaReader, FooterIsFoundInAnyCaseAndCountsTowardsTheSize) {
    TgaFile file;
    file.width = 2, file.pixels = {1, 2, 3, 4, 5, 6};
    file.footerOnly = true;
    file.lowerCaseFooter = true;
    auto bytes = file.Bytes();
    cDib32 image;
    EXPECT_TRUE(cTGAparser::LoadStream(bytes, image));
    // Removing byte 23 leaves 5 pixel bytes before the footer, one short of the 6 that 2 pixels
    // need.
    bytes.erase(bytes.begin() + 18 + 5); // one pixel byte short: the footer needs its 26 bytes as well
    EXPECT_FALSE(cTGAparser::LoadStream(bytes, image));
}

// The TGA bytes sit at offset 13 of the vector, between 0xFF filler; the load is given 3 + 13 as
// its start and the TGA's exact length, so a correct 2×10 decode shows that neither filler was
// read as header or footer.
TEST_F(TgaReader, SliceInsideALargerArrayIsReadFromItsOwnFirstByte) {
    TgaFile file;
    file.width = 2, file.height = 10, file.pixels.assign(60, 77);
    std::vector<uint8_t> bytes(13, 0xFF);
    const auto tga = file.Bytes();
    bytes.insert(bytes.end(), tga.begin(), tga.end());
    bytes.resize(bytes.size() + 9, 0xFF);
    cDib32 image;
    image.isGDIplusEnabled(false);
    ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(bytes, 3), 32, 32, 3 + 13, int32_t(tga.size())));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(PixelAt(image, 1, 9), (Bgra{77, 77, 77, 255}));
}

// Each malformed variant differs from the good 2×2 file in one respect and must be refused without
// leaving an image handle; the good file loads, showing the refusals come from those changes.
TEST_F(TgaReader, HeadersItDoesNotAcceptAreRefused) {
    TgaFile good;
    good.width = 2, good.height = 2, good.pixels.assign(12, 1);
    TgaFile noWidth = good;
    noWidth.width = 0;
    TgaFile mapped15 = good;
    mapped15.imageType = 1, mapped15.mapType = 1, mapped15.mapLength = 1, mapped15.entrySize = 24;
    mapped15.depth = 15, mapped15.map = {1, 2, 3};
    TgaFile noMap = good;
    noMap.imageType = 1, noMap.depth = 8;
    TgaFile type32 = good;
    type32.imageType = 32;
    TgaFile negativeFirst = good;
    // A first entry of 0x8000 has the sign bit of a 16-bit value set; the map data written is
    // 0x8001 bytes.
    negativeFirst.mapType = 1, negativeFirst.firstEntry = 0x8000, negativeFirst.entrySize = 8;
    negativeFirst.mapLength = 1;
    negativeFirst.map.assign(0x8001, 0);
    TgaFile hugeRunLength = good;
    hugeRunLength.imageType = 10, hugeRunLength.width = 65535, hugeRunLength.height = 65535;
    // A single run of 128 pixels against a declared 65535 × 65535 image.
    hugeRunLength.pixels = {0xFF, 1, 2, 3};
    for (const TgaFile* file : {&noWidth, &mapped15, &noMap, &type32, &negativeFirst, &hugeRunLength}) {
        cDib32 image;
        EXPECT_FALSE(cTGAparser::LoadStream(file->Bytes(), image));
        EXPECT_EQ(image.Handle(), nullptr);
    }
    cDib32 image;
    EXPECT_TRUE(cTGAparser::LoadStream(good.Bytes(), image));
}

// Prefixes of ImageMagick's run-length files, every 11th length from 0, must all fail and leave no
// image; the copies with every 5th byte flipped may load or not, and need only return.
TEST_F(TgaReader, TruncatedAndCorruptedCopiesNeverReadOutside) {
    for (const char* args : {"rose: -compress RLE", "rose: -type Palette -compress RLE"}) {
        const auto whole = fixtures::ReadFile(Make("damaged.tga", args));
        for (size_t length = 0; length < whole.size(); length += 11) {
            cDib32 image;
            EXPECT_FALSE(cTGAparser::LoadStream(std::span(whole.data(), length), image)) << length;
            EXPECT_EQ(image.Handle(), nullptr);
        }
        for (size_t at = 0; at < whole.size(); at += 5) {
            auto corrupted = whole;
            corrupted[at] ^= 0xC3;
            cDib32 image;
            cTGAparser::LoadStream(corrupted, image);
        }
    }
}

} // namespace
