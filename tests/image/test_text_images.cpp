/*
 * Checks that cDib32 renders text from a font handle or a standard font object. The cases cover
 * the image's size from its lines, opaque pixels on a solid background and premultiplied coverage
 * on a transparent one (background -1), alignment of shorter lines, drawing onto an existing
 * picture, and refusal of bad arguments. The fixture creates a 20-pixel Arial and measures one W
 * in it, so sizes are predicted in W widths and line heights rather than fixed pixels. The
 * standard font cases draw the same text both ways and require identical pixels.
 */
#include "image/ImageConstants.h"
#include "image/cDib32.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/ole/std_font.h"

#include "tests/support/GuiApplication.h"
#include "tests/support/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

namespace {

using rendertest::Bgra;

// A pinned font for every text test; the checks are about structure, not glyph shapes.
class TextImages : public ::testing::Test {
protected:
    // W is measured with the font selected into the screen context, and the previous object is put
    // back before the context is released, so font_ is not left selected there.
    void SetUp() override {
        fixtures::GuiApplication();
        platform::LOGFONTA description;
        description.lfHeight = -20;
        description.lfWeight = 400;
        std::strcpy(description.lfFaceName, "Arial");
        font_ = platform::CreateFontIndirectA(&description);
        const platform::HDC screen = platform::GetDC(nullptr);
        const platform::HGDIOBJ previous = platform::SelectObject(screen, font_);
        platform::GetTextExtentPoint32W(screen, u"W", 1, &w_);
        platform::SelectObject(screen, previous);
        platform::ReleaseDC(nullptr, screen);
    }
    void TearDown() override { platform::DeleteObject(font_); }

    // The columns of a row range that have any alpha, or (solid) any dark pixel.
    static std::pair<int, int> InkedColumns(const cDib32& image, int32_t top, int32_t bottom) {
        int first = -1, last = -1;
        for (int32_t x = 0; x < image.Width(); ++x)
            for (int32_t y = top; y < bottom; ++y) {
                const Bgra p = rendertest::Get(image, x, y);
                if (p[3] != 0 && p[0] < 128) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        return {first, last};
    }

    platform::HFONT font_ = nullptr;
    platform::SIZE w_; // one "W": its width and the line height
};

TEST_F(TextImages, SolidBackgroundMakesAnOpaqueImageOfTheLines) {
    cDib32 image;
    // Three lines, the widest WW. A fresh image is sized to the text alone, 2 W wide and 3 lines
    // tall, even though the text is placed at 40, 40. The white background makes every pixel
    // opaque and the empty middle line pure white.
    ASSERT_TRUE(image.DrawText_hFont(font_, u"W\r\n\r\nWW", 0, 40, 40, 0, 0, 0x000000, 0xFFFFFF));
    EXPECT_EQ(image.Width(), 2 * w_.cx);
    EXPECT_EQ(image.Height(), 3 * w_.cy);
    EXPECT_EQ(image.ImageType(), ImageTypes::Opaque);
    EXPECT_EQ(image.Alpha(), AlphaKinds::None);
    bool dark = false;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const Bgra p = rendertest::Get(image, x, y);
            ASSERT_EQ(p[3], 255);
            if (y >= w_.cy && y < 2 * w_.cy) {
                ASSERT_EQ(p, (Bgra{255, 255, 255, 255})); // the empty middle line
            }
            dark = dark || p[0] < 64;
        }
    EXPECT_TRUE(dark);
}

// Only CR LF together breaks a line; a lone LF or CR leaves one line's height.
TEST_F(TextImages, ALoneLineBreakDoesNotSplit) {
    for (const std::u16string& text : {std::u16string(u"W\nW"), std::u16string(u"W\rW")}) {
        cDib32 image;
        ASSERT_TRUE(image.DrawText_hFont(font_, text, 0, 0, 0, 0, 0, 0, 0xFFFFFF));
        EXPECT_EQ(image.Height(), w_.cy);
    }
}

TEST_F(TextImages, TransparentBackgroundTurnsCoverageIntoAlpha) {
    struct Case {
        platform::COLORREF colour;
        int red, green, blue; // per 255 of coverage
    };
    // The COLORREF 0x0080FF is red 255, green 128, blue 0. Each channel must equal the colour
    // times alpha / 255 in integer division: at alpha 128, green is 128 * 128 / 255 = 64.
    for (const Case& c : {Case{0x000000, 0, 0, 0}, Case{0x0080FF, 255, 128, 0}}) {
        cDib32 image;
        ASSERT_TRUE(image.DrawText_hFont(font_, u"Wo", 0, 0, 0, 0, 0, c.colour, -1));
        EXPECT_EQ(image.ImageType(), ImageTypes::Premultiplied);
        bool full = false, partial = false;
        for (int32_t y = 0; y < image.Height(); ++y)
            for (int32_t x = 0; x < image.Width(); ++x) {
                const Bgra p = rendertest::Get(image, x, y);
                const int a = p[3];
                ASSERT_EQ(p, (Bgra{uint8_t(c.blue * a / 255), uint8_t(c.green * a / 255), uint8_t(c.red * a / 255),
                                   uint8_t(a)}));
                full = full || a == 255;
                partial = partial || (a > 0 && a < 255);
            }
        EXPECT_TRUE(full);
        EXPECT_TRUE(partial); // smooth edges
    }
}

// The cell is as wide as WWWW. The lone W on the first line must sit in the left half for 0, in
// the right half for 2, and within 3 pixels of the middle for 6.
TEST_F(TextImages, LinesAreAlignedInTheCell) {
    struct Case {
        uint32_t alignment;
        const char* name;
    };
    for (const Case& c : {Case{0, "left"}, Case{2, "right"}, Case{6, "centre"}}) {
        cDib32 image;
        ASSERT_TRUE(image.DrawText_hFont(font_, u"W\r\nWWWW", c.alignment, 0, 0, 0, 0, 0, 0xFFFFFF));
        const int32_t cell = image.Width();
        const auto [first, last] = InkedColumns(image, 0, w_.cy);
        ASSERT_GE(first, 0) << c.name;
        const double middle = (first + last) / 2.0;
        switch (c.alignment) {
        case 0: EXPECT_LT(last, cell / 2) << c.name; break;
        case 2: EXPECT_GT(first, cell / 2) << c.name; break;
        default: EXPECT_NEAR(middle, cell / 2.0, 3) << c.name; break;
        }
    }
}

// Drawing on an existing 80 x 40 picture keeps its size and inks only from x 10 to two W widths
// on; (0, 0) stays white.
TEST_F(TextImages, TextIsDrawnOntoAnExistingPicture) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(80, 40));
    rendertest::Fill(image, {255, 255, 255, 255});
    image.Alpha(AlphaKinds::None);
    ASSERT_TRUE(image.DrawText_hFont(font_, u"WW", 0, 10, 5, 0, 0, 0x000000, -1));
    EXPECT_EQ(image.Width(), 80);
    const auto [first, last] = InkedColumns(image, 0, 40);
    EXPECT_GE(first, 10);
    EXPECT_LE(last, 10 + 2 * w_.cx);
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{255, 255, 255, 255}));
}

// Escapement and orientation of 900 tenths of a degree turn the font, yet the image is laid out
// level, two W wide and one line tall, and the handle passed in is still a font afterwards.
TEST_F(TextImages, TurnedFontsAreLevelledAndBadArgumentsRefused) {
    platform::LOGFONTA description;
    platform::GetObjectA(font_, sizeof description, &description);
    description.lfEscapement = description.lfOrientation = 900;
    const platform::HFONT turned = platform::CreateFontIndirectA(&description);
    cDib32 image;
    ASSERT_TRUE(image.DrawText_hFont(turned, u"WW", 0, 0, 0, 0, 0, 0, 0xFFFFFF));
    EXPECT_EQ(image.Width(), 2 * w_.cx);
    EXPECT_EQ(image.Height(), w_.cy);
    EXPECT_EQ(platform::GetObjectType(turned), platform::OBJ_FONT); // the caller's font stays
    platform::DeleteObject(turned);

    cDib32 empty;
    EXPECT_FALSE(empty.DrawText_hFont(nullptr, u"W"));
    EXPECT_FALSE(empty.DrawText_hFont(font_, u""));
    EXPECT_EQ(empty.Handle(), nullptr);
}

// The standard font object draws exactly as a font handle of the description
// it stands for: at 96 pixels an inch (15 twips a pixel) size 12 is -240
// twips, -16 pixels; 8.25 is -165 twips, -11; 10 is -200 twips, cut to -13.
TEST_F(TextImages, StandardFontDrawsAsTheFontHandleItDescribes) {
    struct Case {
        double size;
        int16_t weight;
        bool italic, underline, strikethrough;
        int16_t charset;
        int32_t height;
    } cases[] = {
        {12, 400, false, false, false, 0, -16},
        {8.25, 700, true, false, false, 0, -11},
        {10, 400, false, true, true, 0x1EE, -13},
        {30.5, 900, false, false, true, 2, -40},
    };
    // The argument's type picks which drawing call runs; both use the same text, alignment 1,
    // colour and transparent background.
    const auto draw = [](cDib32& image, auto font) {
        if constexpr (std::is_same_v<decltype(font), platform::HFONT>)
            return image.DrawText_hFont(font, u"Wg\r\nW", 1, 0, 0, 0, 0, 0x204060, -1);
        else return image.DrawText_stdFont(font, u"Wg\r\nW", 1, 0, 0, 0, 0, 0x204060, -1);
    };
    for (const Case& c : cases) {
        platform::StdFont font;
        font.SetName("DejaVu Sans");
        font.SetSize(c.size);
        font.SetWeight(c.weight);
        font.SetItalic(c.italic);
        font.SetUnderline(c.underline);
        font.SetStrikethrough(c.strikethrough);
        font.SetCharset(c.charset);
        cDib32 fromObject;
        ASSERT_TRUE(draw(fromObject, &font)) << c.size;

        platform::LOGFONTA description;
        description.lfHeight = c.height;
        description.lfWeight = c.weight;
        description.lfItalic = c.italic;
        description.lfUnderline = c.underline;
        description.lfStrikeOut = c.strikethrough;
        description.lfCharSet = uint8_t(c.charset);
        description.lfQuality = 6;
        // Spaces fill the face name field, then 12 bytes copy the 11 letters and the ending zero.
        std::memset(description.lfFaceName, ' ', sizeof description.lfFaceName);
        std::memcpy(description.lfFaceName, "DejaVu Sans", 12);
        // The exact height must match pixel for pixel and one pixel more must not, so the
        // comparison can tell heights one apart.
        for (int32_t offBy : {0, 1}) {
            description.lfHeight = c.height + offBy;
            const platform::HFONT handle = platform::CreateFontIndirectA(&description);
            cDib32 fromHandle;
            ASSERT_TRUE(draw(fromHandle, handle));
            platform::DeleteObject(handle);
            EXPECT_EQ(rendertest::SamePixels(fromObject, fromHandle), offBy == 0) << c.size << " off by " << offBy;
        }
    }
}

// A null font or a font with an empty name fails and leaves the image without a handle.
TEST_F(TextImages, StandardFontWithoutAFontOrAName) {
    cDib32 image;
    EXPECT_FALSE(image.DrawText_stdFont(nullptr, u"W"));
    platform::StdFont unnamed;
    unnamed.SetName("");
    EXPECT_FALSE(image.DrawText_stdFont(&unnamed, u"W"));
    EXPECT_EQ(image.Handle(), nullptr);
    // A name longer than the field is cut, still ended, and still draws.
    platform::StdFont longName;
    longName.SetName(std::string(40, 'x'));
    EXPECT_TRUE(image.DrawText_stdFont(&longName, u"W"));
}

} // namespace
