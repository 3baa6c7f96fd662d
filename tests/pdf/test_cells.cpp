/*
 * Tests PDFCell on a one-page writer by comparing the page content Content() returns. Each cell
 * writes its drawing between %DEBUT_CELL/% and %FIN_CELL/% markers. The border, fill, alignment
 * and font style settings made before a cell decide its strokes, rectangle paint, word spacing and
 * underline bar. The tests also check how the position moves after a cell.
 */
#include "pdf/PDFClass.h"

#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdftest;

class CellsTest : public OnePageTest {};

// Worked numbers: with x = 20 and a cell margin of 3, the frame runs from 17 to 117, which is
// where GetX ends. y = 30 with h = 12 gives GetY 42. With the page top at 841.89, the frame spans
// 811.89 to 799.89, and text starts at 23.00, 3 above the bottom line.
TEST_F(CellsTest, FramedOneLineCell) {
    pdf.PDFSetBorder(1);
    pdf.PDFCell("Ab", 20, 30, 100, 12);
    EXPECT_EQ(pdf.PDFGetX(), 117); // x - cell margin + w
    EXPECT_EQ(pdf.PDFGetY(), 42);
    EXPECT_EQ(Content(), "%DEBUT_CELL/%\r\n0 G\r\n0 g\r\n0.57 w\r\n"
                         "17.00 811.89 m 17.00 799.89 l S\r"
                         "17.00 811.89 m 117.00 811.89 l S \r"
                         "117.00 811.89 m 117.00 799.89 l S \r"
                         "17.00 799.89 m 117.00 799.89 l S \r\r\n"
                         "q 0 g \r\nBT\r\n/F5 10 Tf\r\n23.00 802.89 Td\r\n(Ab) Tj\r\nET\r\nQ\r\n%FIN_CELL/%\r\n");
}

// A fill with no border is painted as a filled rectangle, " re f".
TEST_F(CellsTest, FillAndBorderChooseTheRectanglePaint) {
    pdf.PDFSetFill(true);
    pdf.PDFSetBorder(0);
    pdf.PDFCell("f", 0, 0, 50, 10);
    std::string content = Content();
    EXPECT_NE(content.find(" re f\r\r\n"), std::string::npos);
}

// The border setting lasts for one cell only; the second cell, with no new border, draws no lines.
TEST_F(CellsTest, BorderIsUsedUpByACell) {
    pdf.PDFSetBorder(1);
    pdf.PDFCell("one", 0, 0, 50, 10);
    pdf.PDFCell("two", 0, 20, 50, 10);
    std::string content = Content();
    size_t second = content.find("%DEBUT_CELL/%", 1);
    EXPECT_EQ(content.find(" l S", second), std::string::npos);
}

// Per the test's own note, 45 selects the left and right sides, so no top line appears.
TEST_F(CellsTest, LetterBordersFrameTheCellSides) {
    pdf.PDFSetBorder(45); // L and R
    pdf.PDFCell("word word word word", 0, 0, 30, 10);
    std::string content = Content();
    EXPECT_EQ(content.find("841.89 m 30.00 841.89 l S"), std::string::npos); // no top
    EXPECT_NE(content.find(" l S\r"), std::string::npos);
}

TEST_F(CellsTest, LongTextBreaksAtBlanksAndLongWordsBetweenCharacters) {
    pdf.PDFSetBorder(0);
    // Width 36 less a margin of 3 on each side leaves 30. The second cell's 26 leaves 20 points,
    // two "m" to a line, so ten letters make five lines.
    pdf.PDFCell("aaaa bbbb", 0, 0, 36, 10); // 30 points available: "aaaa " then "bbbb"
    pdf.PDFSetBorder(0);
    pdf.PDFCell("mmmmmmmmmm", 0, 100, 26, 10); // 20 points: 2 characters a line
    std::string content = Content();
    EXPECT_NE(content.find("(aaaa) Tj"), std::string::npos);
    EXPECT_NE(content.find("(bbbb) Tj"), std::string::npos);
    EXPECT_EQ(CountOccurrences(content, "(mm) Tj"), 4 + 1);
}

// Three blanks share 100 - 12 - 30.02 = 57.98, giving 19.3267, which is written to three decimals
// as 19.327. Tw is reset to 0 before the end marker.
TEST_F(CellsTest, JustifiedLinesSetWordSpacing) {
    pdf.PDFSetAlignement(3);
    pdf.PDFSetBorder(0);
    pdf.PDFCell("a b c d", 0, 0, 100, 10);
    std::string content = Content();
    EXPECT_NE(content.find(" Tw\r\n"), std::string::npos);
    size_t tw = content.find(" Tw\r\n");
    std::string value = content.substr(content.rfind("\r\n", tw) + 2, tw - content.rfind("\r\n", tw) - 2);
    EXPECT_EQ(value.size() - value.find('.') - 1, 3u) << value;
    // (100 - 4 x 3 - 30.02) / 3 blanks, before the text; "a b c d" is 30.02 points wide.
    EXPECT_NE(content.find("0.57 w\r\n19.327 Tw\r\nq 0 g \r\nBT\r\n"), std::string::npos) << content;
    EXPECT_NE(content.find("0 Tw\r\n%FIN_CELL/%"), std::string::npos);
}

TEST_F(CellsTest, UnderlinedCellDrawsItsBarInsideTheColourScope) {
    pdf.PDFSetFont(0, 10, 3);
    pdf.PDFSetBorder(0);
    pdf.PDFCell("ab", 20, 30, 100, 12);
    pdf.PDFSetBorder(0);
    pdf.PDFCell("cd", 20, 60, 100, 12);
    // The bar: at the text's start, 3 below its baseline, as wide as "ab"
    // (11.12) less the cell margin. The next cell is not underlined.
    EXPECT_EQ(Content(), "%DEBUT_CELL/%\r\n0 G\r\n0 g\r\n0.57 w\r\nq 0 g \r\n23.00 799.89 8.12 -0.02 re f\r\n"
                         "BT\r\n/F5 10 Tf\r\n23.00 802.89 Td\r\n(ab) Tj\r\nET\r\nQ\r\n%FIN_CELL/%\r\n"
                         "%DEBUT_CELL/%\r\n0 G\r\n0 g\r\n0.57 w\r\nq 0 g \r\n"
                         "BT\r\n/F5 10 Tf\r\n23.00 772.89 Td\r\n(cd) Tj\r\nET\r\nQ\r\n%FIN_CELL/%\r\n");
}

// An empty text is an InvalidArgument. A writer that was never prepared reports TypeMismatch for
// its first cell.
TEST_F(CellsTest, RefusedCells) {
    pdf.PDFSetBorder(1);
    try {
        pdf.PDFCell("", 0, 0, 10, 10);
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::InvalidArgument);
    }
    PDFClass fresh;
    try {
        fresh.PDFCell("x", 0, 0, 10, 10);
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::TypeMismatch);
    }
}
