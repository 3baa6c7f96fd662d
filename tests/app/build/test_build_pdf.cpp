// The builds against the real writer: the written files checked with the
// PDF tools.
#include "app/build/PdfBuilds.h"
#include "platform/services/services.h"
#include "tests/support/FakeBuildWindow.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace fs = std::filesystem;
using fixtures::Quote;
using fixtures::RunTool;

namespace {

class RealPdfBuild : public ::testing::Test {
protected:
    void SetUp() override {
        window.settings.workFolder = dir.file("work");
        fs::create_directories(window.settings.workFolder);
        window.settings.documents = dir.path().string();
        fs::create_directories(dir.path() / "Velmarind Brevant" / "Projects");
        const std::pair<int, int> sizes[] = {{640, 480}, {300, 500}, {200, 200}};
        const char* names[] = {"one.jpg", "two.jpg", "three.jpg"};
        for (int n = 0; n < 3; ++n) {
            pdftest::MakeJpeg(fs::path(window.settings.workFolder) / names[n], sizes[n].first, sizes[n].second);
            window.settings.entries.push_back(names[n]);
            window.pictures[names[n]] = sizes[n];
        }
    }

    // The stamp in the top left corner of every page: the third picture at 50 x 50.
    void StampWithTheThirdPicture() {
        window.settings.stampOn = true;
        window.settings.stampPosition = 0;
        // The stamp is read from the work copy of three.jpg, so its embedded bytes must equal that
        // file; the byte comparison below depends on this.
        window.settings.stampPath = (fs::path(window.settings.workFolder) / "three.jpg").string();
        window.settings.stampSize = {50, 50};
    }

    // Runs a command line and returns its standard output for searching. A non-zero exit is
    // recorded as a failure, with the command and its standard error, but the test goes on with
    // whatever output there was.
    std::string Tool(const std::string& command) {
        fixtures::CommandResult result = RunTool(command);
        EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.err;
        return result.out;
    }

    fixtures::TempDir dir;
    fixtures::FakeServices services;
    fixtures::FakeBuildWindow window;
    // Built from the window alone, without the recording-writer factory that RecordedBuild passes,
    // so these builds write real files to disk.
    PdfBuilds builds{window};
};

// With imagesAPage 1 a page holds two pictures, so the three entries give two pages: one and two
// on the first, three on the second.
TEST_F(RealPdfBuild, TheSingleDocumentHoldsEveryWorkCopyUnchangedWithItsTexts) {
    const std::string out = dir.file("album.pdf");
    window.settings.outputfn = out;
    window.settings.imagesAPage = 1;
    window.settings.title = "Album";
    window.settings.author = "Ann";
    StampWithTheThirdPicture();

    builds.lblADVANCE_Click(window.settings);

    ASSERT_TRUE(fs::exists(out));
    Tool("qpdf --check " + Quote(out));
    const std::string info = Tool("pdfinfo " + Quote(out));
    // pdfinfo pads each field name to a fixed column, so every search includes those exact spaces.
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Album"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Ann"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Velmarind Quillex 1.0"), std::string::npos) << info;
    // No page size is set here, so the page keeps the settings' default, which pdfinfo reports as
    // 595 x 842 points (A4).
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;

    // Three pictures and a stamp on each page, every one the work copy's own bytes.
    const fs::path extracted = dir.path() / "x";
    fs::create_directories(extracted);
    // pdfimages -j writes JPEG streams out as .jpg files without re-encoding them. The files can
    // therefore match the work copies byte for byte only if the build embedded them unchanged.
    Tool("pdfimages -j " + Quote(out) + " " + Quote((extracted / "img").string()));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(extracted)) {
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    // Two pictures and a stamp on page 1 and one picture and a stamp on page 2 make five files.
    // The order means each page's pictures come before its stamp.
    const std::vector<std::string> expected = {"one.jpg", "two.jpg", "three.jpg", "three.jpg", "three.jpg"};
    ASSERT_EQ(files.size(), expected.size());
    for (size_t n = 0; n < files.size(); ++n) {
        EXPECT_EQ(fixtures::ReadFile(files[n]), fixtures::ReadFile(fs::path(window.settings.workFolder) / expected[n]))
            << n;
    }

    const std::string text = Tool("pdftotext " + Quote(out) + " -");
    EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
    const std::string outlines = Tool("qpdf --json --json-key=outlines " + Quote(out));
    // Each page title is matched twice, which fits the two bookmarks a page that the recorded
    // build shows.
    EXPECT_EQ(pdftest::CountOccurrences(outlines, "\"title\": \"Page 1\""), 2) << outlines;
    EXPECT_EQ(pdftest::CountOccurrences(outlines, "\"title\": \"Page 2\""), 2) << outlines;
}

// imagesAPage 0 puts one picture on each page, so the three set-up entries and the three added
// here make six pages. bookmarkStyle 3 names each bookmark with bookmarkText followed by the page
// number.
TEST_F(RealPdfBuild, SixPagesHoldOneStampAndTheirTitlesInAnyScript) {
    for (int n = 3; n < 6; ++n) {
        const std::string name = "more" + std::to_string(n) + ".jpg";
        // Widths 103 to 105 keep these pictures from sharing the stamp's 200 x 200 size, so the
        // count of that size below sees only three.jpg.
        pdftest::MakeJpeg(fs::path(window.settings.workFolder) / name, 100 + n, 80);
        window.settings.entries.push_back(name);
        window.pictures[name] = {100 + n, 80};
    }
    const std::string out = dir.file("six.pdf");
    const std::string title = "\xD0\x9C\xD0\xBE\xD0\xB9 \xD0\xB0\xD0\xBB\xD1\x8C\xD0\xB1\xD0\xBE\xD0\xBC"; // Мой альбом
    const std::string bookmark = "\xCE\xA6\xCF\x89\xCF\x84\xCE\xBF";                                       // Φωτο
    window.settings.outputfn = out;
    window.settings.imagesAPage = 0;
    window.settings.title = title;
    window.settings.bookmarkStyle = 3;
    window.settings.bookmarkText = bookmark;
    StampWithTheThirdPicture();

    builds.lblADVANCE_Click(window.settings);

    ASSERT_TRUE(fs::exists(out));
    Tool("qpdf --check " + Quote(out));
    // -enc UTF-8 makes pdfinfo print the title in the same encoding as the expected string.
    const std::string info = Tool("pdfinfo -enc UTF-8 " + Quote(out));
    EXPECT_NE(info.find("Pages:           6"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           " + title + "\n"), std::string::npos) << info;
    // The stamp is the third page's picture too: six image objects, and seven placements of the stamp's.
    const std::string objects = Tool("qpdf --json --json-key=qpdf " + Quote(out));
    // one, two, three and more3 to more5 give six image objects. The stamp reuses three.jpg's
    // object instead of adding a seventh.
    EXPECT_EQ(pdftest::CountOccurrences(objects, "\"/Subtype\": \"/Image\""), 6) << objects.substr(0, 2000);
    const std::string images = Tool("pdfimages -list " + Quote(out));
    // Six stamp placements plus three.jpg itself on page 3 make seven rows of 200 x 200. The
    // padding in the pattern matches the width and height columns of pdfimages -list.
    EXPECT_EQ(pdftest::CountOccurrences(images, "  200   200  "), 7) << images;
    const std::string outlines = Tool("qpdf --json --json-key=outlines " + Quote(out));
    for (int page = 1; page <= 6; ++page) {
        const std::string entry = "\"title\": \"" + bookmark + " " + std::to_string(page) + "\"";
        EXPECT_EQ(pdftest::CountOccurrences(outlines, entry), 2) << outlines;
    }
}

// The page-group build writes one file for each group, named after the group's first entry. With
// imagesAPage 1 the groups are {one, two} and {three}, so the files are one.jpg.pdf and
// three.jpg.pdf.
TEST_F(RealPdfBuild, ThePageGroupFolderHoldsOneValidSinglePageFilePerGroup) {
    window.settings.imagesAPage = 1;
    window.settings.title = "Groups";
    builds.Command6(window.settings);
    fs::path projects = dir.path() / "Velmarind Brevant" / "Projects";
    std::vector<fs::path> folders(fs::directory_iterator(projects), fs::directory_iterator{});
    ASSERT_EQ(folders.size(), 1u);
    // The folder name starts with the title and an underscore; a timestamp follows.
    EXPECT_EQ(folders[0].filename().string().rfind("Groups_", 0), 0u);
    for (const char* name : {"one.jpg.pdf", "three.jpg.pdf"}) {
        const std::string file = (folders[0] / name).string();
        ASSERT_TRUE(fs::exists(file)) << name;
        Tool("qpdf --check " + Quote(file));
        EXPECT_NE(Tool("pdfinfo " + Quote(file)).find("Pages:           1"), std::string::npos);
    }
    // No stamp is set here, so the two JPEGs are the group's own two pictures.
    EXPECT_EQ(
        pdftest::CountOccurrences(Tool("pdfimages -list " + Quote((folders[0] / "one.jpg.pdf").string())), "jpeg"), 2);
    EXPECT_TRUE(Tool("pdftotext " + Quote((folders[0] / "one.jpg.pdf").string()) + " -").find("Page") ==
                std::string::npos);
}

TEST_F(RealPdfBuild, ATargetInAMissingFolderIsReportedNotCelebrated) {
    window.settings.outputfn = dir.file("no/such/folder/out.pdf");
    // IDYES is queued so that a build that wrongly reached the open-it prompt would open the file
    // through the shell, and the check on opened paths would catch it.
    services.messageBoxes.answers = {platform::IDYES};
    builds.lblADVANCE_Click(window.settings);
    EXPECT_FALSE(fs::exists(window.settings.outputfn));
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_NE(services.messageBoxes.shown[0].prompt.find(window.settings.outputfn), std::string::npos);
    EXPECT_EQ(services.messageBoxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_TRUE(services.shell.opened.empty());
    EXPECT_NE(window.Status(), "PDF Created Successfully.");
}

// imagesAPage 2 places four pictures on a page. Stretch fills each quarter, so one page carries
// all four colours.
TEST_F(RealPdfBuild, EachPictureStandsInItsQuarterOfThePage) {
    // Four plain colours, stretched over the quarters column by column.
    const char* colours[] = {"red", "lime", "blue", "yellow"};
    // Drops the three set-up entries so the page holds only the four colours.
    window.settings.entries.clear();
    for (const char* colour : colours) {
        std::string name = std::string(colour) + ".jpg";
        ASSERT_TRUE(fixtures::RunCommand("convert -size 64x48 xc:" + std::string(colour) + " -quality 95 " +
                                         Quote((fs::path(window.settings.workFolder) / name).string())));
        window.settings.entries.push_back(name);
        window.pictures[name] = {64, 48};
    }
    window.settings.outputfn = dir.file("quarters.pdf");
    window.settings.imagesAPage = 2;
    window.settings.placement = build::Placement::Stretch;
    // Without page numbers, no text can cover the sampled pixels.
    window.settings.addPageNumber = false;
    builds.lblADVANCE_Click(window.settings);

    // 595 x 842 points at 72 dpi: sample the middle of every quarter.
    const std::string ppm = dir.file("page");
    // -singlefile renders only the first page and names it page.png, with no page-number suffix.
    Tool("pdftoppm -r 72 -png -singlefile " + Quote(window.settings.outputfn) + " " + Quote(ppm));
    fixtures::Decoded page = fixtures::DecodeWithImageMagick(ppm + ".png");
    ASSERT_EQ(page.width, 595);
    ASSERT_EQ(page.height, 842);
    auto pixel = [&](int x, int y) {
        // Pixels are RGBA and stored row by row, four bytes each. The index is widened to size_t
        // before multiplying.
        const uint8_t* p =
            &page.rgba[(static_cast<size_t>(y) * static_cast<size_t>(page.width) + static_cast<size_t>(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> expected[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    // 595 / 4 is about 149 and 3 x 595 / 4 about 446; 842 / 4 is about 210 and 3 x 842 / 4 about
    // 631. Column by column this gives red top left, lime bottom left, blue top right and yellow
    // bottom right.
    const std::pair<int, int> middles[] = {{149, 210}, {149, 631}, {446, 210}, {446, 631}};
    for (int n = 0; n < 4; ++n) {
        auto found = pixel(middles[n].first, middles[n].second);
        for (int c = 0; c < 3; ++c) {
            // The tolerance of 12 covers the JPEG and rendering error in a plain colour.
            EXPECT_NEAR(found[c], expected[n][c], 12) << colours[n] << " channel " << c;
        }
    }
}

} // namespace
