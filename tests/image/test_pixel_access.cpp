/*
 * Checks cDib32's pixel access: single pixels are read through GetPixel and written through
 * SetPixel, rectangles are copied out with GetDIBbits and GetAlphaMask, and rows are written back
 * with SetDIBbits. The rendertest helpers set and read memory directly in B, G, R, A order, so
 * every expectation is checked against the premultiplied bytes as stored. The cases cover
 * un-premultiplying and premultiplying, row layout (RGB or BGR, three or four bytes, padding to
 * four bytes, top-down or bottom-up, one packed row), cutting to the image, refusals outside it,
 * and the alpha kind left after each write.
 */
#include "cDib32_Friends.h"
#include "image/ImageConstants.h"
#include "image/PixelViews.h"
#include "image/cDib32.h"

#include "tests/support/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rendertest::Bgra;

// A 3 x 2 image whose pixels are all different: blue = 10 x + 1, green = y + 1, red = 0, alpha 255.
void MakeSmallImage(cDib32& image) {
    ASSERT_TRUE(image.InitializeDIB(3, 2));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) rendertest::Set(image, x, y, {uint8_t(10 * x + 1), uint8_t(y + 1), 0, 255});
}

// GetPixel returns red + 256 green + 65536 blue, or -1 outside the image, and puts the pixel's
// alpha in its out parameter.
TEST(PixelAccess, GetPixelReadsFromTheTopLeftAndUnpremultiplies) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(4, 3));
    rendertest::Set(image, 0, 0, {20, 40, 60, 128});
    rendertest::Set(image, 3, 2, {1, 2, 3, 255});
    rendertest::Set(image, 1, 0, {200, 40, 60, 128}); // blue above its alpha: not valid data

    struct Case {
        int32_t x, y;
        bool premultiplied;
        int32_t colour, alpha;
    };
    // Straight colours divide by the alpha and drop the fraction: red 60 at alpha 128 is 60 x 255
    // / 128 = 119.5, read as 119, and blue 200 gives 398, which is held at 255.
    const Case cases[] = {
        {0, 0, false, 119 + 79 * 256 + 39 * 65536, 128},
        {0, 0, true, 60 + 40 * 256 + 20 * 65536, 128},
        {3, 2, false, 3 + 2 * 256 + 1 * 65536, 255},
        {1, 0, false, 119 + 79 * 256 + 255 * 65536, 128}, // saturates instead of wrapping
        {2, 1, false, 0, 0},
        {-1, 0, false, -1, 0},
        {4, 0, false, -1, 0},
        {0, 3, false, -1, 0},
    };
    for (const Case& c : cases) {
        // Alpha starts at 77 so that each case proves GetPixel wrote it, with 0 for untouched or
        // outside pixels.
        int32_t alpha = 77;
        EXPECT_EQ(image.GetPixel(c.x, c.y, &alpha, c.premultiplied), c.colour) << c.x << "," << c.y;
        EXPECT_EQ(alpha, c.alpha) << c.x << "," << c.y;
    }
    // An image with no pixels reads as -1 at any point.
    cDib32 empty;
    EXPECT_EQ(empty.GetPixel(0, 0), -1);
}

// SetPixel stores the colour multiplied by alpha / 255 and returns the address of the pixel it
// wrote.
TEST(PixelAccess, SetPixelPremultipliesAndTracksTheAlphaKind) {
    struct Case {
        platform::COLORREF colour;
        int32_t alpha;
        bool premultiplied;
        Bgra stored;
        int32_t alphaKind;
    };
    // Red 200 at alpha 100 stores 200 x 100 / 255 = 78.4, kept as 78. An alpha of 255 keeps the
    // bytes as given and leaves the kind None, while any lower alpha turns it to Partial.
    const Case cases[] = {
        {200, 100, false, {0, 0, 78, 100}, AlphaKinds::Partial},
        {200, 100, true, {0, 0, 78, 100}, AlphaKinds::Partial}, // above its alpha: premultiplied anyway
        {90, 100, true, {0, 0, 90, 100}, AlphaKinds::Partial},
        {0x102030, 255, false, {0x10, 0x20, 0x30, 255}, AlphaKinds::None},
        {0xFFFFFF, 0, false, {0, 0, 0, 0}, AlphaKinds::Partial},
    };
    for (const Case& c : cases) {
        cDib32 image;
        ASSERT_TRUE(image.InitializeDIB(2, 2));
        // The kind starts at None each time, so the case shows whether this one write changed it.
        image.Alpha(AlphaKinds::None);
        const uint8_t* address = image.SetPixel(1, 0, c.colour, c.alpha, c.premultiplied);
        EXPECT_EQ(address, rendertest::PixelAt(image, 1, 0));
        EXPECT_EQ(rendertest::Get(image, 1, 0), c.stored) << c.colour << " " << c.alpha;
        EXPECT_EQ(image.Alpha(), c.alphaKind);
    }

    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    // A column past the right edge, a row above the top, and alphas outside 0..255 are each
    // refused with nullptr.
    for (const auto& [x, y, alpha] :
         std::vector<std::array<int32_t, 3>>{{2, 0, 255}, {0, -1, 255}, {0, 0, 256}, {0, 0, -1}})
        EXPECT_EQ(image.SetPixel(x, y, 0xFF, alpha), nullptr);
    // None of the refused writes reached the pixel memory.
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{0, 0, 0, 0}));
    cDib32 empty;
    EXPECT_EQ(empty.SetPixel(0, 0, 0), nullptr);
}

// With no arguments GetDIBbits hands back the memory as stored: each of the two rows is one
// 12-byte row of three pixels.
TEST(PixelAccess, GetDIBbitsWithDefaultsCopiesThePixelMemory) {
    cDib32 image;
    MakeSmallImage(image);
    PixelRows rows;
    ASSERT_TRUE(image.GetDIBbits(rows));
    EXPECT_EQ(rows.rowLength, 12);
    EXPECT_EQ(rows.rows, 2);
    EXPECT_EQ(rows.bytes, std::vector<uint8_t>(image.BitsPointer(), image.BitsPointer() + 24));
}

TEST(PixelAccess, GetDIBbitsLaysOutTheRectangleAsAsked) {
    cDib32 image;
    MakeSmallImage(image);
    rendertest::Set(image, 1, 0, {10, 20, 30, 128}); // un-premultiplies to 19, 39, 59

    // First case: rows of two 3-byte pixels, 6 bytes padded to 8, top row first, in R, G, B order.
    // Second: grid off packs both rows into one 12-byte row, bottom row first, with the raw
    // premultiplied bytes 10, 20, 30. Third: a 5 x 9 request at (2, 1) keeps only the one pixel
    // inside the image.
    struct Case {
        const char* name;
        bool grid, bgr, fourBytes, aligned, bottomUp;
        int32_t x, y, width, height;
        bool premultiplied;
        int32_t rowLength, rows;
        std::vector<uint8_t> bytes;
    };
    // clang-format off
    const Case cases[] = {
        {"rgb top-down padded", true, false, false, true, false, 1, 0, 2, 2, false, 8, 2,
         {59, 39, 19, 0, 1, 21, 0, 0, 0, 2, 11, 0, 2, 21, 0, 0}},
        {"bgr bottom-up unpadded as one row", false, true, false, false, true, 1, 0, 2, 2, true, 12, 1,
         {11, 2, 0, 21, 2, 0, 10, 20, 30, 21, 1, 0}},
        {"32-bit cut to the image", true, true, true, true, false, 2, 1, 5, 9, true, 4, 1, {21, 2, 0, 255}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each call fills a fresh PixelRows and reports the row length and row count it used.
        PixelRows rows;
        ASSERT_TRUE(image.GetDIBbits(rows, c.grid, c.bgr, c.fourBytes, c.aligned, c.bottomUp, c.x, c.y, c.width,
                                     c.height, c.premultiplied))
            << c.name;
        EXPECT_EQ(rows.rowLength, c.rowLength) << c.name;
        EXPECT_EQ(rows.rows, c.rows) << c.name;
        EXPECT_EQ(rows.bytes, c.bytes) << c.name;
    }
}

// Width 5: 15 bytes of BGR round up to 16, and the 5-byte alpha mask rounds up to 8 only when
// aligned rows are asked for.
TEST(PixelAccess, RowsArePaddedToFourBytes) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(5, 2));
    PixelRows rows;
    ASSERT_TRUE(image.GetDIBbits(rows, true, true, false, true));
    EXPECT_EQ(rows.rowLength, 16);
    ASSERT_TRUE(image.GetAlphaMask(rows, true, true));
    EXPECT_EQ(rows.rowLength, 8);
    ASSERT_TRUE(image.GetAlphaMask(rows, true, false));
    EXPECT_EQ(rows.rowLength, 5);
}

// A zero width or height means up to the image's edge, so starting at x 3 of a 3-wide image leaves
// nothing.
TEST(PixelAccess, RectanglesOutsideTheImageAreRefused) {
    cDib32 image;
    MakeSmallImage(image);
    const std::vector<uint8_t> before(image.BitsPointer(), image.BitsPointer() + 24);
    const std::vector<uint8_t> source(64, 7);
    struct Case {
        int32_t x, y, width, height;
        bool setSucceeds; // nothing left after cutting: nothing written, yet no failure
    };
    // Starting left of or above the image, at or beyond its right or bottom
    // edge (nothing left after cutting), or with a negative size.
    for (const Case& c : {Case{-1, 0, 0, 0, false}, Case{0, -1, 0, 0, false}, Case{3, 0, 0, 0, true},
                          Case{0, 2, 0, 0, true}, Case{0, 0, -1, 0, false}}) {
        PixelRows rows;
        EXPECT_FALSE(image.GetDIBbits(rows, true, true, true, true, true, c.x, c.y, c.width, c.height));
        EXPECT_FALSE(image.GetAlphaMask(rows, true, true, true, c.x, c.y, c.width, c.height));
        // SetDIBbits fails for a negative start or size, but reports success when the cut leaves
        // nothing to write.
        EXPECT_EQ(image.SetDIBbits(source, true, true, true, true, c.x, c.y, c.width, c.height), c.setSucceeds);
    }
    // No case wrote any pixel.
    EXPECT_EQ(std::vector<uint8_t>(image.BitsPointer(), image.BitsPointer() + 24), before);
    cDib32 empty;
    PixelRows rows;
    EXPECT_FALSE(empty.GetDIBbits(rows));
    EXPECT_FALSE(empty.GetAlphaMask(rows));
}

// GetAlphaMask takes the flags grid, aligned and bottomUp, then the rectangle.
TEST(PixelAccess, GetAlphaMaskTakesTheAlphaOfEachPixel) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(3, 2));
    rendertest::Set(image, 0, 0, {0, 0, 0, 10});
    rendertest::Set(image, 2, 1, {0, 0, 0, 200});
    PixelRows rows;
    // Top-down and aligned: row 0 is 10, 0, 0 and a pad byte; row 1 is 0, 0, 200 and a pad byte.
    ASSERT_TRUE(image.GetAlphaMask(rows, true, true, false));
    EXPECT_EQ(rows.bytes, (std::vector<uint8_t>{10, 0, 0, 0, 0, 0, 200, 0}));
    // From column 1 to the edge, bottom-up and packed as one row: (1, 1), (2, 1), then (1, 0), (2,
    // 0).
    ASSERT_TRUE(image.GetAlphaMask(rows, false, false, true, 1, 0, 0, 0));
    EXPECT_EQ(rows.rows, 1);
    EXPECT_EQ(rows.bytes, (std::vector<uint8_t>{0, 200, 0, 0}));
}

TEST(PixelAccess, SetDIBbitsWritesRowsAndRepairsTheAlpha) {
    // Two 24-bit RGB rows of a 2 x 2 image, top row first, padded to 8 bytes.
    const std::vector<uint8_t> rgbRows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    // These flags read the source as three-byte R, G, B pixels in aligned rows, top row first, so
    // bytes 1, 2, 3 become blue 3, green 2, red 1.
    ASSERT_TRUE(image.SetDIBbits(rgbRows, false, false, true, false));
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{3, 2, 1, 255})); // every alpha was 0: now opaque
    EXPECT_EQ(rendertest::Get(image, 1, 1), (Bgra{12, 11, 10, 255}));
    EXPECT_EQ(image.Alpha(), AlphaKinds::None);

    // Straight 32-bit data becomes premultiplied; the image type stays. The
    // bytes cover the image's height although only one row is written.
    cDib32Friends::SetImageType(image, ImageTypes::Png);
    const std::vector<uint8_t> straight = {200, 100, 50, 128, 0, 0, 0, 255, 9, 9, 9, 9, 9, 9, 9, 9};
    // The source is bottom-up and two rows high, so image row 1 is its first 8 bytes. 200, 100 and
    // 50 at alpha 128 become 200 x 128 / 255 = 100, 50 and 25.
    ASSERT_TRUE(image.SetDIBbits(straight, true, true, true, true, 0, 1, 0, 1));
    EXPECT_EQ(rendertest::Get(image, 0, 1), (Bgra{100, 50, 25, 128}));
    EXPECT_EQ(image.Alpha(), AlphaKinds::Partial);
    EXPECT_EQ(image.ImageType(), ImageTypes::Png);
}

// The write starts at x 2 of a 2-wide image, so it reports success with nothing copied.
TEST(PixelAccess, SetDIBbitsPastTheEdgeStillRepairsTheAlpha) {
    // Every alpha 0: the check that follows the writing makes the image
    // opaque even when the rectangle held nothing to write.
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    rendertest::Set(image, 1, 1, {5, 6, 7, 0});
    const std::vector<uint8_t> source(16, 9);
    ASSERT_TRUE(image.SetDIBbits(source, true, true, true, true, 2, 0, 1, 1));
    EXPECT_EQ(rendertest::Get(image, 1, 1), (Bgra{5, 6, 7, 255}));
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{0, 0, 0, 255}));
    EXPECT_EQ(image.Alpha(), AlphaKinds::None);
    EXPECT_FALSE(image.SetDIBbits({}, true, true, true, true, 2, 0, 1, 1)) << "an array never sized";
}

// A 2 x 3 image with 8-byte rows needs 24 source bytes even when only row 0 is written. So 8 bytes
// fail, and so does an empty source, and nothing is written.
TEST(PixelAccess, SetDIBbitsNeedsBytesForTheWholeImageHeight) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 3));
    const std::vector<uint8_t> oneRow(8, 255);
    EXPECT_FALSE(image.SetDIBbits(oneRow, true, true, true, true, 0, 0, 0, 1));
    EXPECT_FALSE(image.SetDIBbits({}));
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{0, 0, 0, 0}));
}

} // namespace
