/*
 * Checks the page content that the shape calls write, using a one-page fixture whose Content()
 * yields the page stream. Each shape is wrapped in %DEBUT_... and %FIN_... comment markers.
 * Positions are measured down from the top of an 841.89-high page and carry two decimals, and
 * strokes end with a 0.57 line width. The tests also follow how each call moves the current
 * position and changes the colours.
 */
#include "pdf/PDFClass.h"

#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdftest;

class ShapesTest : public OnePageTest {};

// Each style writes a dash array before its line. Style 5 gives an empty array, which is a solid
// line, and unit 1 scales style 1 from 16 8 to 45 22.
TEST_F(ShapesTest, DashPatterns) {
    struct Case {
        int32_t Style;
        int32_t Unit;
        const char* Line;
    } cases[] = {{1, 0, "[16 8 ] 0 d"},
                 {2, 0, "[8 7 2 7 ] 0 d"},
                 {3, 0, "[8 4 2 4 2 4 ] 0 d"},
                 {5, 0, "[] 0 d"},
                 {1, 1, "[45 22 ] 0 d"}};
    for (const Case& c : cases) {
        pdf.PDFSetUnit(c.Unit);
        pdf.PDFSetLineStyle(c.Style);
        pdf.PDFDrawLine(0, 0, 1, 1);
    }
    pdf.PDFSetUnit(0);
    std::string content = Content();
    for (const Case& c : cases)
        EXPECT_NE(content.find(std::string("%DEBUT_LN/%\r\n") + c.Line + "\r\n"), std::string::npos) << c.Line;
}

// Draw mode 1 fills. The rectangle at y 20, 50 high, is written at 841.89 - 20 = 821.89 with
// height -50 and "re f". The current position ends at (10, 70), below its left edge, and the text
// colour turns white.
TEST_F(ShapesTest, FilledRectangleTurnsTextWhite) {
    pdf.PDFSetDrawMode(1);
    pdf.PDFDrawRectangle(10, 20, 100, 50);
    EXPECT_EQ(pdf.PDFGetX(), 10);
    EXPECT_EQ(pdf.PDFGetY(), 70);
    EXPECT_EQ(pdf.PDFGetTextColor(), "1.000 1.000 1.000 rg");
    EXPECT_EQ(Content(), "%DEBUT_RECT/%\r\n0 g\r\n\r\n10.00 821.89 100.00 -50.00 re f\r\n0.57 w S\r\n%FIN_RECT/%\r\n");
}

// Mode 3 closes and strokes with s, using the stroke colour G. Mode 2 sets both g and G before the
// marker and paints with B, which fills and strokes; the polygon is closed back to its first
// point.
TEST_F(ShapesTest, DrawModesChooseColoursAndPaint) {
    pdf.PDFSetDrawMode(3); // as 0: stroke only
    pdf.PDFDrawRectangle(0, 0, 1, 1);
    pdf.PDFSetDrawMode(2);
    pdf.PDFDrawPolygon({0, 0, 10, 0, 10, 10});
    std::string content = Content();
    EXPECT_NE(content.find("%DEBUT_RECT/%\r\n0 G\r\n\r\n0.00 841.89 1.00 -1.00 re s\r\n"), std::string::npos);
    EXPECT_NE(content.find("0 g\r\n0 G\r\n%DEBUT_POLY/%\r\n\r\n0.00 841.89 m\r\n10.00 841.89 l\r\n10.00 831.89 l\r\n"
                           "0.00 841.89 l\r\n0.57 w B\r\n%FIN_POLY/%\r\n"),
              std::string::npos);
}

// A height of 0 draws a circle of diameter 40 whose box starts at (10, 20). The path starts at its
// left point (10, 40), written as 801.89. The four Bézier curves put their control points 11 from
// their ends, about 0.55 of the radius 20.
TEST_F(ShapesTest, CircleStartsAtItsLeftPoint) {
    pdf.PDFSetLineStyle(0);
    pdf.PDFDrawEllipse(10, 20, 40, 0);
    EXPECT_EQ(pdf.PDFGetY(), 40);
    std::vector<std::string> lines = Lines(Content());
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "0 G");
    EXPECT_EQ(lines[1], "[] 0 d");
    EXPECT_EQ(lines[2], "10.00 801.89 m");
    EXPECT_EQ(lines[3], "10.00 812.89 19.00 821.89 30.00 821.89 c");
    EXPECT_EQ(lines[6], "19.00 781.89 10.00 790.89 10.00 801.89 c");
    EXPECT_EQ(lines[7], "0.57 w s");
}

// The line leaves the position at (50, 80). The number 255 is read with red in its low byte, and
// the horizontal line also sets the fill colour. That line runs from x 5 to 5 + 7 = 12 at y 6,
// written as 835.89, and leaves x at 12; the vertical line then leaves y at 6 + 7 = 13.
TEST_F(ShapesTest, LinesMoveThePositionAndSetTheFillColour) {
    pdf.PDFDrawLine(50, 80, 10, 20);
    EXPECT_EQ(pdf.PDFGetX(), 50);
    EXPECT_EQ(pdf.PDFGetY(), 80);
    pdf.PDFSetLineColor(255.0);
    pdf.PDFDrawLineHor(5, 6, 7);
    EXPECT_EQ(pdf.PDFGetDrawColor(), "1.000 0.000 0.000 rg");
    EXPECT_EQ(pdf.PDFGetX(), 12);
    pdf.PDFDrawLineVer(5, 6, 7);
    EXPECT_EQ(pdf.PDFGetY(), 13);
    std::string content = Content();
    EXPECT_NE(content.find("%DEBUT_LNH/%\r\n\r\n5.00 835.89 m\r\n12.00 835.89 l\r\n1.000 0.000 0.000 RG\r\n0.57 w S\r\n"
                           "%FIN_LNH/%"),
              std::string::npos);
    EXPECT_NE(content.find("%DEBUT_LNV/%"), std::string::npos);
}

// Five numbers leave the last point without a y. The move-to for the first point is already
// written when the error is raised, and the closing marker never is.
TEST_F(ShapesTest, PolygonWithAnOddCountFailsAtItsLastPoint) {
    try {
        pdf.PDFDrawPolygon({0, 0, 10, 0, 10});
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::SubscriptOutOfRange);
    }
    std::string content = Content();
    EXPECT_NE(content.find("0.00 841.89 m\r\n"), std::string::npos);
    EXPECT_EQ(content.find("%FIN_POLY/%"), std::string::npos);
}

// The rectangle's link box runs from 841.89 - 45 = 796.89 down one font size to 786.89, and from x
// 15 to 15 + 100 = 115.
TEST_F(ShapesTest, ShapeLinksCoverTheirArea) {
    pdf.PDFDrawRectangle(10, 20, 100.5, 50, "http://r");
    pdf.PDFDrawEllipse(100, 100, 40, 20, "http://e");
    pdf.PDFEndPage();
    pdf.PDFEndDoc();
    // The annotations are read from the whole file after the document is finished.
    std::string file = fixtures::ReadText(File());
    // Rectangle: at (15, 45), 100 wide (100.5 to even), font size high.
    EXPECT_NE(file.find("/Rect [15 796.89 115 786.89] /Border [0 0 0] /A <</S /URI /URI (http://r)>>>>"),
              std::string::npos);
    // Ellipse: at (80, 104), as wide as "LINK" in Helvetica 10 (rounded).
    EXPECT_NE(file.find("/Rect [80 737.89 "), std::string::npos);
}
