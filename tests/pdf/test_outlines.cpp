/*
 * Writes small documents with bookmarks and checks the outline items, outline root and catalog
 * entries by searching the file text. Items take the object numbers right after the last page, in
 * the order they were set, and the outline root follows them. Each item names its parent, its
 * siblings and children, and a /XYZ destination whose y is the page top minus the bookmark's y.
 * The first level must be 0, no level may be below 0, and each may be at most one deeper than the
 * one before; otherwise writing fails. The recording services object builds each writer, and one
 * case uses it to switch bookmarks off.
 */
#include "pdf/PDFClass.h"

#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdftest;

class OutlinesTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    RecordingServices services;
    fs::path out = dir / "doc.pdf";

    // One page; objects up to the page are 1-6, so outline items start at 7.
    std::string Write(const std::vector<std::pair<std::string, int16_t>>& bookmarks, bool outlinesMode = true) {
        // With unit 0, a y of 0 lands at 841.89, the page top. The bookmarks are set before
        // PDFEndPage, so they all point at the single page.
        PDFClass pdf(services.Make());
        pdf.PDFFileName(out.string());
        pdf.PDFSetUnit(0);
        pdf.PDFUseOutlines(outlinesMode);
        pdf.PDFBeginDoc();
        for (const auto& [text, level] : bookmarks) pdf.PDFSetBookmark(text, level, 0);
        pdf.PDFEndPage();
        pdf.PDFEndDoc();
        // The file is read only after PDFEndDoc, when the items, the root and the catalog have
        // been written.
        return fixtures::ReadText(out);
    }
};

TEST_F(OutlinesTest, NoBookmarkNoOutline) {
    std::string pdf = Write({});
    // Without bookmarks no outline root is written. The catalog still asks to open with the
    // outline pane, because outlinesMode is true.
    EXPECT_EQ(pdf.find("/Outlines"), std::string::npos);
    EXPECT_NE(pdf.find("/PageMode /UseOutlines"), std::string::npos);
}

TEST_F(OutlinesTest, OneBookmark) {
    std::string pdf = Write({{"a)b", 0}});
    // The ) in the title is escaped with a backslash. A single item is both the root's First and
    // its Last, and it has Count 0.
    EXPECT_NE(pdf.find("7 0 obj\r\n<</Title (a\\)b)\r\n/Parent 8 0 R\r\n/Dest [6 0 R /XYZ 0 841.89 null]\r\n"
                       "/Count 0>>\r\nendobj"),
              std::string::npos);
    EXPECT_NE(pdf.find("8 0 obj\r\n<</Type /Outlines /First 7 0 R\r\n/Last 7 0 R>>\r\nendobj"), std::string::npos);
    EXPECT_NE(pdf.find("/Outlines 8 0 R\r\n/PageMode /UseOutlines"), std::string::npos);
}

// The three layouts are: three siblings chained by Prev and Next; one parent whose two children
// become its First and Last; and a parent whose Next skips its child 8 to reach the next top-level
// item 9. In each case the root's First and Last are top-level items, so in the second case both
// are 7.
TEST_F(OutlinesTest, SiblingsAndChildrenByLevel) {
    struct Case {
        std::vector<std::pair<std::string, int16_t>> Bookmarks;
        std::vector<std::string> Expected;
    } cases[] = {
        {{{"a", 0}, {"b", 0}, {"c", 0}},
         {"<</Title (a)\r\n/Parent 10 0 R\r\n/Next 8 0 R\r\n/Dest",
          "<</Title (b)\r\n/Parent 10 0 R\r\n/Prev 7 0 R\r\n/Next 9 0 R\r\n/Dest",
          "<</Title (c)\r\n/Parent 10 0 R\r\n/Prev 8 0 R\r\n/Dest", "/First 7 0 R\r\n/Last 9 0 R>>"}},
        {{{"a", 0}, {"b", 1}, {"c", 1}},
         {"<</Title (a)\r\n/Parent 10 0 R\r\n/First 8 0 R\r\n/Last 9 0 R\r\n/Dest",
          "<</Title (b)\r\n/Parent 7 0 R\r\n/Next 9 0 R\r\n/Dest",
          "<</Title (c)\r\n/Parent 7 0 R\r\n/Prev 8 0 R\r\n/Dest", "/First 7 0 R\r\n/Last 7 0 R>>"}},
        {{{"a", 0}, {"b", 1}, {"c", 0}},
         {"<</Title (a)\r\n/Parent 10 0 R\r\n/Next 9 0 R\r\n/First 8 0 R\r\n/Last 8 0 R\r\n/Dest",
          "<</Title (b)\r\n/Parent 7 0 R\r\n/Dest", "<</Title (c)\r\n/Parent 10 0 R\r\n/Prev 7 0 R\r\n/Dest",
          "/First 7 0 R\r\n/Last 9 0 R>>"}},
    };
    for (const Case& c : cases) {
        std::string pdf = Write(c.Bookmarks);
        // Each fragment only has to appear somewhere in the file. The keys inside an item come in
        // the order Title, Parent, Prev, Next, First, Last, Dest.
        for (const std::string& expected : c.Expected) EXPECT_NE(pdf.find(expected), std::string::npos) << expected;
    }
}

TEST_F(OutlinesTest, TwoPagesOfTheSingleDocumentBuild) {
    PDFClass pdf(services.Make());
    pdf.PDFFileName(out.string());
    pdf.PDFSetUnit(0);
    // Format 0 with orientation 0 gives a page 842 high. A bookmark at y 0 therefore points at
    // 842.00, and one at half the height points at 842 - 421 = 421.00.
    pdf.PDFFormatPage(0);
    pdf.PDFOrientation(0);
    pdf.PDFBeginDoc();
    for (int page = 1; page <= 2; ++page) {
        pdf.PDFSetBookmark("title " + std::to_string(page), 0, 0);
        pdf.PDFSetBookmark("title " + std::to_string(page), 1, pdf.PDFGetPageHeight() / 2);
        pdf.PDFEndPage();
        // A new page is started only between the two pages, so PDFEndDoc follows directly after
        // the second PDFEndPage.
        if (page == 1) pdf.PDFNewPage();
    }
    pdf.PDFEndDoc();
    std::string file = fixtures::ReadText(out);
    // Objects: pages 8 and 9, items 10-13, root 14.
    EXPECT_NE(file.find("10 0 obj\r\n<</Title (title 1)\r\n/Parent 14 0 R\r\n/Next 12 0 R\r\n/First 11 0 R\r\n"
                        "/Last 11 0 R\r\n/Dest [8 0 R /XYZ 0 842.00 null]"),
              std::string::npos);
    EXPECT_NE(file.find("11 0 obj\r\n<</Title (title 1)\r\n/Parent 10 0 R\r\n/Dest [8 0 R /XYZ 0 421.00 null]"),
              std::string::npos);
    EXPECT_NE(file.find("12 0 obj\r\n<</Title (title 2)\r\n/Parent 14 0 R\r\n/Prev 10 0 R\r\n/First 13 0 R\r\n"
                        "/Last 13 0 R\r\n/Dest [9 0 R /XYZ 0 842.00 null]"),
              std::string::npos);
    EXPECT_NE(file.find("13 0 obj\r\n<</Title (title 2)\r\n/Parent 12 0 R\r\n/Dest [9 0 R"), std::string::npos);
    EXPECT_NE(file.find("14 0 obj\r\n<</Type /Outlines /First 10 0 R\r\n/Last 12 0 R>>"), std::string::npos);
}

// Bookmarks the document writes are reachable from the catalog whether or
// not the reader is asked to open with them in view.
TEST_F(OutlinesTest, WrittenBookmarksAreInTheCatalogWithOrWithoutTheirPane) {
    // With pane true, /PageMode /UseOutlines is written; with false, it is left out. The catalog
    // points at outline root 8 either way, and qpdf must then read the item back from the file.
    for (bool pane : {true, false}) {
        const std::string pdf = Write({{"a", 0}}, pane);
        EXPECT_NE(pdf.find("/Outlines 8 0 R\r\n"), std::string::npos) << pane;
        EXPECT_EQ(pdf.find("/PageMode /UseOutlines") != std::string::npos, pane) << pane;
        const fixtures::CommandResult outline =
            fixtures::RunTool("qpdf --json --json-key=outlines " + fixtures::Quote(out.string()));
        EXPECT_NE(outline.out.find("\"title\": \"a\""), std::string::npos) << pane << outline.out;
    }
}

TEST_F(OutlinesTest, CurrentYAndTheAddBookmarkOption) {
    // With AddBookmark off, the PDFSetBookmark call is dropped, so neither items nor a root are
    // written.
    services.AddBookmark = false;
    std::string pdf = Write({{"a", 0}});
    EXPECT_EQ(pdf.find("/Outlines"), std::string::npos);
    EXPECT_EQ(pdf.find("<</Title"), std::string::npos);

    services.AddBookmark = true;
    PDFClass doc(services.Make());
    doc.PDFFileName(out.string());
    doc.PDFSetUnit(0);
    doc.PDFBeginDoc();
    doc.PDFDrawLine(0, 0, 10, 100); // leaves the current y at 100
    // A y of -1 takes the current y, so the destination is 841.89 - 100 = 741.89.
    doc.PDFSetBookmark("here", 0, -1);
    doc.PDFEndPage();
    doc.PDFEndDoc();
    EXPECT_NE(fixtures::ReadText(out).find("/XYZ 0 741.89 null]"), std::string::npos);
}

TEST_F(OutlinesTest, LevelsOutOfOrderFailBeforeTheCatalog) {
    // Each list breaks the level rule: a first level of 1, a jump from 0 to 2, and a negative
    // level.
    for (auto bookmarks : {std::vector<std::pair<std::string, int16_t>>{{"a", 1}},
                           std::vector<std::pair<std::string, int16_t>>{{"a", 0}, {"b", 2}},
                           std::vector<std::pair<std::string, int16_t>>{{"a", -1}}}) {
        try {
            Write(bookmarks);
            FAIL();
        } catch (const PDFError& e) {
            EXPECT_EQ(e.Number, PDFErrors::SubscriptOutOfRange);
        }
        // The failure leaves no file at the output path.
        EXPECT_FALSE(fs::exists(out));
    }
}
