/*
 * Tests the image parsing helpers: alpha-channel classification and repair of 32-bit BGRA rows,
 * row-size alignment, sorted-list lookup, byte swapping, flattening onto a background colour, file
 * access by UTF-8 name and probes for library exports. Each test builds its pixel bytes in memory
 * the test owns, passes them through a ByteView or a cDib32, and compares the results with values
 * worked out by hand. The library test changes process-wide state through a platform testing
 * switch and sets it back before it returns.
 */
#include "image/ImageError.h"
#include "image/cDib32.h"
#include "image/modParsers.h"
#include "tests/support/Fixtures.h"

#include "platform/kernel/dynlib.h"
#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The field order matches the byte order written to memory, so a braced Pixel reads blue, green,
// red, alpha.
struct Pixel {
    uint8_t b, g, r, a;
};

// A view over a row of pixels in test-owned memory.
struct PixelStrip {
    std::vector<uint8_t> bytes;
    // Appends each pixel's four bytes in turn, so pixel i occupies bytes 4i to 4i+3.
    explicit PixelStrip(std::initializer_list<Pixel> pixels) {
        for (const Pixel& p : pixels) bytes.insert(bytes.end(), {p.b, p.g, p.r, p.a});
    }
    // Presents every pixel as a single row: the row length is the byte count and the row count is
    // 1, so three pixels give ByteView(data, 12, 1). The view points into bytes, so the strip must
    // outlive it.
    ByteView view() { return ByteView(bytes.data(), int32_t(bytes.size()), 1); }
    // Reads a pixel back after an in-place repair. There is no bounds check, so i must be below
    // the pixel count.
    Pixel at(size_t i) const { return {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]}; }
};

// typeIn is the value type holds before the call, and the expected fields are what the call leaves
// in type and kind.
struct AlphaCase {
    const char* name;
    std::initializer_list<Pixel> pixels;
    int32_t typeIn;
    int32_t expectedType;
    int32_t expectedKind;       // without repair
    int32_t expectedKindRepair; // with repair
};

TEST(ValidateAlphaChannel, ClassifiesTable) {
    // Only "straight partial" expects a different kind with repair than without (1, then 2). In
    // the "skip scan" row, a type of -1 going in ends as type 1 and kind 0 even though a partly
    // transparent pixel is present.
    const AlphaCase cases[] = {
        {"all opaque", {{1, 2, 3, 255}, {4, 5, 6, 255}}, 0, 1, 0, 0},
        {"all transparent with colour", {{9, 9, 9, 0}, {1, 0, 0, 0}}, 0, 1, 0, 0},
        {"skip scan", {{9, 9, 9, 0}, {1, 2, 3, 128}}, -1, 1, 0, 0},
        {"premultiplied simple", {{0, 0, 0, 0}, {4, 5, 6, 255}}, 0, 7, 1, 1},
        {"premultiplied partial", {{10, 10, 10, 128}, {4, 5, 6, 255}}, 0, 7, 2, 2},
        {"straight partial", {{200, 10, 10, 128}, {4, 5, 6, 255}}, 0, 6, 1, 2},
        {"coloured transparent before opaque", {{1, 0, 0, 0}, {4, 5, 6, 255}}, 0, 6, 1, 1},
    };
    // Every case runs twice, first without repair and then with it. Each run gets a fresh strip,
    // because a repair may rewrite the bytes and would otherwise change the second run's input.
    for (const AlphaCase& c : cases) {
        for (bool repair : {false, true}) {
            PixelStrip strip(c.pixels);
            // kind starts at -5, a value no case expects, so a call that never writes kind fails
            // the check.
            int32_t kind = -5, type = c.typeIn;
            modParsers::ValidateAlphaChannel(strip.view(), repair, kind, type);
            EXPECT_EQ(type, c.expectedType) << c.name << " repair " << repair;
            EXPECT_EQ(kind, repair ? c.expectedKindRepair : c.expectedKind) << c.name << " repair " << repair;
        }
    }
}

// The same classification holds over several rows of two pixels each. A coloured clear pixel gives
// type 6 whether it comes before or after an opaque row, and rows holding only clear pixels give
// type 1, as a single transparent row does.
TEST(ValidateAlphaChannel, WholeOpaqueRowsCountLikeTheirPixels) {
    // Rows of two pixels, the first row stored first.
    constexpr Pixel opaque{4, 5, 6, 255}, clear{0, 0, 0, 0}, colouredClear{1, 0, 0, 0}, half{10, 10, 10, 128};
    const struct {
        const char* name;
        std::vector<std::array<Pixel, 2>> rows;
        int32_t expectedType, expectedKind;
    } cases[] = {
        {"opaque rows", {{opaque, opaque}, {opaque, opaque}, {opaque, opaque}}, 1, 0},
        {"clear row, then opaque rows", {{clear, clear}, {opaque, opaque}, {opaque, opaque}}, 7, 1},
        {"opaque rows, then a half row", {{opaque, opaque}, {opaque, opaque}, {half, opaque}}, 7, 2},
        {"coloured clear, then an opaque row", {{colouredClear, clear}, {opaque, opaque}}, 6, 1},
        {"opaque row, then coloured clear", {{opaque, opaque}, {colouredClear, opaque}}, 6, 1},
        {"clear rows only", {{colouredClear, clear}, {clear, colouredClear}}, 1, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        for (const auto& row : c.rows)
            for (const Pixel& p : row) bytes.insert(bytes.end(), {p.b, p.g, p.r, p.a});
        int32_t kind = -5, type = 0;
        // Each row is two pixels of four bytes, so the row length is 8 and the row count is the
        // number of rows. Repair is off, so the bytes are only read.
        modParsers::ValidateAlphaChannel(ByteView(bytes.data(), 8, int32_t(c.rows.size())), false, kind, type);
        EXPECT_EQ(type, c.expectedType) << c.name;
        EXPECT_EQ(kind, c.expectedKind) << c.name;
    }
}

TEST(ValidateAlphaChannel, RepairPremultipliesAndClearsTransparent) {
    PixelStrip strip({{200, 10, 10, 128}, {0, 0, 1, 0}, {7, 8, 9, 255}});
    int32_t kind = 0, type = 0;
    modParsers::ValidateAlphaChannel(strip.view(), true, kind, type);
    const Pixel first = strip.at(0), second = strip.at(1), third = strip.at(2);
    // The straight pixel is premultiplied by its alpha: 200 × 128 / 255 ≈ 100.4 gives 100, and 10
    // × 128 / 255 ≈ 5.02 gives 5. The coloured pixel with alpha 0 is zeroed, and the opaque pixel
    // is left alone.
    EXPECT_EQ((std::array<int, 4>{first.b, first.g, first.r, first.a}), (std::array<int, 4>{100, 5, 5, 128}));
    EXPECT_EQ((std::array<int, 4>{second.b, second.g, second.r, second.a}), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ((std::array<int, 4>{third.b, third.g, third.r, third.a}), (std::array<int, 4>{7, 8, 9, 255}));
}

TEST(ValidateAlphaChannel, NoAlphaRepairMakesEveryPixelOpaque) {
    PixelStrip strip({{1, 2, 3, 0}, {4, 5, 6, 0}});
    int32_t kind = 9, type = -1;
    // With repair, a strip whose every alpha is 0 comes back with every alpha set to 255 and its
    // colour bytes unchanged.
    modParsers::ValidateAlphaChannel(strip.view(), true, kind, type);
    EXPECT_EQ(strip.at(0).a, 255);
    EXPECT_EQ(strip.at(1).a, 255);
    EXPECT_EQ(strip.at(1).b, 4);
}

TEST(ModParsers, ByteAlignOnDword) {
    // Widths in bits times a pixel count, rounded up to four bytes: 24 × 5 = 120 bits = 15 bytes
    // gives 16, 1 × 33 = 33 bits = 5 bytes gives 8, and 32 × 3 = 96 bits = 12 bytes is already
    // aligned. A size that overflows must throw ImageError rather than return a wrapped value.
    EXPECT_EQ(modParsers::ByteAlignOnDword(24, 5), 16);
    EXPECT_EQ(modParsers::ByteAlignOnDword(1, 33), 8);
    EXPECT_EQ(modParsers::ByteAlignOnDword(32, 3), 12);
    EXPECT_EQ(modParsers::ByteAlignOnDword(24, 0), 0);
    EXPECT_THROW(modParsers::ByteAlignOnDword(32, 0x7FFFFFFF), ImageError);
}

TEST(ModParsers, FindSortedIndex) {
    // Slot 0 is unused and count says how many entries from index 1 are searched; with count 3
    // these are 10, 20 and 30.
    const std::vector<int32_t> list = {0, 10, 20, 30}; // used from index 1
    struct Case {
        int32_t value, count, index;
        bool notFound;
    };
    // A hit returns its index with notFound false. A miss returns the first larger entry's index:
    // 25 gives 3, 5 gives 1, 40 gives 4 (one past the end), and count 0 gives 1.
    const Case cases[] = {{20, 3, 2, false}, {25, 3, 3, true}, {5, 3, 1, true}, {40, 3, 4, true}, {20, 0, 1, true}};
    for (const Case& c : cases) {
        bool notFound = false;
        EXPECT_EQ(modParsers::FindSortedIndex(list, c.value, c.count, notFound), c.index) << c.value;
        EXPECT_EQ(notFound, c.notFound) << c.value;
    }
}

TEST(ModParsers, SwapLongBytes) {
    EXPECT_EQ(modParsers::SwapLongBytes(0x12345678u), 0x78563412u);
    // All four bytes are reversed, and the set top bit moves to the lowest byte without sign
    // extension.
    EXPECT_EQ(modParsers::SwapLongBytes(0x80000001u), 0x01000080u);
}

TEST(ModParsers, BlendToBackground) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(3, 1));
    const uint8_t pixels[] = {64, 0, 0, 128, /* transparent */ 0, 0, 0, 0, /* opaque */ 1, 2, 3, 255};
    std::copy(std::begin(pixels), std::end(pixels), image.BitsPointer());

    // Premultiplied pixels over white: 64 + 255 × (255 − 128) / 255 = 191, and the zero channels
    // get 127. The transparent pixel becomes the background and the opaque pixel keeps its colour.
    // The 24-bit rows hold 9 bytes padded to 12, so only the first 9 are compared.
    const PixelRows white24 = modParsers::BlendToBackground(image, 0xFFFFFF, true);
    ASSERT_EQ(white24.rowLength, 12);
    EXPECT_EQ(std::vector<uint8_t>(white24.bytes.begin(), white24.bytes.begin() + 9),
              (std::vector<uint8_t>{191, 127, 127, 255, 255, 255, 1, 2, 3}));

    const PixelRows blue32 = modParsers::BlendToBackground(image, 0xFF0000, false);
    // The 0xFF0000 background lands in the first byte of each pixel, and every alpha in the 32-bit
    // output is 255.
    EXPECT_EQ(blue32.bytes, (std::vector<uint8_t>{191, 0, 0, 255, 255, 0, 0, 255, 1, 2, 3, 255}));
}

TEST(ModParsers, BlendToBackgroundSaturatesInvalidPremultipliedData) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(1, 1));
    const uint8_t pixel[] = {250, 0, 0, 10}; // colour above its alpha
    std::copy(std::begin(pixel), std::end(pixel), image.BitsPointer());
    // 250 + 255 × (255 − 10) / 255 = 495 does not fit in a byte, and the result is clamped to 255.
    const PixelRows out = modParsers::BlendToBackground(image, 0xFFFFFF, true);
    EXPECT_EQ(out.bytes[0], 255);
}

} // namespace

namespace {

TEST(ModParsers, FileAccessByUtf8Name) {
    fixtures::TempDir dir;
    // The name holds non-ASCII characters, so the check covers the UTF-8 path through to the file
    // system.
    const std::string name = dir.file("café ünïcode.bin");
    EXPECT_FALSE(modParsers::FileExists(name, false));
    // With the second argument true a missing file is not created and the call fails. The call
    // below, with false, creates the file.
    EXPECT_EQ(modParsers::OpenFileHandle(name, true, true), platform::INVALID_HANDLE_VALUE);

    platform::HANDLE file = modParsers::OpenFileHandle(name, false, true);
    ASSERT_NE(file, platform::INVALID_HANDLE_VALUE);
    uint32_t written = 0;
    EXPECT_TRUE(platform::WriteFile(file, "abc", 3, &written));
    platform::CloseHandle(file);
    EXPECT_TRUE(modParsers::FileExists(name, false));
    EXPECT_TRUE(modParsers::FileExists(dir.path().string(), true)) << "folders exist too";

    ASSERT_TRUE(platform::SetFileAttributesW(platform::Utf8ToUtf16(name), platform::FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(modParsers::DeleteFileEx(name, true)) << "the read-only attribute is reset first";
    EXPECT_FALSE(modParsers::FileExists(name, true));
    // Deleting a file that is already gone reports false.
    EXPECT_FALSE(modParsers::DeleteFileEx(name, true));
}

TEST(ModParsers, LibraryProbes) {
    // zlib1.dll with a crc32 export must be loadable where the tests run. A missing export and a
    // different library name both probe false.
    EXPECT_TRUE(modParsers::IsDllFunctionAvailable("zlib1.dll", "crc32"));
    EXPECT_TRUE(modParsers::IsDllFunctionAvailable("ZLIB1.DLL", "crc32")) << "names are case-insensitive";
    EXPECT_FALSE(modParsers::IsDllFunctionAvailable("zlib1.dll", "no_such_export"));
    EXPECT_FALSE(modParsers::IsDllFunctionAvailable("zlib.dll", "crc32"));
    EXPECT_TRUE(cDib32::isZlibEnabled());
    // isZlibEnabled follows the switch on each call, so the switch must be set back to false for
    // later tests to see the library again.
    platform::SetLibraryAbsentForTesting("zlib1.dll", true);
    EXPECT_FALSE(cDib32::isZlibEnabled());
    platform::SetLibraryAbsentForTesting("zlib1.dll", false);
    EXPECT_TRUE(cDib32::isZlibEnabled());
}

} // namespace
