/*
 * Tests the AFM width reader. ParseAfmWidths reads text and returns widths indexed by character
 * code. It reads only lines after StartCharMetrics, cuts widths to integers and stops at the first
 * unencoded character. Bad metric lines throw a PDFError whose number the helper extracts.
 * ReadAfmWidths does the same for a file and reports a missing file as FileNotFound.
 */
#include "pdf/AfmMetrics.h"

#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdfwriter;

namespace {

// Returns 0 when parsing succeeds; otherwise it returns the thrown error's number.
int ErrorNumberOf(std::string_view text) {
    try {
        ParseAfmWidths(text);
    } catch (const PDFError& e) {
        return e.Number;
    }
    return 0;
}

} // namespace

// Code 66 stays 0 because reading stops at the "C -1" line before it; 667.9 is cut to 667.
TEST(AfmMetricsTest, ReadsEncodedWidthsAndStopsAtTheUnencodedOnes) {
    AfmWidths widths = ParseAfmWidths("StartFontMetrics 2.0\n"
                                      "StartCharMetrics 4\n"
                                      "C 32 ; WX 278 ; N space ; B 0 0 0 0 ;\n"
                                      "C 65 ; WX 667.9 ; N A ; B 14 0 654 718 ;\n"
                                      "C -1 ; WX 500 ; N Aacute ;\n"
                                      "C 66 ; WX 999 ; N B ;\n"
                                      "EndCharMetrics\n");
    EXPECT_EQ(widths[32], 278);
    EXPECT_EQ(widths[65], 667); // cut to the integer part
    EXPECT_EQ(widths[66], 0);   // after the first unencoded line
}

TEST(AfmMetricsTest, LinesEndAtCrLfOrCrLf) {
    for (const char* end : {"\n", "\r", "\r\n"}) {
        std::string text = std::string("StartCharMetrics 2") + end + "C 65 ; WX 600 ; N A ;" + end +
                           "C 66 ; WX 700 ; N B ;" + end + "EndCharMetrics" + end;
        AfmWidths widths = ParseAfmWidths(text);
        EXPECT_EQ(widths[65], 600) << "line end " << int(end[0]);
        EXPECT_EQ(widths[66], 700) << "line end " << int(end[0]);
    }
}

TEST(AfmMetricsTest, LinesBeforeStartCharMetricsAreSkipped) {
    AfmWidths widths = ParseAfmWidths("C 65 ; WX 100 ;\nStartCharMetrics\nC 66 ; WX 200 ;\nEndCharMetrics\n");
    EXPECT_EQ(widths[65], 0);
    EXPECT_EQ(widths[66], 200);
}

// Codes 0 and 256 are both out of range, a non-numeric code is a type mismatch, a missing WX value
// or WX part is out of range, and 99999 overflows.
TEST(AfmMetricsTest, MalformedMetricLinesAreErrors) {
    EXPECT_EQ(ErrorNumberOf("StartCharMetrics\nC 0 ; WX 100 ;\n"), PDFErrors::SubscriptOutOfRange);
    EXPECT_EQ(ErrorNumberOf("StartCharMetrics\nC 256 ; WX 100 ;\n"), PDFErrors::SubscriptOutOfRange);
    EXPECT_EQ(ErrorNumberOf("StartCharMetrics\nC x ; WX 100 ;\n"), PDFErrors::TypeMismatch);
    EXPECT_EQ(ErrorNumberOf("StartCharMetrics\nC 65 ; WX ;\n"), PDFErrors::SubscriptOutOfRange);
    EXPECT_EQ(ErrorNumberOf("StartCharMetrics\nC 65\n"), PDFErrors::SubscriptOutOfRange);
    EXPECT_EQ(ErrorNumberOf("StartCharMetrics\nC 65 ; WX 99999 ;\n"), PDFErrors::Overflow);
}

TEST(AfmMetricsTest, StagedHelveticaHasTheStandardWidths) {
    AfmWidths widths = ReadAfmWidths(std::filesystem::path(QUILLEX_FONTS_DIR) / "Helvetica.afm");
    EXPECT_EQ(widths['A'], 667);
    EXPECT_EQ(widths[' '], 278);
    EXPECT_EQ(widths['i'], 222);
}

TEST(AfmMetricsTest, MissingFileIsFileNotFound) {
    try {
        ReadAfmWidths("/nonexistent/Nothing.afm");
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::FileNotFound);
    }
}
