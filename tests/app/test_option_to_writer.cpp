/*
 * Tests the functions that move option page choices onto a PDFClass writer through WriterOn. psize
 * sets the page from a named format, the picture's size or custom numbers; hde writes viewer
 * preferences; lyt and zom set layout and zoom; StampPageText writes text at a corner. Expected
 * results come from the writer itself: calling PDFFormatPage directly, reading the catalog of a
 * written one-page file, or comparing page content with a reference page drawn by hand with the
 * same calls.
 */
#include "app/build/OptionToWriter.h"

#include "app/build/BuildWriter.h"
#include "app/build/DecimalText.h"
#include "pdf/PDFClass.h"
#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

using namespace pdftest;
using quillex::WriterOptions;

namespace {

// The page size a fresh writer (in points) gets from psize, and from the format code directly.
std::pair<double, double> SizeFromOptions(const WriterOptions& options) {
    PDFClass pdf;
    // Both size helpers set unit 0 on a fresh writer, so their sizes compare like for like.
    pdf.PDFSetUnit(0);
    quillex::psize(*WriterOn(pdf), options);
    return {pdf.PDFGetPageWidth(), pdf.PDFGetPageHeight()};
}

std::pair<double, double> SizeOfFormat(int32_t code) {
    PDFClass pdf;
    pdf.PDFSetUnit(0);
    pdf.PDFFormatPage(code);
    return {pdf.PDFGetPageWidth(), pdf.PDFGetPageHeight()};
}

// The catalog of a one-page document written after `configure` ran on its writer.
std::string CatalogAfter(const std::function<void(PDFClass&)>& configure) {
    fixtures::TempDir dir;
    PDFClass pdf;
    PrepareWriter(pdf, dir / "doc.pdf");
    configure(pdf);
    pdf.PDFBeginDoc();
    pdf.PDFEndPage();
    pdf.PDFEndDoc();
    const std::string file = fixtures::ReadText(dir / "doc.pdf");
    const size_t start = file.find("/Type /Catalog");
    // Cuts the catalog object from its type entry to just before the end of its dictionary.
    return file.substr(start, file.find(">>\r\nendobj", start) - start);
}

} // namespace

TEST(OptionToWriterTest, NamedPageSizesUseTheirFormatCodes) {
    const int codes[] = {10, 7, 6, 1, 0, 2, 8, 9, 11, 12, 13, 14, 15, 16, 3, 4, 17};
    for (int index = 1; index <= 17; ++index) {
        WriterOptions options;
        options.pageSizeIndex = index;
        // Index i uses codes[i - 1]: index 1 must match format 10, index 5 format 0.
        EXPECT_EQ(SizeFromOptions(options), SizeOfFormat(codes[index - 1])) << "index " << index;
    }
}

TEST(OptionToWriterTest, ImageAndCustomSizes) {
    WriterOptions image;
    image.pageSizeIndex = 0;
    image.imageWidthTwips = 9000; // a 600 x 800 pixel picture
    image.imageHeightTwips = 12000;
    // 9000 and 12000 twips at 15 per pixel are 600 and 800, which become the page size.
    EXPECT_EQ(SizeFromOptions(image), std::make_pair(600.0, 800.0));

    WriterOptions custom;
    custom.pageSizeIndex = 18;
    custom.customWidth = 300.5;
    custom.customHeight = 420;
    // Index 18 takes the custom numbers as they are, fractions kept.
    EXPECT_EQ(SizeFromOptions(custom), std::make_pair(300.5, 420.0));

    // No selection leaves the writer's own page.
    WriterOptions none;
    EXPECT_EQ(SizeFromOptions(none), SizeOfFormat(0));
}

TEST(OptionToWriterTest, CustomSizesComeFromTheTextTheOptionPageReadWhateverTheLocale) {
    const char* saved = setlocale(LC_NUMERIC, nullptr);
    const std::string previous = saved ? saved : "C";
    // If the locale is not installed, setlocale fails and leaves the current one.
    setlocale(LC_NUMERIC, "de_DE.UTF-8"); // a comma locale where installed; the parse must not care
    build::BuildSettings settings;
    settings.pageSizeIndex = 18;
    settings.customWidth = build::ParseDecimal("12.75");
    settings.customHeight = build::ParseDecimal(" 200 ");
    EXPECT_EQ(SizeFromOptions(quillex::WriterOptionsFor(settings, 0, 0)), std::make_pair(12.75, 200.0));
    setlocale(LC_NUMERIC, previous.c_str());

    // ParseDecimal takes only plain decimals with a full stop: a comma, an exponent or a unit
    // suffix gives no value, unlike pointsFromInches.
    for (const char* bad : {"", " ", "12,5", "abc", "1e3", "12.5mm"}) {
        EXPECT_EQ(build::ParseDecimal(bad), std::nullopt) << "'" << bad << "'";
    }
    // A missing height fails after the width was set, as the two steps run in order.
    PDFClass pdf;
    pdf.PDFSetUnit(0);
    WriterOptions options;
    options.pageSizeIndex = 18;
    options.customWidth = 100;
    EXPECT_THROW(quillex::psize(*WriterOn(pdf), options), PDFError);
    EXPECT_EQ(pdf.PDFGetPageWidth(), 100);
}

TEST(OptionToWriterTest, ViewerPreferencesFromTheHideBoxes) {
    struct Case {
        int menuBar, toolBars;
        bool hidesMenu, hidesTools, hasPreferences;
    } cases[] = {{1, 1, true, true, true},
                 {1, 0, true, false, true},
                 {0, 1, false, true, true},
                 {0, 0, false, false, false},
                 {2, 1, false, false, false}};
    for (const Case& c : cases) {
        WriterOptions options;
        options.hideMenuBar = c.menuBar;
        options.hideToolBars = c.toolBars;
        const std::string catalog = CatalogAfter([&](PDFClass& pdf) { quillex::hde(*WriterOn(pdf), options); });
        SCOPED_TRACE(catalog);
        EXPECT_EQ(catalog.find("/HideMenubar true") != std::string::npos, c.hidesMenu);
        EXPECT_EQ(catalog.find("/HideToolbar true") != std::string::npos, c.hidesTools);
        EXPECT_EQ(catalog.find("/ViewerPreferences") != std::string::npos, c.hasPreferences);
    }
}

TEST(OptionToWriterTest, LayoutAndZoomCodes) {
    // Layout indexes 0 to 3 map to writer modes 1, 3, 0 and 2.
    const int layouts[] = {1, 3, 0, 2};
    for (int index = 0; index < 4; ++index) {
        PDFClass pdf;
        WriterOptions options;
        options.layoutIndex = index;
        quillex::lyt(*WriterOn(pdf), options);
        EXPECT_EQ(pdf.PDFGetLayoutMode(), layouts[index]);
    }
    // Zoom index i maps to zooms[i - 1]: index 4 gives 10, index 14 gives 6400.
    const int zooms[] = {0, 1, 2, 10, 25, 50, 100, 200, 400, 800, 1600, 2400, 3200, 6400};
    for (int index = 1; index <= 14; ++index) {
        PDFClass pdf;
        WriterOptions options;
        options.zoomIndex = index;
        quillex::zom(*WriterOn(pdf), options);
        EXPECT_EQ(pdf.PDFGetZoomMode(), zooms[index - 1]) << "index " << index;
    }
}

TEST(OptionToWriterTest, DefaultZoomAndNoSelectionLeaveTheWritersFit) {
    // 0, -1 and 15 lie outside the mapped indexes 1 to 14, so the catalog keeps its /Fit
    // destination.
    for (int index : {0, -1, 15}) {
        WriterOptions options;
        options.zoomIndex = index;
        const std::string catalog = CatalogAfter([&](PDFClass& pdf) { quillex::zom(*WriterOn(pdf), options); });
        EXPECT_NE(catalog.find(" /Fit]"), std::string::npos) << index << catalog;
    }
    // No layout selected: no call, the writer keeps its own.
    PDFClass pdf;
    const int32_t before = pdf.PDFGetLayoutMode();
    quillex::lyt(*WriterOn(pdf), WriterOptions{});
    EXPECT_EQ(pdf.PDFGetLayoutMode(), before);
}

// OnePageTest supplies the pdf writer and the Content() used below.
class StampPageTextTest : public OnePageTest {};

TEST_F(StampPageTextTest, WritesAtEachCorner) {
    // Page A4 595.28 x 841.89; Helvetica 10.
    struct Case {
        const char* corner;
        int16_t n;
        const char* text;
        const char* written;
        bool right, bottom;
    } cases[] = {{"0", 0, "photo.jpg", "photo.jpg", false, false},
                 {"1", 12, "Page", "Page 12", true, false},
                 {"2", 3, "Page", "Page 3", false, true},
                 {"3", 3, "Page", "Page 3", true, true}};
    for (const Case& c : cases) {
        fixtures::TempDir other;
        PDFClass reference;
        PrepareWriter(reference, other / "ref.pdf");
        reference.PDFBeginDoc();
        reference.PDFSetTextColor(0.0);
        // The reference repeats by hand the colour, alignment, font and fill calls, so the two
        // page contents can match byte for byte.
        reference.PDFSetAlignement(2);
        reference.PDFSetFont(0, 10, 0);
        reference.PDFSetFill(false);
        const double width = reference.PDFGetStringWidth(c.written, "", 10);
        // Right corners subtract the text width from the page width less a 20-point margin: a
        // width of 30 puts the text at 545.28.
        const double x = c.right ? 595.28 - 20 - width : 20;
        // Bottom corners sit 20 points above the 841.89 page height.
        const double y = c.bottom ? 841.89 - 20 : 20;
        reference.PDFTextOut(c.written, x, y);
        reference.PDFEndPage();
        reference.PDFEndDoc();

        fixtures::TempDir mine;
        PDFClass pdf;
        PrepareWriter(pdf, mine / "mine.pdf");
        pdf.PDFBeginDoc();
        // Corner 0 writes the text alone; the other corners append the number after a space.
        quillex::StampPageText(*WriterOn(pdf), c.corner, c.n, c.text);
        pdf.PDFEndPage();
        pdf.PDFEndDoc();
        EXPECT_EQ(PageContent(fixtures::ReadText(mine / "mine.pdf")),
                  PageContent(fixtures::ReadText(other / "ref.pdf")))
            << "corner " << c.corner;
    }
}

TEST_F(StampPageTextTest, AnyOtherCornerWritesNothing) {
    // Only the exact texts 0 to 3 name a corner: a leading space, a leading zero, empty text and 4
    // all write nothing.
    for (const char* corner : {" 3", "4", "", "03"}) {
        quillex::StampPageText(*WriterOn(pdf), corner, 1, "Page");
    }
    EXPECT_EQ(Content().find("Page"), std::string::npos);
}
