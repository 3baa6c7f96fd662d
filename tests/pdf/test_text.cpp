/*
 * Checks text output, font choice, string widths, colours and alignment on a single page. The
 * fixture opens the writer on a temporary file before each test. Content() ends the page and the
 * document and returns that page's content stream, so it comes after all drawing in a test. Text y
 * is measured down from an 841.89-high page top, and each TextOut is bracketed by q ... Q and the
 * %DEBUT_TEXT/% markers.
 */
#include "pdf/PDFClass.h"

#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdftest;

class TextTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    RecordingServices services;
    PDFClass pdf{services.Make()};

    void SetUp() override {
        PrepareWriter(pdf, dir / "text.pdf");
        pdf.PDFBeginDoc();
    }
    std::string Content() {
        pdf.PDFEndPage();
        pdf.PDFEndDoc();
        return PageContent(fixtures::ReadText(dir / "text.pdf"));
    }
};

TEST_F(TextTest, FontChoiceNamesTheStandardFonts) {
    // The staged list, sorted: Courier 1, Courier-Bold 2, Courier-BoldOblique 3,
    // Courier-Oblique 4, Helvetica 5, Helvetica-Bold 6, ..., Times-Italic 12, Times-Roman 13.
    struct Case {
        int32_t Font, Style;
        const char* Reference;
    } cases[] = {{0, 2, "/F6 "}, {2, 1, "/F12 "}, {2, 0, "/F13 "}, {1, 12, "/F3 "}, {7, 2, "/F13 "}, {0, 0, "/F5 "}};
    // The references are searched in order, each one after the last. Font code 7 with style 2 gets
    // /F13, the same as font 2 with style 0.
    for (const Case& c : cases) {
        pdf.PDFSetFont(c.Font, 10, c.Style);
        pdf.PDFTextOut("x", 20, 20);
    }
    std::string content = Content();
    size_t at = 0;
    for (const Case& c : cases) {
        at = content.find(c.Reference, at);
        EXPECT_NE(at, std::string::npos) << c.Font << " " << c.Style;
    }
}

TEST_F(TextTest, TextOutLines) {
    pdf.PDFSetFont(0, 15, 2);
    // The parentheses and the backslash are escaped. Font 0 with style 2 selects /F6, and x 20 is
    // written as a Td x of 21.00.
    pdf.PDFTextOut("a(b)c\\d", 20, 20);
    EXPECT_EQ(Content(), "q 0 g \r\n%DEBUT_TEXT/%\r\nBT\r\n21.00 821.89 Td\r\n/F6 15.00 Tf\r\n(a\\(b\\)c\\\\d) Tj\r\n"
                         "ET\r\nQ\r\n%FIN_TEXT/%\r\n");
}

// Page text is drawn with the standard fonts in WinAnsiEncoding: Western
// letters keep their code there, every other letter is a question mark.
TEST_F(TextTest, PageTextHoldsWesternLettersAndQuestionMarksForOthers) {
    pdf.PDFSetFont(0, 15, 0);
    pdf.PDFTextOut("\xD0\xA1\xD1\x82\xD1\x80 1 \xC3\xA9\xE2\x82\xAC \xE6\x96\x87", 20, 20);
    // The expected bytes are compared raw. The file must also declare WinAnsiEncoding for its
    // fonts.
    EXPECT_NE(Content().find("(??? 1 \xE9\x80 ?) Tj"), std::string::npos);
    const std::string file = fixtures::ReadText(dir / "text.pdf");
    EXPECT_NE(file.find("/Encoding /WinAnsiEncoding"), std::string::npos);
}

// Widths are summed per letter: A is 6.67 at size 10 in Helvetica, so AA is 13.34. An empty font
// name uses the current font, and a NUL inside the string throws.
TEST_F(TextTest, WidthsComeFromTheMetricFile) {
    EXPECT_DOUBLE_EQ(pdf.PDFGetStringWidth("AA", "Helvetica", 10), 13.34);
    pdf.PDFSetFont(0, 15, 0);
    EXPECT_DOUBLE_EQ(pdf.PDFGetStringWidth("A", "", 10), 6.67);
    EXPECT_DOUBLE_EQ(pdf.PDFGetStringWidth("", "", 10), 0);
    EXPECT_THROW(pdf.PDFGetStringWidth(std::string("a\0b", 3), "", 10), PDFError);
}

// The position is kept unrounded but reported as an integer. x goes 10 + 13.34 = 23.34, shown as
// 23, then 23.34 + 6.67 = 30.01, shown as 30, and each text moves y down by the size, 10. The
// second text has no position and starts at 23.34, hence Td 24.34 (the usual 1 is added) and
// 841.89 - 40 = 801.89.
TEST_F(TextTest, CurrentPositionMovesWithEveryText) {
    pdf.PDFSetFont(0, 0, 0);
    pdf.PDFTextOut("AA", 10, 30);
    EXPECT_EQ(pdf.PDFGetX(), 23); // 10 + 13.34
    EXPECT_EQ(pdf.PDFGetY(), 40); // a size of 0 became 10
    pdf.PDFTextOut("A");
    EXPECT_EQ(pdf.PDFGetX(), 30);
    EXPECT_EQ(pdf.PDFGetY(), 50);
    std::string content = Content();
    EXPECT_NE(content.find("/F5 10.00 Tf"), std::string::npos);
    EXPECT_NE(content.find("24.34 801.89 Td"), std::string::npos);
}

// A rotation of 90 writes a Tm matrix of cos, sin, -sin, cos with five decimals. It places the
// text at exactly (20, 821.89), without the 1 added, and the next text is back to a plain Td.
TEST_F(TextTest, RotationAppliesToTheNextTextOnly) {
    pdf.PDFSetFont(0, 10, 0);
    pdf.PDFSetRotation(90);
    pdf.PDFTextOut("r", 20, 20);
    pdf.PDFTextOut("s", 20, 40);
    std::string content = Content();
    EXPECT_NE(content.find("BT\r\n0.00000 1.00000 -1.00000 0.00000 20.00 821.89 Tm\r\n"), std::string::npos);
    EXPECT_NE(content.find("BT\r\n21.00 801.89 Td\r\n"), std::string::npos);
}

// Hex strings need a leading #; without it the colour comes out black. Numbers carry red in the
// low byte, so 16711680 (0xFF0000) is blue, and a three-value vector is divided by 255, so 128
// gives 0.502. Line colours use the stroke operator RG, while text and draw colours use rg.
// Rejected inputs throw and leave the text colour as it was: too short a hex string, a negative
// number, 16777216 (one past 0xFFFFFF), and a vector of two values.
TEST_F(TextTest, ColourForms) {
    auto text = [&] { return pdf.PDFGetTextColor(); };
    struct Case {
        std::function<void()> Set;
        std::function<std::string()> Get;
        const char* Operator;
    } cases[] = {
        {[&] { pdf.PDFSetTextColor(std::string("#0000FF")); }, text, "0.000 0.000 1.000 rg"},
        {[&] { pdf.PDFSetTextColor(std::string("0000FF")); }, text, "0.000 0.000 0.000 rg"},
        {[&] { pdf.PDFSetTextColor(255.0); }, text, "1.000 0.000 0.000 rg"},
        {[&] { pdf.PDFSetTextColor(16711680.0); }, text, "0.000 0.000 1.000 rg"},
        {[&] {
             pdf.PDFSetTextColor(std::vector<double>{0, 128, 255});
         },
         text, "0.000 0.502 1.000 rg"},
        {[&] { pdf.PDFSetTextColor(std::string("#FF80001")); }, text, "0.973 0.000 0.004 rg"},
        {[&] { pdf.PDFSetLineColor(std::string("#ff8000")); }, [&] { return pdf.PDFGetLineColor(); },
         "1.000 0.502 0.000 RG"},
        {[&] { pdf.PDFSetDrawColor(65280.0); }, [&] { return pdf.PDFGetDrawColor(); }, "0.000 1.000 0.000 rg"},
    };
    for (const Case& c : cases) {
        c.Set();
        EXPECT_EQ(c.Get(), c.Operator);
    }
    std::string before = pdf.PDFGetTextColor();
    EXPECT_THROW(pdf.PDFSetTextColor(std::string("#12")), PDFError);
    EXPECT_THROW(pdf.PDFSetTextColor(-1.0), PDFError);
    EXPECT_THROW(pdf.PDFSetTextColor(16777216.0), PDFError);
    EXPECT_THROW(pdf.PDFSetTextColor(std::vector<double>{1, 2}), PDFError);
    EXPECT_EQ(pdf.PDFGetTextColor(), before);
}

// Style 3 adds a filled bar as wide as the text, 11.12 for ab. It is written after ET but before
// the Q that ends the colour scope. The second text gets no bar.
TEST_F(TextTest, UnderlineBarLiesInsideTheColourScope) {
    pdf.PDFSetFont(0, 10, 3);
    pdf.PDFTextOut("ab", 20, 20);
    pdf.PDFTextOut("cd", 20, 40);
    std::string content = Content();
    // Width of "ab" at 10: 5.56 + 5.56; "up" = 5.56 + 5.56 rounds to 11.
    EXPECT_NE(content.find("ET\r\n21.00 820.00 11.12 -0.02 re f\r\nQ\r\n%FIN_TEXT/%\r\n"), std::string::npos);
    EXPECT_EQ(content.find("re f", content.find("(cd)")), std::string::npos);
}

// The Tj is already written when the width lookup for the font without metrics fails with
// FileNotFound.
TEST_F(TextTest, MissingMetricsFailAfterTheTextIsOnThePage) {
    pdf.PDFSetFont(3, 10, 2); // Symbol-Bold has no metric file
    try {
        pdf.PDFTextOut("z", 20, 20);
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::FileNotFound);
    }
    EXPECT_EQ(pdf.PDFGetX(), 1); // the position did not move
    EXPECT_NE(Content().find("(z) Tj"), std::string::npos);
}

// A default-constructed writer has no metrics loaded, so text in a named font fails with
// SubscriptOutOfRange.
TEST(TextWithoutFontsTest, NamedFontWithoutAnyMetricsFailsBeforeWriting) {
    fixtures::TempDir dir;
    PDFClass pdf;
    pdf.PDFFileName((dir / "x.pdf").string());
    pdf.PDFBeginDoc();
    pdf.PDFSetFont(0, 10, 0);
    try {
        pdf.PDFTextOut("a", 1, 1);
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::SubscriptOutOfRange);
    }
}

// Only 0 and 2 report Center and Right. Code 1, code 3 and any other code, such as 9, report Left.
TEST(AlignmentTest, ReportsCenterRightOrLeft) {
    PDFClass pdf;
    struct Case {
        int32_t Code;
        const char* Reported;
    } cases[] = {{0, "Center"}, {1, "Left"}, {2, "Right"}, {3, "Left"}, {9, "Left"}};
    for (const Case& c : cases) {
        pdf.PDFSetAlignement(c.Code);
        EXPECT_EQ(pdf.PDFGetAlignement(), c.Reported);
    }
}
