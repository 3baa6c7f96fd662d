// The icon and cursor reader: icotool's files of every depth against the
// pictures they were made from, the choice of the best entry, damaged
// directories, and icon and cursor handles.
#include "image/ImageError.h"
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/codecs/cICOparser.h"
#include "tests/support/Fixtures.h"

#include "tests/support/ImageCompare.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/icons.h"
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

using fixtures::Quote;
using fixtures::RunCommand;
using namespace platform;

namespace {

using Bgra = std::array<uint8_t, 4>;

// One directory entry and the image data it points at.
struct IcoEntry {
    // A width or height of 0 stands for 256 in the directory, as Entry32 writes it.
    uint8_t width = 0, height = 0;
    uint16_t planes = 1, bitCount = 32;
    std::vector<uint8_t> data;
};

// Writes the reserved word, the type (1 for icons; 2 is loaded as a cursor below) and the count.
// Each 16-byte entry follows, then the data in the same order. Data offsets start after the 6-byte
// header and all directory entries.
std::vector<uint8_t> BuildIco(const std::vector<IcoEntry>& entries, uint16_t type = 1) {
    std::vector<uint8_t> out;
    platform::AppendLE16(out, 0);
    platform::AppendLE16(out, type);
    platform::AppendLE16(out, uint16_t(entries.size()));
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const IcoEntry& e : entries) {
        // The colour count and reserved bytes are written as 0.
        out.insert(out.end(), {e.width, e.height, 0, 0});
        platform::AppendLE16(out, e.planes);
        platform::AppendLE16(out, e.bitCount);
        platform::AppendLE32(out, uint32_t(e.data.size()));
        platform::AppendLE32(out, offset);
        offset += uint32_t(e.data.size());
    }
    for (const IcoEntry& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

// A 32-bit bitmap entry of one straight colour with an all-clear mask.
IcoEntry Entry32(int width, int height, Bgra colour, uint16_t headerBitCount = 32) {
    IcoEntry entry;
    entry.width = uint8_t(width == 256 ? 0 : width);
    entry.height = uint8_t(height == 256 ? 0 : height);
    std::vector<uint8_t>& d = entry.data;
    // The 40-byte bitmap header states twice the height, since the colour rows are followed by the
    // AND mask. A headerBitCount of 0 lets tests force the reader to fall back on the directory's
    // depth.
    platform::AppendLE32(d, 40);
    platform::AppendLE32(d, uint32_t(width));
    platform::AppendLE32(d, uint32_t(height * 2));
    platform::AppendLE16(d, 1);
    platform::AppendLE16(d, headerBitCount);
    d.resize(40, 0);
    for (int i = 0; i < width * height; ++i) d.insert(d.end(), colour.begin(), colour.end());
    // Each mask row is padded to 32 bits. For example, 16×16 gives 4 bytes × 16 rows, for 40 +
    // 1024 + 64 = 1128 bytes in all.
    d.resize(d.size() + size_t((width + 31) / 32 * 4 * height), 0);
    return entry;
}

Bgra PixelAt(const cDib32& image, int x, int y) {
    // Rows are stored bottom-up, so y is flipped to count from the top.
    const uint8_t* p = image.BitsPointer() + size_t(image.Height() - 1 - y) * image.scanWidth() + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class IcoReader : public testing::Test {
protected:
    void SetUp() override { RegisterCodecs(); }

    // Uses EXPECT rather than ASSERT, so the path is returned even if convert failed, and the
    // later load reports the failure.
    std::string Png(const std::string& name, const std::string& convertArgs) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(RunCommand("convert " + convertArgs + " " + Quote("PNG32:" + path))) << convertArgs;
        return path;
    }

    fixtures::TempDir dir;
};

TEST_F(IcoReader, IcotoolEntriesOfEveryDepthMatchTheirPictures) {
    const std::string twoColours = Png("mono.png", "-size 19x13 pattern:checkerboard -threshold 50%");
    const std::string fewColours =
        Png("few.png", "-size 16x16 xc:none -fill '#ff0000' -draw 'rectangle 2,2 9,12' -fill '#0000ff' "
                       "-draw 'rectangle 8,6 14,14'");
    const std::string manyColours = Png("many.png", "rose: -resize 40x30! -colors 200");
    const std::string partialAlpha = Png("alpha.png", "-size 24x20 gradient:'#ffcc00'-'#0033ff80'");
    struct Case {
        const char* name;
        std::string picture;
        const char* options;
        int32_t imageType;
        int32_t alpha;
        int tolerance; // the PNG reader may round its premultiplication
        int32_t depth;
    };
    // Depth is the directory's depth for entry 1, since entries are numbered from 1. The PNG entry
    // allows a difference of 1 per channel.
    const Case cases[] = {
        {"1-bit icon", twoColours, "-b 1", ImageTypes::Icon, AlphaKinds::None, 0, 1},
        {"4-bit icon", fewColours, "-b 4", ImageTypes::Icon, AlphaKinds::Simple, 0, 4},
        {"8-bit icon", manyColours, "-b 8", ImageTypes::Icon, AlphaKinds::None, 0, 8},
        {"24-bit icon", fewColours, "-b 24", ImageTypes::Icon, AlphaKinds::Simple, 0, 24},
        {"32-bit icon", partialAlpha, "-b 32", ImageTypes::IconAlpha, AlphaKinds::Partial, 0, 32},
        {"PNG icon", partialAlpha, "-r", ImageTypes::PngIcon, AlphaKinds::Partial, 1, 32},
        {"4-bit cursor", fewColours, "--cursor -X 3 -Y 4 -b 4", ImageTypes::Cursor, AlphaKinds::Simple, 0, 4},
        {"32-bit cursor", partialAlpha, "--cursor -b 32", ImageTypes::CursorAlpha, AlphaKinds::Partial, 0, 32},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("entry.ico");
        ASSERT_TRUE(RunCommand("icotool -c -o " + Quote(path) + " " + c.options + " " + Quote(c.picture))) << c.name;
        cICOparser directory;
        // With a null image, only the directory is parsed.
        ASSERT_TRUE(directory.LoadStream(fixtures::ReadFile(path), 32, 32, nullptr, 32, 0)) << c.name;
        EXPECT_EQ(directory.bitDepth(1), c.depth) << c.name;
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_File(path)) << c.name;
        EXPECT_EQ(image.ImageType(), c.imageType) << c.name;
        EXPECT_EQ(image.Alpha(), c.alpha) << c.name;
        SCOPED_TRACE(c.name);
        ExpectMatchesImageMagick(image, c.picture, c.tolerance);
    }
}

TEST_F(IcoReader, BestEntryOfAnIcotoolFile) {
    std::string pictures;
    // The sizes are listed out of order, so the choice cannot depend on an entry's position.
    for (int size : {16, 48, 64, 24}) {
        pictures += " " + Quote(Png("s" + std::to_string(size) + ".png",
                                    "-size " + std::to_string(size) + "x" + std::to_string(size) + " xc:'#808080'"));
    }
    const std::string path = dir.file("sizes.ico");
    ASSERT_TRUE(RunCommand("icotool -c -o " + Quote(path) + " -b 32" + pictures));
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_File(path, 32, 32));
    EXPECT_EQ(image.Width(), 48) << "the smallest entry at least as large as asked wins";
    ASSERT_TRUE(image.LoadPicture_File(path, 24, 24));
    EXPECT_EQ(image.Width(), 24) << "an exact match";
    ASSERT_TRUE(image.LoadPicture_File(path, 100, 100));
    EXPECT_EQ(image.Width(), 64) << "only smaller entries: the closest";
}

// Entries tell themselves apart by colour; the request is width, height, depth.
TEST_F(IcoReader, SelectionRules) {
    struct Case {
        const char* name;
        std::vector<IcoEntry> entries;
        int32_t cx, cy, depth;
        int expectedWidth, expectedHeight;
        uint8_t expectedBlue;
    };
    // clang-format off
    const Case cases[] = {
        {"larger entry closest in size", {Entry32(16, 16, {1, 0, 0, 255}), Entry32(48, 48, {2, 0, 0, 255}),
                                          Entry32(64, 64, {3, 0, 0, 255})}, 32, 32, 32, 48, 48, 2},
        {"exact match before a larger one", {Entry32(32, 32, {1, 0, 0, 255}), Entry32(64, 64, {2, 0, 0, 255})},
         32, 32, 32, 32, 32, 1},
        {"only smaller entries, the later met first", {Entry32(16, 16, {1, 0, 0, 255}, 8),
                                                      Entry32(16, 16, {2, 0, 0, 255})}, 48, 48, 32, 16, 16, 2},
        {"differences that cancel are an exact match", {Entry32(64, 64, {1, 0, 0, 255}),
                                                       Entry32(48, 16, {2, 0, 0, 255})}, 32, 24, 32, 48, 16, 2},
        {"0 x 0 asks for 32 x 32", {Entry32(64, 64, {1, 0, 0, 255}), Entry32(32, 32, {2, 0, 0, 255})}, 0, 0, 32,
         32, 32, 2},
        {"0 in the directory is 256", {Entry32(16, 16, {1, 0, 0, 255}), Entry32(256, 256, {2, 0, 0, 255})}, 200,
         200, 32, 256, 256, 2},
        {"non-square entry", {Entry32(16, 32, {5, 0, 0, 255})}, 32, 32, 32, 16, 32, 5},
    };
    // clang-format on
    for (const Case& c : cases) {
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(BuildIco(c.entries)), c.cx, c.cy, 0, 0, false, c.depth))
            << c.name;
        EXPECT_EQ(image.Width(), c.expectedWidth) << c.name;
        EXPECT_EQ(image.Height(), c.expectedHeight) << c.name;
        EXPECT_EQ(PixelAt(image, 0, 0)[0], c.expectedBlue) << c.name;
    }
}

TEST_F(IcoReader, DirectoryOnlyWithoutAHost) {
    IcoEntry big = Entry32(256, 256, {0, 0, 0, 255});
    // The header depth of 0 with a directory depth of 8 checks the fallback. The 256 × 256 entry
    // is stored as 0 in the directory, yet must report 256.
    IcoEntry tall = Entry32(16, 32, {0, 0, 0, 255}, 0);
    tall.bitCount = 8;
    const auto bytes = BuildIco({big, tall});
    cICOparser parser;
    ASSERT_TRUE(parser.LoadStream(bytes, 32, 32, nullptr, 32, 0));
    EXPECT_EQ(parser.IconCount(), 2);
    EXPECT_EQ(parser.Width(1), 256);
    EXPECT_EQ(parser.Height(1), 256);
    EXPECT_EQ(parser.bitDepth(1), 32);
    EXPECT_FALSE(parser.IsIconPNG(1));
    EXPECT_EQ(parser.Width(2), 16);
    EXPECT_EQ(parser.Height(2), 32);
    EXPECT_EQ(parser.bitDepth(2), 8) << "a header without a depth takes the directory's";
    // Entries are numbered from 1 to IconCount(), and indexes 0 or past the count throw.
    EXPECT_THROW(parser.Width(3), ImageError);
    EXPECT_THROW(parser.Width(0), ImageError);
}

TEST_F(IcoReader, BitmapEntryWithoutAnyDepthIsRefused) {
    IcoEntry entry = Entry32(16, 16, {0, 0, 0, 255}, 0);
    entry.bitCount = 0;
    cDib32 image;
    EXPECT_FALSE(cICOparser().LoadStream(BuildIco({entry}), 32, 32, &image, 32, 0));
}

TEST_F(IcoReader, ThirtyTwoBitEntryUsesItsAlphaNotItsMask) {
    // Every pixel's alpha is 0 while the mask says opaque. The result must be clear, which shows
    // that a 32-bit entry's alpha wins over its mask.
    IcoEntry entry = Entry32(8, 8, {200, 100, 50, 0});
    std::fill(entry.data.end() - 8 * 4, entry.data.end(), uint8_t(0)); // mask all clear: opaque if it were read
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(BuildIco({entry}))));
    EXPECT_EQ(image.ImageType(), ImageTypes::IconAlpha);
    EXPECT_EQ(PixelAt(image, 3, 3), (Bgra{0, 0, 0, 0}));

    IcoEntry half = Entry32(8, 8, {200, 100, 50, 128});
    ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(BuildIco({half}, 2))));
    EXPECT_EQ(image.ImageType(), ImageTypes::CursorAlpha);
    EXPECT_EQ(image.Alpha(), AlphaKinds::Partial);
    // The loaded pixels are premultiplied: 200 × 128 / 255 ≈ 100, 100 × 128 / 255 ≈ 50 and 50 ×
    // 128 / 255 ≈ 25.
    EXPECT_EQ(PixelAt(image, 3, 3), (Bgra{100, 50, 25, 128}));
}

TEST_F(IcoReader, SliceInsideALargerArrayIncludingAPngEntry) {
    const std::string picture = Png("p.png", "-size 20x10 gradient:red-'#0000ff40'");
    const std::string path = dir.file("png.ico");
    ASSERT_TRUE(RunCommand("icotool -c -o " + Quote(path) + " -r " + Quote(picture)));
    // The 0xEE padding on both sides checks that the reader stays within the start and length it
    // is given.
    std::vector<uint8_t> bytes(37, 0xEE);
    const auto ico = fixtures::ReadFile(path);
    bytes.insert(bytes.end(), ico.begin(), ico.end());
    bytes.resize(bytes.size() + 11, 0xEE);
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(bytes, 5), 32, 32, 5 + 37, int32_t(ico.size())));
    EXPECT_EQ(image.ImageType(), ImageTypes::PngIcon);
    ExpectMatchesImageMagick(image, picture, 1);
}

// Every offset and size the directory states is checked against the data.
TEST_F(IcoReader, DirectoriesThatPointOutsideTheDataAreRefused) {
    const auto good = BuildIco({Entry32(4, 4, {1, 2, 3, 255}), Entry32(8, 8, {1, 2, 3, 255})});
    // Overwrites one little-endian 32-bit field. Entry i's directory record starts at 6 + 16i,
    // with its size at +8 and offset at +12. The first entry's data, and its header-size field,
    // starts at 6 + 32.
    const auto patched = [&](size_t at, uint32_t value) {
        auto bytes = good;
        for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // clang-format off
    const Case cases[] = {
        {"offset past the end", patched(6 + 12, uint32_t(good.size()))},
        {"offset near 4 GiB", patched(6 + 16 + 12, 0xFFFFFFF0u)},
        {"size past the end", patched(6 + 8, 0x7FFFFFFF)},
        {"entry too short to classify", patched(6 + 8, 10)},
        {"count beyond the directory", [&] { auto b = good; b[4] = 200; return b; }()},
        {"reserved word set", [&] { auto b = good; b[0] = 1; return b; }()},
        {"type 3", [&] { auto b = good; b[2] = 3; return b; }()},
        {"header size past the entry", patched(6 + 32, 0x10000)},
    };
    // clang-format on
    for (const Case& c : cases) {
        cDib32 image;
        EXPECT_FALSE(cICOparser().LoadStream(c.bytes, 4, 4, &image, 32, 0)) << c.name;
        // A refused load must leave the image without a handle.
        EXPECT_EQ(image.Handle(), nullptr) << c.name;
    }
}

TEST_F(IcoReader, TruncatedAndCorruptedCopiesNeverReadOutside) {
    const std::string picture = Png("t.png", "rose: -resize 32x32! -colors 50");
    const std::string path = dir.file("t.ico");
    ASSERT_TRUE(RunCommand("icotool -c -o " + Quote(path) + " -b 8 " + Quote(picture) + " -b 32 " + Quote(picture) +
                           " -r " + Quote(picture)));
    const auto whole = fixtures::ReadFile(path);
    // Every prefix of the file, in steps of 5 bytes, must be refused.
    for (size_t length = 0; length < whole.size(); length += 5) {
        cDib32 image;
        EXPECT_FALSE(cICOparser().LoadStream(std::span(whole.data(), length), 32, 32, &image, 32, 0)) << length;
    }
    for (size_t at = 0; at < whole.size(); at += 3) {
        auto corrupted = whole;
        corrupted[at] ^= 0x5A;
        for (int32_t depth : {8, 32}) {
            cDib32 image;
            // The result is not checked; only that each load of a corrupted copy, at depths 8 and
            // 32, returns.
            cICOparser().LoadStream(corrupted, 32, 32, &image, depth, 0);
        }
    }
}

// --- icon and cursor handles -------------------------------------------------

HBITMAP Section(int32_t width, int32_t height, uint16_t bits, const std::function<void(uint8_t*, size_t)>& fill) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = bits;
    // For 1-bit sections, index 1 is white and index 0 stays black from the zeroed info.
    if (bits == 1) info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    // The stride is the row size padded to 4 bytes, and fill only runs when the section was
    // created.
    if (bitmap) fill(static_cast<uint8_t*>(memory), size_t((width * bits + 31) / 32 * 4));
    return bitmap;
}

// A colour icon whose left half is masked out; the right half has the given alpha.
HICON ColourIcon(int32_t width, int32_t height, uint8_t alpha, bool isIcon) {
    HBITMAP colour = Section(width, height, 32, [&](uint8_t* bits, size_t stride) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* p = bits + size_t(y) * stride + size_t(x) * 4;
                // The left half's alpha is 0, and it is also marked transparent in the AND mask
                // below.
                p[0] = 40, p[1] = 80, p[2] = 160, p[3] = x < width / 2 ? 0 : alpha;
            }
    });
    HBITMAP mask = Section(width, height, 1, [&](uint8_t* bits, size_t stride) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width / 2; ++x)
                bits[size_t(y) * stride + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    });
    ICONINFO info;
    info.fIcon = isIcon;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // The bitmaps can be deleted once the icon has been created.
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

TEST_F(IcoReader, ColourIconAndCursorHandles) {
    struct Case {
        const char* name;
        uint8_t alpha;
        bool isIcon;
        int32_t imageType;
        Bgra right;
    };
    // An alpha of 0 everywhere makes the loader use the mask, so the right half reads as opaque.
    // With alpha 128, the right half is premultiplied: 40, 80 and 160 become 20, 40 and 80.
    const Case cases[] = {
        {"icon with mask", 0, true, ImageTypes::Icon, {40, 80, 160, 255}},
        {"cursor with mask", 0, false, ImageTypes::Cursor, {40, 80, 160, 255}},
        {"icon with alpha", 128, true, ImageTypes::IconAlpha, {20, 40, 80, 128}},
        {"cursor with alpha", 255, false, ImageTypes::CursorAlpha, {40, 80, 160, 255}},
    };
    for (const Case& c : cases) {
        HICON icon = ColourIcon(16, 12, c.alpha, c.isIcon);
        ASSERT_NE(icon, nullptr) << c.name;
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_ByHandle(icon)) << c.name;
        EXPECT_EQ(image.Width(), 16) << c.name;
        EXPECT_EQ(image.Height(), 12) << c.name;
        EXPECT_EQ(image.ImageType(), c.imageType) << c.name;
        EXPECT_EQ(PixelAt(image, 1, 1), (Bgra{0, 0, 0, 0})) << c.name;
        EXPECT_EQ(PixelAt(image, 12, 5), c.right) << c.name;
        // DestroyIcon succeeding shows the loader did not destroy the caller's handle.
        EXPECT_TRUE(DestroyIcon(icon)) << "the caller keeps the handle";
    }
}

// A monochrome icon: AND mask above, XOR mask below, in one bitmap of twice the height.
TEST_F(IcoReader, MonochromeIconHandleKeepsItsHotspotAndDrawsThroughItsMask) {
    const int32_t width = 8, height = 4;
    HBITMAP masks = Section(width, height * 2, 1, [&](uint8_t* bits, size_t stride) {
        // Rows are bottom-up: rows 0..3 are the XOR half, rows 4..7 the AND half.
        for (int32_t y = 0; y < height; ++y) {
            bits[size_t(y) * stride] = 0xF0;          // XOR: left half white
            bits[size_t(y + height) * stride] = 0x0F; // AND: right half transparent
        }
    });
    ICONINFO info;
    info.fIcon = false;
    info.xHotspot = 3;
    info.yHotspot = 2;
    info.hbmMask = masks;
    HICON cursor = CreateIconIndirect(&info);
    DeleteObject(masks);
    ASSERT_NE(cursor, nullptr);

    ICONINFO back;
    // GetIconInfo hands back a copy of the mask bitmap, which the caller deletes. A monochrome
    // cursor has no colour bitmap.
    ASSERT_TRUE(GetIconInfo(cursor, &back));
    EXPECT_FALSE(back.fIcon);
    EXPECT_EQ(back.xHotspot, 3u);
    EXPECT_EQ(back.yHotspot, 2u);
    EXPECT_EQ(back.hbmColor, nullptr);
    DeleteObject(back.hbmMask);

    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_ByHandle(cursor));
    EXPECT_EQ(image.Width(), width);
    EXPECT_EQ(image.Height(), height);
    EXPECT_EQ(image.ImageType(), ImageTypes::Cursor);
    EXPECT_EQ(image.Alpha(), AlphaKinds::Simple);
    // Rows 0 and 3 of the left half come out white and opaque, while the right half is clear
    // wherever the AND bits are set.
    EXPECT_EQ(PixelAt(image, 0, 0), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(image, 2, 3), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(image, 5, 1), (Bgra{0, 0, 0, 0}));
    DestroyIcon(cursor);
}

// The entry fields cannot describe a masked image over 256 pixels: False, no error.
TEST_F(IcoReader, HandlesOver256PixelsWithoutAlphaAreRefused) {
    HICON masked = ColourIcon(300, 10, 0, true);
    HICON withAlpha = ColourIcon(300, 10, 200, true);
    cDib32 image;
    // The 300-wide masked icon must be refused without leaving a handle, while the same width with
    // alpha loads.
    EXPECT_FALSE(image.LoadPicture_ByHandle(masked));
    EXPECT_EQ(image.Handle(), nullptr);
    EXPECT_TRUE(image.LoadPicture_ByHandle(withAlpha));
    EXPECT_EQ(image.Width(), 300);
    DestroyIcon(masked);
    DestroyIcon(withAlpha);
}

TEST_F(IcoReader, HandlesThatAreNoIconsAreRefused) {
    cDib32 image;
    // An arbitrary value that is not a GDI object, and a null picture, must both be refused.
    EXPECT_FALSE(image.LoadPicture_ByHandle(reinterpret_cast<HGDIOBJ>(intptr_t(0x7777))));
    EXPECT_FALSE(cICOparser().ConvertstdPicTo32bpp(nullptr, image));
}

} // namespace

namespace {

TEST(IconSizes, SourceIconSizesListsTheEntriesOfTheKeptFile) {
    RegisterCodecs();
    fixtures::TempDir dir;
    std::string pictures;
    for (int size : {16, 32}) {
        const std::string picture = dir.file("p" + std::to_string(size) + ".png");
        ASSERT_TRUE(fixtures::RunCommand("convert -size " + std::to_string(size) + "x" + std::to_string(size) +
                                         " xc:'#808080' PNG32:" + fixtures::Quote(picture)));
        pictures += " " + fixtures::Quote(picture);
    }
    const std::string path = dir.file("two.ico");
    ASSERT_TRUE(fixtures::RunCommand("icotool -c -o " + fixtures::Quote(path) + " -b 8" + pictures));

    // Seeded with a dummy element, so the check shows an empty image leaves the vector as it was.
    std::vector<std::array<int32_t, 4>> sizes = {{7, 7, 7, 7}};
    cDib32 image;
    EXPECT_EQ(image.SourceIconSizes(sizes), 0) << "an empty image lists nothing";
    EXPECT_EQ(sizes.size(), 1u);

    ASSERT_TRUE(image.LoadPicture_File(path, 32, 32, true));
    ASSERT_EQ(image.SourceIconSizes(sizes), 2);
    // With the file's bytes kept, each of the two entries is listed as width, height, depth 8 and
    // 256, which is 2^8.
    EXPECT_EQ(sizes[0], (std::array<int32_t, 4>{16, 16, 8, 256}));
    EXPECT_EQ(sizes[1], (std::array<int32_t, 4>{32, 32, 8, 256}));

    ASSERT_TRUE(image.LoadPicture_File(path, 32, 32, false));
    ASSERT_EQ(image.SourceIconSizes(sizes), 1) << "without the file's bytes only the image itself";
    // Without the bytes, only the loaded 32 × 32 image is described, with -1 in the last field.
    EXPECT_EQ(sizes[0], (std::array<int32_t, 4>{32, 32, 32, -1}));

    cDib32 bitmap;
    ASSERT_TRUE(bitmap.InitializeDIB(4, 4));
    // A bitmap that was never an icon lists nothing.
    EXPECT_EQ(bitmap.SourceIconSizes(sizes), 0) << "no icon";
}

} // namespace
