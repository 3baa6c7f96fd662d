/*
 * Exercises PDFClass's document-wide settings: the defaults a new object starts with, unit and
 * page-format codes, orientation, layout mode, margins, the font list built from a folder of
 * metric files, and how the output file comes into being. Each test builds its own PDFClass, so no
 * state passes between tests except through files in a temporary folder. Output tests follow the
 * order the writer needs: PDFFileName, then PDFBeginDoc, then PDFEndDoc, and the target only
 * changes once the document is complete. Two tests inject RecordingServices to watch the close
 * request and pause made when a target can't be created.
 */
#include "pdf/PDFClass.h"

#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace pdftest;

// A fresh object has a page of 595.28 by 841.89 points, unit cm and a page count of -1 because no
// document has begun; the count only becomes real after PDFEndDoc, as the file-layout tests show.
TEST(DocumentSettingsTest, CreationDefaults) {
    PDFClass pdf;
    EXPECT_EQ(pdf.PDFGetPageWidth(), 595.28);
    EXPECT_EQ(pdf.PDFGetPageHeight(), 841.89);
    EXPECT_EQ(pdf.PDFGetUnit(), "cm");
    EXPECT_EQ(pdf.PDFGetLeftMargin(), 1);
    EXPECT_EQ(pdf.PDFGetCellMargin(), 3);
    EXPECT_EQ(pdf.PDFPageNumber(), 0);
    EXPECT_EQ(pdf.PDFNbPage(), -1);
    EXPECT_EQ(pdf.PDFGetZoomMode(), 0);
    EXPECT_EQ(pdf.PDFGetAlignement(), "Left");
}

// Codes 0 and 1 pick pt and mm; any other code, such as 7, falls back to cm, the creation default.
TEST(DocumentSettingsTest, Units) {
    PDFClass pdf;
    pdf.PDFSetUnit(0);
    EXPECT_EQ(pdf.PDFGetUnit(), "pt");
    pdf.PDFSetUnit(1);
    EXPECT_EQ(pdf.PDFGetUnit(), "mm");
    pdf.PDFSetUnit(7);
    EXPECT_EQ(pdf.PDFGetUnit(), "cm");
}

// Codes 0 to 17 each map to a fixed width and height in points, and an unknown code such as 99 or
// -1 gives the same size as code 0. A fresh object per case keeps one format from leaking into the
// next.
TEST(DocumentSettingsTest, PageFormats) {
    struct Case {
        int32_t Code;
        double Width, Height;
    } cases[] = {{0, 595.28, 841.89},   {1, 841.89, 1190.55},  {2, 420.94, 595.28},    {3, 612, 792},
                 {4, 612, 1008},        {5, 595.28, 841.89},   {6, 1190.55, 1684},     {7, 1684, 2384},
                 {8, 297.36, 419.76},   {9, 209.52, 297.36},   {10, 2384, 3370.4},     {11, 147.6, 209.52},
                 {12, 2919.6, 4127.04}, {13, 2063.52, 2919.6}, {14, 1460.16, 2063.52}, {15, 1031.76, 1460.16},
                 {16, 728.64, 1031.76}, {17, 595.44, 935.28},  {99, 595.28, 841.89},   {-1, 595.28, 841.89}};
    for (const Case& c : cases) {
        PDFClass pdf;
        pdf.PDFFormatPage(c.Code);
        EXPECT_EQ(pdf.PDFGetPageWidth(), c.Width) << c.Code;
        EXPECT_EQ(pdf.PDFGetPageHeight(), c.Height) << c.Code;
    }
    PDFClass pdf;
    pdf.PDFFormatPage(std::vector<double>{100.5, 200});
    EXPECT_EQ(pdf.PDFGetPageWidth(), 100.5);
    EXPECT_EQ(pdf.PDFGetPageHeight(), 200);
    // A vector of any other length than two falls back to the default size: after the 100.5 width
    // above, the three-element vector gives 595.28 again.
    pdf.PDFFormatPage(std::vector<double>{1, 2, 3});
    EXPECT_EQ(pdf.PDFGetPageWidth(), 595.28);
}

TEST(DocumentSettingsTest, OrientationRoundsAndSwapsOnEveryCall) {
    PDFClass pdf;
    pdf.PDFFormatPage(0);
    pdf.PDFOrientation(1);
    EXPECT_EQ(pdf.PDFGetPageWidth(), 842);
    EXPECT_EQ(pdf.PDFGetPageHeight(), 595);
    pdf.PDFOrientation(1);
    EXPECT_EQ(pdf.PDFGetPageWidth(), 595);
    EXPECT_EQ(pdf.PDFGetPageHeight(), 842);
    pdf.PDFOrientation(0);
    EXPECT_EQ(pdf.PDFGetPageWidth(), 595);
    EXPECT_EQ(pdf.PDFGetPageHeight(), 842);
    pdf.PDFPageWidth(40000);
    EXPECT_THROW(pdf.PDFOrientation(0), PDFError);
    EXPECT_EQ(pdf.PDFGetPageWidth(), 40000); // unchanged after the overflow
}

// Letter size turned landscape (612 by 792 swapped) stays in force after PDFEndPage because the
// ended page's size is copied to the next page's slot, so the getters report 792 by 612. PDFInit
// restores the defaults and the first slot, yet ending the page again still hands the legal size
// 612 by 1008 on.
TEST(DocumentSettingsTest, EndingAPageHandsItsSizeToTheNextSlot) {
    PDFClass pdf;
    pdf.PDFFormatPage(3);
    pdf.PDFOrientation(1);
    pdf.PDFEndPage();
    EXPECT_EQ(pdf.PDFGetPageWidth(), 792);
    EXPECT_EQ(pdf.PDFGetPageHeight(), 612);
    // Creation defaults run again start over at the first slot; the slot
    // after it still takes the size of the page just ended.
    pdf.PDFInit();
    pdf.PDFFormatPage(4);
    pdf.PDFEndPage();
    EXPECT_EQ(pdf.PDFGetPageWidth(), 612);
    EXPECT_EQ(pdf.PDFGetPageHeight(), 1008);
}

// Layout modes outside the accepted range, 5 and -1, reset to 0, while 3 is kept. Negative right
// and bottom margins in PDFSetMargins copy the left and top values. Margins are stored as whole
// numbers rounded half to even: 2.5 gives 2 and 3.5 gives 4. A cell margin too large to store
// throws and the old 3 remains.
TEST(DocumentSettingsTest, LayoutAndMargins) {
    PDFClass pdf;
    pdf.PDFSetLayoutMode(5);
    EXPECT_EQ(pdf.PDFGetLayoutMode(), 0);
    pdf.PDFSetLayoutMode(-1);
    EXPECT_EQ(pdf.PDFGetLayoutMode(), 0);
    pdf.PDFSetLayoutMode(3);
    EXPECT_EQ(pdf.PDFGetLayoutMode(), 3);
    pdf.PDFSetMargins(2, 3, -1, -1);
    EXPECT_EQ(pdf.PDFGetLeftMargin(), 2);
    EXPECT_EQ(pdf.PDFGetTopMargin(), 3);
    EXPECT_EQ(pdf.PDFGetRightMargin(), 2);
    EXPECT_EQ(pdf.PDFGetBottomMargin(), 3);
    pdf.PDFSetLeftMargin(2.5);
    EXPECT_EQ(pdf.PDFGetLeftMargin(), 2);
    pdf.PDFSetLeftMargin(3.5);
    EXPECT_EQ(pdf.PDFGetLeftMargin(), 4);
    EXPECT_THROW(pdf.PDFSetCellMargin(40000), PDFError);
    EXPECT_EQ(pdf.PDFGetCellMargin(), 3);
}

// PDFLoadAfm takes each file whose extension is afm, in any letter case, as a font named by the
// file's stem, and skips other files and folders. Here the fonts are numbered alphabetically,
// Courier as F1 and Helvetica as F2, and no third font object appears. A folder without metric
// files leaves the list as it was, while a missing folder throws.
TEST(DocumentSettingsTest, FontListFromAfmFileNames) {
    fixtures::TempDir dir;
    fixtures::WriteText(dir / "Helvetica.afm", "");
    fixtures::WriteText(dir / "Courier.AFM", "");
    fixtures::WriteText(dir / "notes.txt", "");
    fs::create_directory(dir / "x.afm"); // a folder, however named, is no font
    fixtures::WriteText(dir / "x.afm" / "readme.txt", "");
    PDFClass pdf;
    pdf.PDFLoadAfm((dir / "x.afm").string()); // no metric file inside: nothing changes
    pdf.PDFLoadAfm(dir.path().string());
    pdf.PDFSetUnit(0);
    pdf.PDFFileName((dir / "fonts.pdf").string());
    pdf.PDFBeginDoc();
    pdf.PDFEndDoc();
    std::string file = fixtures::ReadText(dir / "fonts.pdf");
    EXPECT_NE(file.find("/Name /F1\r\n/BaseFont /Courier\r\n"), std::string::npos);
    EXPECT_NE(file.find("/Name /F2\r\n/BaseFont /Helvetica\r\n"), std::string::npos);
    EXPECT_EQ(file.find("/Name /F3"), std::string::npos);
    EXPECT_THROW(pdf.PDFLoadAfm((dir / "missing").string()), PDFError);
}

// The target is only replaced at PDFEndDoc, through a temporary file beside it, so the folder
// always ends with one entry. A writer destroyed after PDFBeginDoc without PDFEndDoc leaves the
// old contents and removes its temporary.
TEST(DocumentSettingsTest, FileNameCreatesNothingUntilTheDocumentIsComplete) {
    fixtures::TempDir dir;
    fs::path target = dir / "out.pdf";
    fixtures::WriteText(target, "old document");
    {
        PDFClass pdf;
        pdf.PDFFileName(target.string());
        EXPECT_EQ(pdf.PDFGetFileName(), target.string());
        pdf.PDFBeginDoc();
        // Abandoned before its end: the old file stays, no temporary is left.
    }
    EXPECT_EQ(fixtures::ReadText(target), "old document");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    PDFClass pdf;
    pdf.PDFFileName(target.string());
    pdf.PDFBeginDoc();
    pdf.PDFEndDoc();
    EXPECT_EQ(fixtures::ReadText(target).substr(0, 10), "%PDF-1.3\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Each name is exactly 255 bytes, the usual limit for one path component: 251 letters plus .pdf,
// or 83 three-byte characters (249 bytes) plus xy.pdf. Writing succeeds only if the temporary
// file's name fits within the same room.
TEST(DocumentSettingsTest, TheLongestNamesAFolderTakesAreWritten) {
    // The temporary beside the target must not need more of the name's room
    // than the target itself: 255 bytes, in one-byte and in three-byte characters.
    std::string cjk;
    for (int n = 0; n < 83; ++n) cjk += "\xE5\x86\x99"; // 写
    for (const std::string& name : {std::string(251, 'L') + ".pdf", cjk + "xy.pdf"}) {
        ASSERT_EQ(name.size(), 255u);
        fixtures::TempDir dir;
        const fs::path target = dir / name;
        PDFClass pdf;
        pdf.PDFFileName(target.string());
        pdf.PDFBeginDoc();
        pdf.PDFEndDoc();
        EXPECT_EQ(fixtures::ReadText(target).substr(0, 10), "%PDF-1.3\r\n") << name.size();
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// An empty file name is accepted when set and refused only when PDFBeginDoc first writes, with
// error NoOutputFile; a path into a folder that does not exist also throws there.
TEST(DocumentSettingsTest, WriterWithoutFileFailsAtItsFirstWrite) {
    PDFClass pdf;
    pdf.PDFFileName("");
    try {
        pdf.PDFBeginDoc();
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::NoOutputFile);
    }
    PDFClass unwritable;
    unwritable.PDFFileName("/nonexistent-folder/out.pdf");
    EXPECT_THROW(unwritable.PDFBeginDoc(), PDFError);
}

// RecordingServices records requests instead of acting on any window. When the target can't be
// created, PDFFileName asks the reader window titled with the file name to close, pauses once
// (recorded as 17), tries once more and then throws PermissionDenied.
TEST(DocumentSettingsTest, RefusedFileAsksTheReaderWindowToCloseAndRetriesOnce) {
    // The kernel's attribute folder refuses new files even to the superuser.
    RecordingServices stubborn;
    PDFClass pdf(stubborn.Make());
    try {
        pdf.PDFFileName("/sys/b.pdf");
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::PermissionDenied);
    }
    EXPECT_EQ(stubborn.CloseRequests, std::vector<std::string>{"Adobe Reader - [b.pdf]"});
    EXPECT_EQ(stubborn.Sleeps, std::vector<int>{17});
}

// The close-request handler gives write permission back to the folder, as closing a viewer that
// held the file would, so the single retry succeeds and the document is written. The superuser
// ignores the read-only folder and would never reach the request, hence the skip.
TEST(DocumentSettingsTest, FileIsCreatedWhenTheReaderWindowLetsGo) {
    if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    fixtures::TempDir dir;
    fs::path locked = dir / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    RecordingServices services;
    services.OnCloseRequest = [&](const std::string&) {
        fs::permissions(locked, fs::perms::owner_all);
        return true;
    };
    PDFClass pdf(services.Make());
    pdf.PDFFileName((locked / "b.pdf").string());
    EXPECT_EQ(services.CloseRequests, std::vector<std::string>{"Adobe Reader - [b.pdf]"});
    pdf.PDFBeginDoc();
    pdf.PDFEndDoc();
    EXPECT_TRUE(fs::exists(locked / "b.pdf"));
}
