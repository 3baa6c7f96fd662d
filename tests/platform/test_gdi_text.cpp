/*
 * Checks text drawing. Logical font descriptions map to installed families and Qt font styles, and
 * text extents and metrics agree with the selected font. The context's text state setters return
 * the previous value, and TextOutW places the text cell according to the alignment and background
 * mode. Each test first calls the GuiApplication fixture.
 */
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"

#include "tests/support/GdiTestSupport.h"
#include "tests/support/GuiApplication.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include <cstring>
#include <string>

namespace {

using namespace platform;

LOGFONTA Description(const char* face, int32_t height, int32_t weight = 400) {
    LOGFONTA font;
    font.lfHeight = height;
    font.lfWeight = weight;
    // Copies one byte less than the array holds, so a long face never fills all of lfFaceName.
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    return font;
}

// Face names, matched regardless of case, resolve to Liberation families; a negative height
// becomes the pixel size and weight 700 becomes bold.
TEST(GdiText, LogicalFontsBecomeInstalledFonts) {
    fixtures::GuiApplication();
    struct Case {
        const char* face;
        const char* installed;
    };
    for (const Case& c : {Case{"Arial", "Liberation Sans"}, Case{"MS Sans Serif", "Liberation Sans"},
                          Case{"Times New Roman", "Liberation Serif"}, Case{"courier new", "Liberation Mono"}})
        EXPECT_EQ(QFontInfo(QFontFromLogFont(Description(c.face, -12))).family().toStdString(), c.installed) << c.face;

    LOGFONTA styled = Description("Arial", -20, 700);
    styled.lfItalic = styled.lfUnderline = styled.lfStrikeOut = 1;
    const QFont font = QFontFromLogFont(styled);
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    // A positive height is the cell height.
    EXPECT_NEAR(QFontMetrics(QFontFromLogFont(Description("Arial", 30))).height(), 30, 1);
}

TEST(GdiText, ExtentsMetricsAndContextState) {
    fixtures::GuiApplication();
    const LOGFONTA description = Description("Arial", -20);
    const HFONT font = CreateFontIndirectA(&description);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    ASSERT_NE(previous, nullptr);
    // Two Ws measure exactly twice one W, and the extent's height equals tmHeight.
    SIZE one, two;
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"W", 1, &one));
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"WW", 2, &two));
    EXPECT_EQ(two.cx, 2 * one.cx);
    TEXTMETRICA metrics;
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    EXPECT_EQ(one.cy, metrics.tmHeight);
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
    EXPECT_EQ(metrics.tmOverhang, 0);
    EXPECT_EQ(SelectObject(dc, previous), font);

    // Each setter returns the previous value, and the defaults are TA_LEFT, OPAQUE, black text and
    // a white background; a null context gives GDI_ERROR.
    EXPECT_EQ(SetTextAlign(dc, TA_RIGHT), TA_LEFT);
    EXPECT_EQ(SetTextAlign(dc, TA_LEFT), TA_RIGHT);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetTextColor(dc, 0x123456), 0u);
    EXPECT_EQ(SetBkColor(dc, 0), 0xFFFFFFu);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    EXPECT_EQ(SetTextAlign(nullptr, 0), GDI_ERROR);
}

// The columns of one row whose pixels differ from the background.
std::pair<int, int> InkedColumns(const gditest::DibInDC& dib, int32_t y, uint32_t background) {
    // Compares RGB only, ignoring alpha; both results stay -1 when the row has no ink.
    int first = -1, last = -1;
    for (int32_t x = 0; x < dib.width(); ++x) {
        if ((dib.Pixel32(x, y) & 0xFFFFFF) == (background & 0xFFFFFF)) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

TEST(GdiText, TextOutPlacesTheCellByTheAlignment) {
    fixtures::GuiApplication();
    const LOGFONTA description = Description("Arial", -20);
    const HFONT font = CreateFontIndirectA(&description);
    gditest::DibInDC dib(gditest::MakeInfo(100, 30, 32));
    // Read as a 32-bit pixel, 0xFF0000FF has blue in the low byte.
    dib.Fill32(0xFF0000FF); // blue
    SelectObject(dib.dc(), font);
    SetTextColor(dib.dc(), 0);
    SIZE cell;
    ASSERT_TRUE(GetTextExtentPoint32W(dib.dc(), u"MMM", 3, &cell));

    // Opaque: the whole cell takes the background colour, right-aligned to x = 90.
    SetBkColor(dib.dc(), 0xFFFFFF);
    SetTextAlign(dib.dc(), TA_RIGHT);
    ASSERT_TRUE(TextOutW(dib.dc(), 90, 0, u"MMM", 3));
    // With TA_RIGHT the cell ends just before x 90, so on row 1 the opaque white background spans
    // columns 90 - cx to 89.
    EXPECT_EQ(InkedColumns(dib, 1, 0xFF0000FF), (std::pair<int, int>{90 - cell.cx, 89}));

    // Transparent (and the undocumented mode 3): only the glyphs change pixels.
    for (int mode : {TRANSPARENT, 3}) {
        dib.Fill32(0xFF0000FF);
        SetBkMode(dib.dc(), mode);
        SetTextAlign(dib.dc(), TA_CENTER);
        ASSERT_TRUE(TextOutW(dib.dc(), 50, 0, u"MMM", 3));
        // With TA_CENTER the cell starts at 50 - cx / 2; its top-left pixel keeps the blue fill
        // because no background is painted.
        EXPECT_EQ(dib.Pixel32(50 - cell.cx / 2, 0) & 0xFFFFFF, 0x0000FFu) << mode;
        const auto [first, last] = InkedColumns(dib, cell.cy / 2, 0xFF0000FF);
        // The ink in the middle row must be centred within 3 pixels of x 50.
        EXPECT_NEAR((first + last) / 2.0, 50, 3) << mode;
    }
    DeleteObject(font);
}

} // namespace
