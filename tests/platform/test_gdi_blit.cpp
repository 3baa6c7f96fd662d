// Pixel transfers: BitBlt, SetDIBitsToDevice, GetDIBits, CreateDIBitmap and FillRect.
#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

using namespace platform;
using namespace gditest;

namespace {

constexpr uint32_t kSentinel = 0xFFFFFFFF;

// --- BitBlt clipping -------------------------------------------------------

struct BlitCase {
    const char* name;
    // Destination origin and size, then source origin, as passed straight to BitBlt; width or
    // height may be zero or negative.
    int32_t x, y, width, height, xSrc, ySrc;
};

// Parameters are the rectangle case, whether the 4 x 3 source is top-down, and whether the 5 x 4
// target is top-down; every case runs in all four orientation pairs.
class BitBltClipping : public ::testing::TestWithParam<std::tuple<BlitCase, bool, bool>> {};

// The high bit keeps every value non-zero, so a copied pixel never looks like an untouched target
// pixel (0); for example (2, 1) gives 0x80000000 | 19 = 0x80000013.
uint32_t SourceValue(int32_t x, int32_t y) { return 0x80000000u | uint32_t(y * 16 + x + 1); }

TEST_P(BitBltClipping, CopiesExactlyTheOverlapOfBothBitmaps) {
    const auto& [c, sourceTopDown, targetTopDown] = GetParam();
    // A negative height makes the DIB top-down, so the same pixel coordinates land in different
    // memory rows.
    DibInDC source(MakeInfo(4, sourceTopDown ? -3 : 3, 32));
    DibInDC target(MakeInfo(5, targetTopDown ? -4 : 4, 32));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            source.SetPixel32(x, y, SourceValue(x, y));
        }
    }
    // SRCCOPY succeeds even when nothing overlaps, as in the "outside", "zeroWidth" and
    // "negativeSize" cases.
    ASSERT_TRUE(BitBlt(target.dc(), c.x, c.y, c.width, c.height, source.dc(), c.xSrc, c.ySrc, SRCCOPY));

    // Pixel by pixel: a target pixel inside the rectangle takes its source pixel when that exists.
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            uint32_t expected = 0;
            // Maps the target pixel back to the source through the offset between the two origins:
            // in "negativeTarget" (x = -1, xSrc = 0) target x 0 reads source x 1.
            const int32_t sx = c.xSrc + x - c.x;
            const int32_t sy = c.ySrc + y - c.y;
            // A pixel is written only if it lies inside the destination rectangle and its source
            // pixel lies inside the 4 x 3 source; with a negative width no x passes both bounds,
            // so "negativeSize" expects an unchanged target.
            if (x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height && sx >= 0 && sx < 4 && sy >= 0 &&
                sy < 3) {
                expected = SourceValue(sx, sy);
            }
            EXPECT_EQ(target.Pixel32(x, y), expected) << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, BitBltClipping,
    ::testing::Combine(
        ::testing::Values(BlitCase{"whole", 0, 0, 4, 3, 0, 0}, BlitCase{"inner", 1, 1, 2, 2, 1, 0},
                          BlitCase{"negativeTarget", -1, -1, 3, 3, 0, 0},
                          BlitCase{"negativeSource", 0, 0, 3, 3, -1, -2}, BlitCase{"overTargetEdge", 3, 2, 4, 4, 0, 0},
                          BlitCase{"overSourceEdge", 0, 0, 10, 10, 2, 1}, BlitCase{"outside", 10, 10, 2, 2, 0, 0},
                          BlitCase{"sourceOutside", 0, 0, 2, 2, 4, 0}, BlitCase{"zeroWidth", 0, 0, 0, 3, 0, 0},
                          BlitCase{"negativeSize", 2, 2, -2, -2, 0, 0}),
        ::testing::Bool(), ::testing::Bool()),
    [](const auto& info) {
        // Builds names such as "whole_srcBottomUp_dstTopDown"; test names must be unique and made
        // of letters, digits and underscores.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_srcTopDown" : "_srcBottomUp") +
               (std::get<2>(info.param) ? "_dstTopDown" : "_dstBottomUp");
    });

TEST(GdiBitBlt, MemoryOrderFollowsEachBitmapsOrientation) {
    DibInDC bottomUp(MakeInfo(1, 2, 32));
    DibInDC topDown(MakeInfo(1, -2, 32));
    // In a bottom-up DIB of 1 x 2 at 32 bits, row y = 0 is stored after the bottom row, at byte
    // offset 4.
    bottomUp.SetPixel32(0, 0, 0x11111111); // the top row: last in memory
    ASSERT_EQ(bottomUp.Pixel32(0, 0), *reinterpret_cast<uint32_t*>(bottomUp.bits() + 4));
    // A top-down target stores its top row first, so the pixel must move from offset 4 in the
    // source to offset 0 in the target.
    ASSERT_TRUE(BitBlt(topDown.dc(), 0, 0, 1, 2, bottomUp.dc(), 0, 0, SRCCOPY));
    uint32_t firstInMemory;
    std::memcpy(&firstInMemory, topDown.bits(), 4);
    EXPECT_EQ(firstInMemory, 0x11111111u);
}

TEST(GdiBitBlt, OverlappingCopiesWithinOneBitmap) {
    DibInDC image(MakeInfo(3, 3, 32));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            image.SetPixel32(x, y, SourceValue(x, y));
        }
    }
    // Source and target overlap at (1, 1); the expected values show each source pixel is read
    // before the copy overwrites it.
    ASSERT_TRUE(BitBlt(image.dc(), 1, 1, 2, 2, image.dc(), 0, 0, SRCCOPY)); // down and right
    EXPECT_EQ(image.Pixel32(1, 1), SourceValue(0, 0));
    EXPECT_EQ(image.Pixel32(2, 1), SourceValue(1, 0));
    EXPECT_EQ(image.Pixel32(1, 2), SourceValue(0, 1));
    EXPECT_EQ(image.Pixel32(2, 2), SourceValue(1, 1));
    // Copying back reads pixels that the previous copy wrote: (1, 1) now holds SourceValue(0, 0)
    // and (2, 2) holds SourceValue(1, 1).
    ASSERT_TRUE(BitBlt(image.dc(), 0, 0, 2, 2, image.dc(), 1, 1, SRCCOPY)); // and back up and left
    EXPECT_EQ(image.Pixel32(0, 0), SourceValue(0, 0));
    EXPECT_EQ(image.Pixel32(1, 1), SourceValue(1, 1));
}

TEST(GdiBitBlt, RefusesOtherOperationsUnknownContextsAndTheScreenAsSource) {
    DibInDC a(MakeInfo(2, 2, 32));
    DibInDC b(MakeInfo(2, 2, 32));
    a.Fill32(0x12345678);
    // An unsupported raster operation fails without touching the target, which stays 0.
    EXPECT_FALSE(BitBlt(b.dc(), 0, 0, 2, 2, a.dc(), 0, 0, 0x00660046)); // SRCINVERT
    EXPECT_EQ(b.Pixel32(0, 0), 0u);
    HDC screen = GetDC(nullptr);
    // The screen context accepts copies as a target and reports success, yet it offers no pixels
    // to read, so it fails as a source.
    EXPECT_TRUE(BitBlt(screen, 0, 0, 2, 2, a.dc(), 0, 0, SRCCOPY)); // drawn nowhere
    EXPECT_FALSE(BitBlt(b.dc(), 0, 0, 2, 2, screen, 0, 0, SRCCOPY));
    ReleaseDC(nullptr, screen);
}

// --- Alpha and depth conversion -------------------------------------------

struct DepthCase {
    const char* name;
    // The source format, including any colour table or channel masks.
    BITMAPINFO info;
    std::array<uint8_t, 4> pixelBytes; // the first bytes of the source row
    int32_t x;                         // the pixel read
    uint32_t expected;                 // 0xAARRGGBB in the 32-bit target
};

// Builds a 2 x 1 DIB of `bits` depth whose table holds `colour` at `index`; the caller's pixel
// bytes must select that index at pixel x.
BITMAPINFO Paletted(uint16_t bits, uint8_t index, RGBQUAD colour) {
    BITMAPINFO info = MakeInfo(2, 1, bits);
    // With zero the table length follows from the depth, so `index` may reach the last entry.
    info.bmiHeader.biClrUsed = 0; // a full table
    info.bmiColors[index] = colour;
    return info;
}

// Only the first used entries of a table count; a stray colour beyond them is not read.
BITMAPINFO ShortTable() {
    // One table entry is given; entry 7 is set later and lies past it, so a pixel with index 7
    // must not take its colour.
    BITMAPINFO info = MakeInfo(2, 1, 8, {{1, 1, 1, 0}});
    info.bmiColors[7] = RGBQUAD{50, 50, 50, 0};
    return info;
}

class BitBltFromDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BitBltFromDepth, WritesColourAndTheAlphaRule) {
    const DepthCase& c = GetParam();
    DibInDC source(c.info);
    // Only the first four bytes are written, which covers the pixel read in every case.
    std::memcpy(source.bits(), c.pixelBytes.data(), c.pixelBytes.size());
    DibInDC target(MakeInfo(1, 1, 32));
    // The sentinel has every byte set, so an expected alpha of zero proves the alpha byte was
    // written and not left over.
    target.Fill32(kSentinel);
    ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 1, 1, source.dc(), c.x, 0, SRCCOPY));
    EXPECT_EQ(target.Pixel32(0, 0), c.expected);
}

// Table entries carry a reserved byte (99): it never reaches the alpha byte.
INSTANTIATE_TEST_SUITE_P(
    Depths, BitBltFromDepth,
    ::testing::Values(
        DepthCase{"mono", Paletted(1, 1, {10, 20, 30, 99}), {0x40, 0, 0, 0}, 1, 0x001E140A},
        DepthCase{"nibble", Paletted(4, 5, {1, 2, 3, 99}), {0x05, 0, 0, 0}, 1, 0x00030201},
        DepthCase{"byte", Paletted(8, 200, {7, 8, 9, 99}), {0, 200, 0, 0}, 1, 0x00090807},
        DepthCase{"shortUsedTable", ShortTable(), {0, 7, 0, 0}, 1, 0x00000000},
        DepthCase{"rgb555Red", MakeInfo(2, 1, 16), {0x00, 0x7C, 0, 0}, 0, 0x00FF0000},
        DepthCase{"rgb555Half", MakeInfo(2, 1, 16), {0x10, 0x00, 0, 0}, 0, 0x00000084},
        DepthCase{"rgb565Green", MakeBitfieldInfo(2, 1, 16, 0xF800, 0x07E0, 0x001F), {0xE0, 0x07, 0, 0}, 0, 0x0000FF00},
        DepthCase{"rgb24", MakeInfo(2, 1, 24), {1, 2, 3, 4}, 0, 0x00030201},
        DepthCase{"bgra32", MakeInfo(2, 1, 32), {0x30, 0x20, 0x10, 0x80}, 0, 0x80102030},
        DepthCase{"swappedMasks32",
                  MakeBitfieldInfo(2, 1, 32, 0x000000FF, 0x0000FF00, 0x00FF0000),
                  {0x30, 0x20, 0x10, 0x80},
                  0,
                  0x00302010}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GdiBitBlt, ThirtyTwoToTwentyFourDropsAlpha) {
    DibInDC source(MakeInfo(1, 1, 32));
    source.SetPixel32(0, 0, 0x80102030);
    DibInDC target(MakeInfo(1, 1, 24));
    // The 24-bit row is 3 bytes padded to 4, so byte 3 is padding.
    std::memset(target.bits(), 0xEE, 4);
    ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 1, 1, source.dc(), 0, 0, SRCCOPY));
    // The target bytes are blue, green, red, taken from 0x80102030 without its 0x80 alpha.
    EXPECT_EQ(target.bits()[0], 0x30);
    EXPECT_EQ(target.bits()[1], 0x20);
    EXPECT_EQ(target.bits()[2], 0x10);
    EXPECT_EQ(target.bits()[3], 0xEE); // row padding is left alone
}

TEST(GdiBitBlt, IntoAColourTableTakesTheNearestEntry) {
    DibInDC source(MakeInfo(2, 1, 32));
    // 0xF0F0F0 lies nearest the white entry (index 1) and 0x100000 nearest black (index 0).
    source.SetPixel32(0, 0, 0x00F0F0F0);
    source.SetPixel32(1, 0, 0x00100000);
    DibInDC target(MakeInfo(2, 1, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}));
    ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY));
    // At one bit a pixel the leftmost pixel is the most significant bit: white then black gives
    // 10000000.
    EXPECT_EQ(target.bits()[0], 0x80); // white, then black
}

TEST(GdiBitBlt, IntoRgb565RoundsChannels) {
    DibInDC source(MakeInfo(1, 1, 32));
    source.SetPixel32(0, 0, 0x00FF80FF);
    DibInDC target(MakeBitfieldInfo(1, 1, 16, 0xF800, 0x07E0, 0x001F));
    ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 1, 1, source.dc(), 0, 0, SRCCOPY));
    uint16_t pixel;
    std::memcpy(&pixel, target.bits(), 2);
    // 255 maps to 31 of 31 in red and blue; green 0x80 = 128 scales to 31.6 of 63 and rounds to
    // 32.
    EXPECT_EQ(pixel, (31 << 11) | (32 << 5) | 31); // 0x80 of 255 is nearest to 32 of 63
}

// --- SetDIBitsToDevice -----------------------------------------------------

// A 2 x 4 DIB whose scan line s (counted from the bottom) holds 0x40000000 | s * 16 + x + 1.
struct SampleDib {
    BITMAPINFO info;
    // Pixels in the DIB's memory order, two to a row, for either orientation.
    std::array<uint32_t, 8> pixels;
};

// Scan lines are counted from the bottom of the image, so scan 3 is the top row.
uint32_t ScanValue(int32_t scan, int32_t x) { return 0x40000000u | uint32_t(scan * 16 + x + 1); }

SampleDib MakeSampleDib(bool topDown) {
    SampleDib dib{MakeInfo(2, topDown ? -4 : 4, 32), {}};
    for (int32_t row = 0; row < 4; ++row) {
        // A bottom-up DIB stores scan 0 first; a top-down one stores scan 3 first.
        const int32_t scan = topDown ? 3 - row : row;
        for (int32_t x = 0; x < 2; ++x) {
            dib.pixels[size_t(row * 2 + x)] = ScanValue(scan, x);
        }
    }
    return dib;
}

class SetDIBitsOrientation : public ::testing::TestWithParam<bool> {};

TEST_P(SetDIBitsOrientation, WholeDibLandsUpright) {
    const SampleDib dib = MakeSampleDib(GetParam());
    DibInDC target(MakeInfo(2, 4, 32));
    // Arguments after the context are destination x, y, width, height, source x, y, first scan
    // line and scan-line count; the result is the number of scan lines drawn.
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 2, 4, 0, 0, 0, 4, dib.pixels.data(), &dib.info, DIB_RGB_COLORS), 4);
    for (int32_t y = 0; y < 4; ++y) {
        // The target is bottom-up but Pixel32 counts y from the top, so target row y shows scan 3
        // - y.
        EXPECT_EQ(target.Pixel32(0, y), ScanValue(3 - y, 0));
        EXPECT_EQ(target.Pixel32(1, y), ScanValue(3 - y, 1));
    }
}

TEST_P(SetDIBitsOrientation, SourceRowsCountFromTheBottom) {
    const SampleDib dib = MakeSampleDib(GetParam());
    DibInDC target(MakeInfo(2, 2, 32));
    for (int32_t ySrc : {0, 2, 3}) {
        SCOPED_TRACE(ySrc);
        ASSERT_EQ(
            SetDIBitsToDevice(target.dc(), 0, 1, 1, 1, 1, ySrc, 0, 4, dib.pixels.data(), &dib.info, DIB_RGB_COLORS), 4);
        EXPECT_EQ(target.Pixel32(0, 1), ScanValue(ySrc, 1));
    }
}

TEST_P(SetDIBitsOrientation, ABandOfScanLinesDrawsOnlyThoseLines) {
    const bool topDown = GetParam();
    const SampleDib dib = MakeSampleDib(topDown);
    // Scan lines 1 and 2 only, in the DIB's own row order.
    std::array<uint32_t, 4> band{};
    for (int32_t row = 0; row < 2; ++row) {
        // Top-down data lists scan 2 before scan 1; bottom-up data lists scan 1 first.
        const int32_t scan = topDown ? 2 - row : 1 + row;
        band[size_t(row * 2)] = ScanValue(scan, 0);
        band[size_t(row * 2 + 1)] = ScanValue(scan, 1);
    }
    DibInDC target(MakeInfo(2, 4, 32));
    target.Fill32(kSentinel);
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 2, 4, 0, 0, 1, 2, band.data(), &dib.info, DIB_RGB_COLORS), 2);
    // Target row 0 corresponds to scan 3, which the band lacks, so it keeps the sentinel; row 3
    // (scan 0) also stays untouched.
    EXPECT_EQ(target.Pixel32(0, 0), kSentinel);
    EXPECT_EQ(target.Pixel32(0, 1), ScanValue(2, 0));
    EXPECT_EQ(target.Pixel32(1, 2), ScanValue(1, 1));
    EXPECT_EQ(target.Pixel32(1, 3), kSentinel);
}

INSTANTIATE_TEST_SUITE_P(Orientations, SetDIBitsOrientation, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "topDown" : "bottomUp"); });

TEST(GdiSetDIBitsToDevice, ClipsAndCountsScanLines) {
    const SampleDib dib = MakeSampleDib(false);
    DibInDC target(MakeInfo(2, 2, 32));
    // Hanging off the left and top edges: the target's (0, 0) takes the DIB's pixel (1, scan 2).
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), -1, -1, 2, 2, 0, 2, 0, 4, dib.pixels.data(), &dib.info, DIB_RGB_COLORS),
              4);
    // Only the target's (0, 0) lies inside both the clipped rectangle and the target, so (1, 1)
    // keeps its zero.
    EXPECT_EQ(target.Pixel32(0, 0), ScanValue(2, 1));
    EXPECT_EQ(target.Pixel32(1, 1), 0u);
    // pixels + 6 is where scan 3 starts in bottom-up memory; asking for 10 lines from scan 3 is
    // cut to the one line the 4-line DIB has left.
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 2, 2, 0, 0, 3, 10, dib.pixels.data() + 6, &dib.info, DIB_RGB_COLORS),
              1);
    // A first scan line at or past the DIB height draws nothing and returns 0.
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 2, 2, 0, 0, 4, 1, dib.pixels.data(), &dib.info, DIB_RGB_COLORS), 0);
    // Missing bits fail with 0.
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 2, 2, 0, 0, 0, 4, nullptr, &dib.info, DIB_RGB_COLORS), 0);
}

TEST(GdiSetDIBitsToDevice, TwentyFourBitSourcesWriteAlphaZero) {
    BITMAPINFO info = MakeInfo(1, 1, 24);
    // One 24-bit pixel padded to the 4-byte row.
    const uint8_t pixel[4] = {1, 2, 3, 0};
    DibInDC target(MakeInfo(1, 1, 32));
    target.Fill32(kSentinel);
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 1, 1, 0, 0, 0, 1, pixel, &info, DIB_RGB_COLORS), 1);
    // Blue 1, green 2, red 3, and the alpha byte is written as zero over the sentinel.
    EXPECT_EQ(target.Pixel32(0, 0), 0x00030201u);
}

// --- GetDIBits -------------------------------------------------------------

// A 3 x 4 32-bit section whose row r from the bottom holds 0x55000000 | r * 16 + x.
class GetDIBitsTest : public ::testing::Test {
protected:
    // image_ is bottom-up and Pixel32 counts y from the top, so target row y holds the values of
    // row 3 - y from the bottom.
    GetDIBitsTest() : image_(MakeInfo(3, 4, 32)) {
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                image_.SetPixel32(x, y, RowValue(3 - y, x));
            }
        }
    }
    // The 0x55 alpha byte shows whether an output format keeps or drops alpha.
    static uint32_t RowValue(int32_t fromBottom, int32_t x) { return 0x55000000u | uint32_t(fromBottom * 16 + x); }

    DibInDC image_;
};

TEST_F(GetDIBitsTest, ReportsTheFormatWhenAskedWithoutBuffer) {
    BITMAPINFO info{};
    // A null buffer with zero lines asks only for the format, which the call writes into the empty
    // header.
    EXPECT_NE(GetDIBits(image_.dc(), image_.bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biWidth, 3);
    EXPECT_EQ(info.bmiHeader.biHeight, 4);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    // 3 pixels × 4 bytes × 4 rows = 48.
    EXPECT_EQ(info.bmiHeader.biSizeImage, 48u);
}

struct DIBitsCase {
    const char* name;
    bool topDown;
    uint32_t start;
    uint32_t lines;
    int expectedLines;
    // Each value is a row counted from the image bottom that the buffer row must hold; for example
    // {2, 1, -1, -1} means buffer row 0 holds image row 2.
    std::array<int32_t, 4> rowsFromBottom; // expected in buffer order; -1: untouched
};

class GetDIBitsRows : public GetDIBitsTest, public ::testing::WithParamInterface<DIBitsCase> {};

TEST_P(GetDIBitsRows, CopiesScanLinesInTheAskedOrientation) {
    const DIBitsCase& c = GetParam();
    // The requested height sign sets the buffer's row order, independent of the source image's own
    // order.
    BITMAPINFO info = MakeInfo(3, c.topDown ? -4 : 4, 32);
    std::array<uint32_t, 12> buffer;
    // The sentinel marks buffer rows the call must leave alone.
    buffer.fill(kSentinel);
    ASSERT_EQ(GetDIBits(image_.dc(), image_.bitmap(), c.start, c.lines, buffer.data(), &info, DIB_RGB_COLORS),
              c.expectedLines);
    for (size_t row = 0; row < 4; ++row) {
        for (int32_t x = 0; x < 3; ++x) {
            const uint32_t expected = c.rowsFromBottom[row] < 0 ? kSentinel : RowValue(c.rowsFromBottom[row], x);
            EXPECT_EQ(buffer[row * 3 + size_t(x)], expected) << "buffer row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, GetDIBitsRows,
                         ::testing::Values(DIBitsCase{"allBottomUp", false, 0, 4, 4, {0, 1, 2, 3}},
                                           DIBitsCase{"allTopDown", true, 0, 4, 4, {3, 2, 1, 0}},
                                           DIBitsCase{"middleBottomUp", false, 1, 2, 2, {1, 2, -1, -1}},
                                           DIBitsCase{"middleTopDown", true, 1, 2, 2, {2, 1, -1, -1}},
                                           DIBitsCase{"pastTheTop", false, 2, 10, 2, {2, 3, -1, -1}},
                                           DIBitsCase{"startAboveTheTop", false, 4, 1, 0, {-1, -1, -1, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GetDIBitsTest, TwentyFourBitOutputIsPaddedAndWithoutAlpha) {
    BITMAPINFO info = MakeInfo(3, 1, 24);
    std::array<uint8_t, 12> buffer;
    buffer.fill(0xEE);
    ASSERT_EQ(GetDIBits(image_.dc(), image_.bitmap(), 0, 1, buffer.data(), &info, DIB_RGB_COLORS), 1);
    // Row 0 from the bottom holds 0x55000000 | x, so each pixel is blue x with zero green and red;
    // 9 bytes of pixels pad to 12, and the last three keep 0xEE.
    const std::array<uint8_t, 12> expected = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(buffer, expected);
}

TEST_F(GetDIBitsTest, RefusesColourTableOutputAndUnknownContexts) {
    BITMAPINFO info = MakeInfo(3, 4, 8);
    std::array<uint8_t, 16> buffer{};
    // An 8-bit output would need a colour table, and the call returns 0.
    EXPECT_EQ(GetDIBits(image_.dc(), image_.bitmap(), 0, 4, buffer.data(), &info, DIB_RGB_COLORS), 0);
    info = MakeInfo(3, 4, 32);
    // A handle that names no known context returns 0.
    EXPECT_EQ(GetDIBits(reinterpret_cast<HDC>(uintptr_t(0x4321)), image_.bitmap(), 0, 1, buffer.data(), &info,
                        DIB_RGB_COLORS),
              0);
}

TEST(GdiGetDIBits, LowerDepthsGiveAlphaZeroInThirtyTwoBitOutput) {
    DibInDC image(MakeInfo(1, 1, 24));
    image.bits()[0] = 1;
    image.bits()[1] = 2;
    image.bits()[2] = 3;
    BITMAPINFO info = MakeInfo(1, 1, 32);
    uint32_t pixel = kSentinel;
    ASSERT_EQ(GetDIBits(image.dc(), image.bitmap(), 0, 1, &pixel, &info, DIB_RGB_COLORS), 1);
    // The 24-bit source has no alpha, so the 32-bit output carries zero there rather than the
    // sentinel's 0xFF.
    EXPECT_EQ(pixel, 0x00030201u);
}

// --- CreateDIBitmap --------------------------------------------------------

TEST(GdiCreateDIBitmap, StartsBlackWithoutInitialisation) {
    HDC screen = GetDC(nullptr);
    BITMAPINFOHEADER header = MakeInfo(2, 2, 24).bmiHeader;
    // Without CBM_INIT no bits are read, and both data pointers may be null.
    HBITMAP bitmap = CreateDIBitmap(screen, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    BITMAPINFO info = MakeInfo(2, 2, 32);
    std::array<uint32_t, 4> pixels;
    pixels.fill(kSentinel);
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, 2, pixels.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(pixels, (std::array<uint32_t, 4>{0, 0, 0, 0}));
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
}

TEST(GdiCreateDIBitmap, InitialisesFromADibBottomAligned) {
    HDC screen = GetDC(nullptr);
    // A top-down 24-bit DIB of 2 x 2 into a bitmap of 2 x 3: scan lines stay counted from the bottom.
    BITMAPINFO dibInfo = MakeInfo(2, -2, 24);
    // Top-down order: the first 8-byte row is the DIB's top (1 2 3, 4 5 6, two padding bytes), the
    // second its bottom.
    const uint8_t dib[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    BITMAPINFOHEADER header = MakeInfo(2, 3, 32).bmiHeader;
    HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, dib, &dibInfo, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    // Reading back top-down gives the bitmap's rows from the top.
    BITMAPINFO info = MakeInfo(2, -3, 32);
    std::array<uint32_t, 6> pixels;
    pixels.fill(kSentinel);
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, 3, pixels.data(), &info, DIB_RGB_COLORS), 3);
    // The DIB's two rows fill the bitmap's bottom two rows; the top row, with no DIB data, stays
    // black.
    EXPECT_EQ(pixels, (std::array<uint32_t, 6>{0, 0, 0x030201, 0x060504, 0x090807, 0x0C0B0A}));
    // CBM_INIT with null bits fails.
    EXPECT_EQ(CreateDIBitmap(screen, &header, CBM_INIT, nullptr, &dibInfo, DIB_RGB_COLORS), nullptr);
    header.biWidth = 0;
    // A zero width fails even without initialisation.
    EXPECT_EQ(CreateDIBitmap(screen, &header, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
}

// --- FillRect --------------------------------------------------------------

struct FillCase {
    const char* name;
    RECT rect;
    // Rows are listed from the top, matching Pixel32's y.
    std::array<const char*, 3> rows; // 'x' filled, '.' untouched, from the top
};

class FillRectCases : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRectCases, FillsTheClippedRectangleWithAlphaZero) {
    const FillCase& c = GetParam();
    DibInDC target(MakeInfo(4, 3, 32));
    target.Fill32(kSentinel);
    // RGB(10, 20, 30) packs red in the low byte; in the target's 0xAARRGGBB memory it reads
    // 0x000A141E.
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    // FillRect reports success in every case, including the inverted rectangle that fills nothing.
    EXPECT_NE(FillRect(target.dc(), &c.rect, brush), 0);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const uint32_t expected = c.rows[size_t(y)][x] == 'x' ? 0x000A141Eu : kSentinel;
            EXPECT_EQ(target.Pixel32(x, y), expected) << "at " << x << "," << y;
        }
    }
    EXPECT_TRUE(DeleteObject(brush));
}

// Right and bottom edges are exclusive, so {1, 1, 3, 2} fills x 1 and 2 on row 1 only.
INSTANTIATE_TEST_SUITE_P(Rectangles, FillRectCases,
                         ::testing::Values(FillCase{"inner", {1, 1, 3, 2}, {"....", ".xx.", "...."}},
                                           FillCase{"overEdges", {-5, -5, 1, 1}, {"x...", "....", "...."}},
                                           FillCase{"beyondRightAndBottom", {2, 1, 40, 40}, {"....", "..xx", "..xx"}},
                                           FillCase{"whole", {0, 0, 4, 3}, {"xxxx", "xxxx", "xxxx"}},
                                           FillCase{"inverted", {3, 2, 1, 0}, {"....", "....", "...."}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiFillRect, FillsTwentyFourBitTargetsAndRefusesBadArguments) {
    DibInDC target(MakeInfo(2, 1, 24));
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    const RECT right{1, 0, 2, 1};
    EXPECT_NE(FillRect(target.dc(), &right, brush), 0);
    // Two 3-byte pixels pad to 8 bytes; the right pixel is blue 30, green 20, red 10, and the left
    // pixel and the padding stay zero.
    const std::array<uint8_t, 8> expected = {0, 0, 0, 30, 20, 10, 0, 0};
    EXPECT_EQ(std::memcmp(target.bits(), expected.data(), expected.size()), 0);
    // A null rectangle returns 0.
    EXPECT_EQ(FillRect(target.dc(), nullptr, brush), 0);
    HDC screen = GetDC(nullptr);
    // The screen context accepts a fill and returns non-zero.
    EXPECT_NE(FillRect(screen, &right, brush), 0);
    ReleaseDC(nullptr, screen);
    DeleteObject(brush);
}

} // namespace
