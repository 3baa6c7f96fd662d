/*
 * Checks the exact bytes PDFClass writes: object order and numbering, the cross-reference table,
 * catalog entries from zoom, layout and viewer settings, escaped information strings, and page
 * counting. The fixture's Write helper runs the fixed order every document needs: naming the file,
 * choosing points, applying the test's settings, beginning the document, drawing pages, ending the
 * last page and the document, then reading the file back. ExpectTrueOffsets ties the table to the
 * bytes, so any change to object output that shifts bytes must keep every offset correct.
 */
#include "pdf/PDFClass.h"

#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdftest;

namespace {

// Checks every cross-reference entry and startxref against the bytes they point at.
void ExpectTrueOffsets(const std::string& pdf) {
    // The table's position is the number after the last startxref, whose keyword and line end take
    // 11 bytes.
    size_t startxref = pdf.rfind("startxref\r\n");
    ASSERT_NE(startxref, std::string::npos);
    long xref = std::stol(pdf.substr(startxref + 11));
    ASSERT_EQ(pdf.compare(xref, 6, "xref\r\n"), 0);
    size_t at = xref + 6;
    size_t lineEnd = pdf.find("\r\n", at);
    // The subsection header reads "0 N"; skipping the two bytes of "0 " leaves N, the object count
    // including free entry 0.
    int size = std::stoi(pdf.substr(at + 2, lineEnd - at - 2));
    at = lineEnd + 2;
    ASSERT_EQ(pdf.substr(at, 20), "0000000000 65535 f\r\n");
    // Every entry is exactly 20 bytes, so entry i starts 20*i bytes after entry 0 and must point
    // at the line "i 0 obj".
    for (int i = 1; i < size; ++i) {
        std::string entry = pdf.substr(at + 20 * i, 20);
        ASSERT_EQ(entry.substr(10), " 00000 n\r\n") << i;
        long offset = std::stol(entry.substr(0, 10));
        std::string head = std::to_string(i) + " 0 obj\r\n";
        EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << i;
    }
    EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");
}

} // namespace

class FileLayoutTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    RecordingServices services;
    fs::path out = dir / "doc.pdf";

    // Units are set to points before the test's own settings so a test may still change them, and
    // PDFEndPage runs after the pages callback so the last page is closed before PDFEndDoc.
    std::string Write(
        const std::function<void(PDFClass&)>& configure,
        const std::function<void(PDFClass&)>& pages = [](PDFClass&) {}) {
        PDFClass pdf(services.Make());
        pdf.PDFFileName(out.string());
        pdf.PDFSetUnit(0);
        configure(pdf);
        pdf.PDFBeginDoc();
        pages(pdf);
        pdf.PDFEndPage();
        pdf.PDFEndDoc();
        return fixtures::ReadText(out);
    }
};

// With one font the objects are info 1, content stream 2, its length 3, font 4, page tree 5,
// resources 6, page 7 and catalog 8. Orientation 0 rounds the media box to 595 by 842.
TEST_F(FileLayoutTest, OnePageDocumentByteForByte) {
    fixtures::TempDir fonts;
    fixtures::WriteText(fonts / "Helvetica.afm", "");
    std::string pdf = Write([&](PDFClass& p) {
        p.PDFLoadAfm(fonts.path().string());
        p.PDFTitle("T");
        p.PDFFormatPage(0);
        p.PDFOrientation(0);
    });
    std::string expected =
        "%PDF-1.3\r\n"
        "1 0 obj\r\n<<\r\n/Producer ()\r\n/Author ()\r\n/CreationDate (D:20240305070809)\r\n/Creator ()\r\n"
        "/Keywords ()\r\n/Subject ()\r\n/Title (T)\r\n/ModDate ()\r\n>>\r\nendobj\r\n\r\n"
        "2 0 obj\r\n<< /Length 3 0 R\r\n >>\r\nstream\r\nendstream\r\nendobj\r\n\r\n"
        "3 0 obj\r\n0\r\nendobj\r\n\r\n"
        "4 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F1\r\n/BaseFont /Helvetica\r\n"
        "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n\r\n"
        "5 0 obj\r\n<< /Type /Pages\r\n/Kids [\r\n7 0 R\r\n]\r\n/Count 1\r\n>>\r\nendobj\r\n\r\n"
        "6 0 obj\r\n<< /ProcSet [ /PDF /Text /ImageC]\r\n/XObject << \r\n>>\r\n/Font << \r\n/F1 4 0 R \r\n>>\r\n"
        ">>\r\nendobj\r\n\r\n"
        "7 0 obj\r\n<< /Type /Page\r\n/Parent 5 0 R\r\n/MediaBox [ 0 0 595 842]\r\n/Resources 6 0 R\r\n"
        "/Contents 2 0 R\r\n>>\r\nendobj\r\n\r\n"
        "8 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 5 0 R\r\n/OpenAction [7 0 R /Fit]\r\n/PageLayout /SinglePage\r\n"
        ">>\r\nendobj\r\n\r\n";
    ASSERT_EQ(pdf.substr(0, expected.size()), expected);
    std::string xref = "xref\r\n0 9\r\n0000000000 65535 f\r\n";
    for (int object = 1; object <= 8; ++object) {
        // Each offset is found by locating the object header after a line end and adding one to
        // skip that newline, then zero-padded to ten digits.
        std::string offset = std::to_string(expected.find("\n" + std::to_string(object) + " 0 obj\r\n") + 1);
        xref += std::string(10 - offset.size(), '0') + offset + " 00000 n\r\n";
    }
    // The xref keyword follows the last object directly, so startxref equals the expected prefix's
    // size.
    xref += "trailer\r\n<< /Size 9\r\n/Root 8 0 R\r\n/Info 1 0 R\r\n>>\r\nstartxref\r\n" +
            std::to_string(expected.size()) + "\r\n\r\n%%EOF\r\n";
    EXPECT_EQ(pdf.substr(expected.size()), xref);
    // The info object starts right after the 10-byte header line; its entry comes after the 6-byte
    // keyword line, the 5-byte subsection line and the 20-byte free entry, at 31.
    EXPECT_EQ(xref.find("0000000010 00000 n\r\n"), 31u); // object 1 at byte 10
    ExpectTrueOffsets(pdf);
}

// With no font loaded no font object is written and every later object moves down by one, leaving
// eight entries with the free one. The media box keeps unrounded sizes because orientation was
// never set.
TEST_F(FileLayoutTest, EmptyFontListNumbersObjectsWithoutFonts) {
    std::string pdf = Write([](PDFClass&) {});
    EXPECT_NE(pdf.find("4 0 obj\r\n<< /Type /Pages"), std::string::npos);
    EXPECT_NE(pdf.find("5 0 obj\r\n<< /ProcSet"), std::string::npos);
    EXPECT_NE(pdf.find("6 0 obj\r\n<< /Type /Page\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("7 0 obj\r\n<<\r\n/Type /Catalog"), std::string::npos);
    EXPECT_NE(pdf.find("/Size 8\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 595.28 841.89]"), std::string::npos);
    ExpectTrueOffsets(pdf);
}

// The second page's content stream and length become objects 4 and 5, pushing the tree to 6; both
// pages share resources 7, and the second page takes the letter size set before PDFNewPage.
TEST_F(FileLayoutTest, TwoPagesOneImageAndPageSizes) {
    fs::path jpeg = MakeJpeg(dir / "a.jpg", 40, 30);
    std::string pdf = Write([](PDFClass&) {},
                            [&](PDFClass& p) {
                                double w = 0, h = 0;
                                p.PDFImage(jpeg.string(), 10, 10, w, h, "");
                                p.PDFEndPage();
                                p.PDFFormatPage(3);
                                p.PDFNewPage();
                            });
    // Page tree 6, resources 7, image 8, pages 9 and 10.
    EXPECT_NE(pdf.find("6 0 obj\r\n<< /Type /Pages\r\n/Kids [\r\n9 0 R\r\n10 0 R\r\n]\r\n/Count 2"), std::string::npos);
    EXPECT_NE(pdf.find("7 0 obj\r\n<< /ProcSet [ /PDF /Text /ImageC]\r\n/XObject << \r\n/ImgJPEG1 8 0 R\r\n"),
              std::string::npos);
    EXPECT_NE(pdf.find("9 0 obj\r\n<< /Type /Page\r\n/Parent 6 0 R\r\n/MediaBox [ 0 0 595.28 841.89]"),
              std::string::npos);
    EXPECT_NE(pdf.find("10 0 obj\r\n<< /Type /Page\r\n/Parent 6 0 R\r\n/MediaBox [ 0 0 612 792]\r\n/Resources 7 0 R\r\n"
                       "/Contents 4 0 R"),
              std::string::npos);
    ExpectTrueOffsets(pdf);
}

// The length object must count every byte of the content stream, its final line end included.
TEST_F(FileLayoutTest, PageContentLengthIncludesTheLastLineEnd) {
    std::string pdf = Write([](PDFClass&) {},
                            [](PDFClass& p) {
                                p.PDFSetLineStyle(0);
                                p.PDFDrawLine(0, 0, 1, 1);
                            });
    std::string content = PageContent(pdf);
    EXPECT_NE(pdf.find("3 0 obj\r\n" + std::to_string(content.size()) + "\r\nendobj"), std::string::npos);
    EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
}

// Without a zoom mode the open action fits the page; 1 fits the width, 2 shows full size, and
// other values are percentages written with two decimals, 150 as 1.50 and 3 as 0.03. The page is
// object 6 because no font is loaded.
TEST_F(FileLayoutTest, OpenActionByZoom) {
    struct Case {
        bool Set;
        int32_t Zoom;
        const char* Ending;
    } cases[] = {{false, 0, "/Fit]"},
                 {true, 1, "/FitH null]"},
                 {true, 2, "/XYZ null null 1]"},
                 {true, 150, "/XYZ null null 1.50]"},
                 {true, 3, "/XYZ null null 0.03]"}};
    for (const Case& c : cases) {
        std::string pdf = Write([&](PDFClass& p) {
            if (c.Set) p.PDFSetZoomMode(c.Zoom);
        });
        EXPECT_NE(pdf.find(std::string("/OpenAction [6 0 R ") + c.Ending + "\r\n"), std::string::npos) << c.Zoom;
    }
}

// Layout 2 writes TwoColumnLeft and 3 writes no PageLayout at all; both page-mode entries may
// appear together. The preference value acts as a set of flags: 12 and 36 each give two different
// preferences, 0 an empty dictionary and 654321 all six. Asking for outlines without a bookmark
// writes no outline entry.
TEST_F(FileLayoutTest, LayoutPageModesAndViewerPreferences) {
    std::string pdf = Write([](PDFClass& p) {
        p.PDFSetLayoutMode(2);
        p.PDFUseThumbs(true);
        p.PDFUseOutlines(true);
        p.PDFSetViewerPreferences(12);
    });
    EXPECT_NE(pdf.find("/PageLayout /TwoColumnLeft\r\n/PageMode /UseThumbs\r\n/PageMode /UseOutlines\r\n"
                       "/ViewerPreferences<<\r\n/HideMenubar true\r\n/HideToolbar true\r\n>>\r\n>>\r\nendobj"),
              std::string::npos);
    EXPECT_EQ(pdf.find("/Outlines"), std::string::npos); // no bookmark recorded

    pdf = Write([](PDFClass& p) {
        p.PDFSetLayoutMode(3);
        p.PDFSetViewerPreferences(36);
    });
    EXPECT_EQ(pdf.find("/PageLayout"), std::string::npos);
    EXPECT_NE(pdf.find("/ViewerPreferences<<\r\n/HideWindowUI true\r\n/DisplayDocTitle true\r\n>>"), std::string::npos);

    pdf = Write([](PDFClass& p) { p.PDFSetViewerPreferences(0); });
    EXPECT_NE(pdf.find("/ViewerPreferences<<\r\n>>\r\n"), std::string::npos);
    pdf = Write([](PDFClass& p) { p.PDFSetViewerPreferences(654321); });
    EXPECT_NE(pdf.find("<<\r\n/HideMenubar true\r\n/HideToolbar true\r\n/HideWindowUI true\r\n/DisplayDocTitle true\r\n"
                       "/CenterWindow true\r\n/FitWindow true\r\n>>"),
              std::string::npos);
}

// Parentheses and backslashes get a backslash before them, and UTF-8 text is converted to a
// single-byte code page, so the two bytes of é become the one byte E9.
TEST_F(FileLayoutTest, InformationTextsAreEscapedAndInTheOutputCodePage) {
    std::string pdf = Write([](PDFClass& p) {
        p.PDFTitle("a(b");
        p.PDFAuthor("back\\slash)");
        p.PDFSubject("caf\xC3\xA9");
        p.PDFKeywords("k");
        p.PDFCreator("c");
        p.PDFProducer("p");
    });
    EXPECT_NE(pdf.find("/Producer (p)\r\n/Author (back\\\\slash\\))\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Creator (c)\r\n/Keywords (k)\r\n/Subject (caf\xE9)\r\n/Title (a\\(b)\r\n"), std::string::npos);
}

// PDFNbPage reads 1 while pages are being made and only reports the real count, 3, after
// PDFEndDoc; PDFPageNumber follows each new page.
TEST_F(FileLayoutTest, PageCountQueriesFollowTheDocument) {
    PDFClass pdf(services.Make());
    pdf.PDFFileName(out.string());
    EXPECT_EQ(pdf.PDFNbPage(), -1);
    pdf.PDFBeginDoc();
    EXPECT_EQ(pdf.PDFNbPage(), 1);
    EXPECT_EQ(pdf.PDFPageNumber(), 1);
    pdf.PDFEndPage();
    pdf.PDFNewPage();
    pdf.PDFEndPage();
    pdf.PDFNewPage();
    pdf.PDFEndPage();
    EXPECT_EQ(pdf.PDFNbPage(), 1);
    EXPECT_EQ(pdf.PDFPageNumber(), 3);
    pdf.PDFEndDoc();
    EXPECT_EQ(pdf.PDFNbPage(), 3);
    ExpectTrueOffsets(fixtures::ReadText(out));
}

// Two PDFNewPage calls without PDFEndPage are not refused at the call; the error surfaces at
// PDFEndDoc as SubscriptOutOfRange, and no file is created.
TEST_F(FileLayoutTest, PageBegunWithoutEndingThePreviousOneFailsAtTheEnd) {
    PDFClass pdf(services.Make());
    pdf.PDFFileName(out.string());
    pdf.PDFBeginDoc();
    pdf.PDFNewPage();
    pdf.PDFNewPage();
    try {
        pdf.PDFEndDoc();
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::SubscriptOutOfRange);
    }
    EXPECT_FALSE(fs::exists(out));
}

// With confirmation and viewing on, ending the document shows exactly one message through the
// injected services and asks them to open the written file.
TEST_F(FileLayoutTest, ConfirmationAndViewerThroughThePlatform) {
    Write([](PDFClass& p) {
        p.PDFConfirm(true);
        p.PDFView(true);
    });
    ASSERT_EQ(services.Messages.size(), 1u);
    EXPECT_EQ(services.Messages[0].Text, "PDF file generated.");
    EXPECT_EQ(services.Messages[0].Title, "Generated PDF file - Velmarind Quillex 1.0");
    EXPECT_EQ(services.Opened, std::vector<std::string>{out.string()});
}
