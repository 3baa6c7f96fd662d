// Documents written by the writer, checked by real PDF tools.
#include "pdf/PDFClass.h"

#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

using namespace pdftest;

namespace {

// Describes one page of the full document: its format and orientation codes and the size line
// pdfinfo should print for it. Size is left empty where only text and links are checked.
struct PageSpec {
    int32_t Format;
    int32_t Orientation;
    const char* Size; // as pdfinfo prints it
};

} // namespace

// Builds one multi-page document with every kind of content and hands it to external PDF tools.
// The tools must read it without complaint and report the sizes, images, text, links and bookmarks
// that were written.
class RealToolsTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    RecordingServices services;
    fs::path out = dir / "full.pdf";
    std::vector<fs::path> jpegs;

    // Every page format, and on each page text, shapes, a cell, an image
    // with a link and bookmarks.
    void WriteFullDocument(const std::vector<PageSpec>& pages) {
        // The four source images are 160, 168, 176 and 184 pixels wide, so the image list below
        // can tell the RGB, gray and CMYK ones apart by width alone.
        const char* kinds[] = {"", "-colorspace Gray", "-colorspace CMYK", "-interlace JPEG"};
        for (int i = 0; i < 4; ++i)
            jpegs.push_back(MakeJpeg(dir / ("img" + std::to_string(i) + ".jpg"), 160 + 8 * i, 120, kinds[i]));
        PDFClass pdf(services.Make());
        // The title and author hold a parenthesis and a backslash, which must be escaped in the
        // file. pdfinfo must still print them unescaped.
        pdf.PDFTitle("Full (test) document");
        pdf.PDFAuthor("Author \\ one");
        pdf.PDFSubject("Subject");
        pdf.PDFKeywords("k1 k2");
        pdf.PDFCreator("Quillex");
        pdf.PDFProducer("Producer");
        pdf.PDFFileName(out.string());
        // Without metric files, text in a named font fails, as the text tests show.
        pdf.PDFLoadAfm(QUILLEX_FONTS_DIR);
        pdf.PDFSetViewerPreferences(123456);
        pdf.PDFSetLayoutMode(1);
        pdf.PDFFormatPage(0);
        pdf.PDFOrientation(0);
        pdf.PDFSetUnit(0);
        pdf.PDFSetZoomMode(150);
        pdf.PDFUseOutlines(true);
        pdf.PDFView(false);
        pdf.PDFBeginDoc();
        for (size_t p = 0; p < pages.size(); ++p) {
            // Format and orientation are set before the bookmarks, so PDFGetPageHeight() / 2 is
            // half of this page's height.
            pdf.PDFFormatPage(pages[p].Format);
            pdf.PDFOrientation(pages[p].Orientation);
            std::string title = "Page " + std::to_string(p + 1) + " (" + std::to_string(pages[p].Format) + ")";
            pdf.PDFSetBookmark(title, 0, 0);
            pdf.PDFSetBookmark(title, 1, pdf.PDFGetPageHeight() / 2);
            pdf.PDFSetFont(static_cast<int32_t>(p % 5), 12, static_cast<int32_t>(p % 4));
            pdf.PDFSetTextColor(0.0);
            // Text is written only with font codes 0 to 2. The text tests show that code 3 with
            // style 2 fails for want of a metric file.
            if (p % 5 < 3) pdf.PDFTextOut("Text \xC3\xA9 (p" + std::to_string(p + 1) + ")", 20, 30);
            pdf.PDFSetFont(0, 10, 0);
            pdf.PDFSetLineStyle(static_cast<int32_t>(p % 4));
            pdf.PDFSetDrawMode(static_cast<int32_t>(p % 3));
            pdf.PDFSetDrawColor(std::string("#3366CC"));
            // Only odd page indexes give the rectangle a link, which puts the /r link on the
            // second page.
            pdf.PDFDrawRectangle(20, 50, 80, 30, p % 2 ? "http://example.com/r" : "");
            pdf.PDFDrawEllipse(120, 50, 60, 30, "");
            pdf.PDFDrawPolygon({20, 100, 60, 140, 20, 140});
            pdf.PDFDrawLine(70, 100, 110, 140);
            pdf.PDFDrawLineHor(20, 150, 100);
            pdf.PDFDrawLineVer(20, 150, 20);
            pdf.PDFSetTextColor(0.0);
            pdf.PDFSetBorder(1);
            pdf.PDFSetFill(p % 2 == 1);
            pdf.PDFSetAlignement(static_cast<int32_t>(p % 4));
            pdf.PDFCell("A cell with some words to break", 20, 180, 90, 14);
            double w = 0, h = 0;
            // Images cycle through the four JPEGs, so pages 1 to 4 carry images 0 to 3 in order.
            // Each image's link ends in its page index.
            pdf.PDFImage(jpegs[p % jpegs.size()].string(), 20, 250, w, h, "http://example.com/" + std::to_string(p));
            pdf.PDFSetFont(0, 15, 2);
            pdf.PDFEndPage();
            // A new page is opened only between pages, so the last PDFEndPage is followed directly
            // by PDFEndDoc.
            if (p + 1 < pages.size()) pdf.PDFNewPage();
        }
        pdf.PDFEndDoc();
    }
};

TEST_F(RealToolsTest, EveryPageSizeAndEveryKindOfContent) {
    // The seventeen pages use every format code from 0 to 17 except 5. Format 2 in orientation 1
    // comes out wider than it is high.
    std::vector<PageSpec> pages = {{0, 0, "595 x 842"},    {1, 0, "842 x 1191"},   {2, 1, "595 x 421"},
                                   {3, 0, "612 x 792"},    {4, 0, "612 x 1008"},   {6, 0, "1191 x 1684"},
                                   {7, 0, "1684 x 2384"},  {8, 0, "297 x 420"},    {9, 0, "210 x 297"},
                                   {10, 0, "2384 x 3370"}, {11, 0, "148 x 210"},   {12, 0, "2920 x 4127"},
                                   {13, 0, "2064 x 2920"}, {14, 0, "1460 x 2064"}, {15, 0, "1032 x 1460"},
                                   {16, 0, "729 x 1032"},  {17, 0, "595 x 935"}};
    WriteFullDocument(pages);

    // qpdf's structural check must exit with 0 and print no warning.
    fixtures::CommandResult check = fixtures::RunTool("qpdf --check '" + out.string() + "'");
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;

    fixtures::CommandResult info = fixtures::RunTool("pdfinfo -f 1 -l 99 '" + out.string() + "'");
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // Matches one pdfinfo line: the field name at a line start, a colon, spaces, the value as a
    // regular expression, and an optional UTC suffix. Because the value is a regex, the
    // parentheses and backslash in the expected title and author are escaped once more.
    auto field = [&](const std::string& name, const std::string& value) {
        return std::regex_search(info.out, std::regex("(^|\n)" + name + ": +" + value + "( UTC)?\n"));
    };
    EXPECT_TRUE(field("Pages", "17")) << info.out;
    EXPECT_TRUE(field("Title", "Full \\(test\\) document"));
    EXPECT_TRUE(field("Author", "Author \\\\ one"));
    EXPECT_TRUE(field("Keywords", "k1 k2"));
    EXPECT_TRUE(field("CreationDate", "Tue Mar  5 07:08:09 2024"));
    // Each page line must give the size in points. Anything after pts, such as a paper name, is
    // accepted.
    for (size_t p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(field("Page +" + std::to_string(p + 1) + " size", std::string(pages[p].Size) + " pts.*"))
            << "page " << p + 1 << " " << pages[p].Size;

    fixtures::CommandResult list = fixtures::RunTool("pdfimages -list '" + out.string() + "'");
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // There is one JPEG per page, 17 in all. The three rows below match the first three images by
    // width, colour space and component count.
    EXPECT_EQ(CountOccurrences(list.out, " jpeg "), 17) << list.out;
    EXPECT_NE(list.out.find("  160   120  rgb     3   8  jpeg"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("  168   120  gray    1   8  jpeg"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("  176   120  cmyk    4   8  jpeg"), std::string::npos) << list.out;

    fs::create_directory(dir / "extracted");
    // -j writes the images as JPEG files, so pages 1 to 4 give x-000.jpg to x-003.jpg. These must
    // equal the source files byte for byte, which shows the JPEG data is embedded unchanged.
    fixtures::CommandResult extract =
        fixtures::RunTool("pdfimages -j -f 1 -l 4 '" + out.string() + "' '" + (dir / "extracted" / "x").string() + "'");
    ASSERT_EQ(extract.exitCode, 0) << extract.err;
    for (int i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "x-%03d.jpg", i);
        ASSERT_TRUE(fs::exists(dir / "extracted" / name)) << name;
        EXPECT_EQ(fixtures::ReadText(dir / "extracted" / name), fixtures::ReadText(jpegs[i])) << name;
    }

    // Rendering at 20 dpi must succeed with empty stderr and give one PNG per page. The count
    // takes the names in the temporary directory that start with page-.
    fixtures::CommandResult render =
        fixtures::RunTool("pdftoppm -r 20 -png '" + out.string() + "' '" + (dir / "page").string() + "'");
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_EQ(render.err, "");
    int rendered = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        rendered += entry.path().filename().string().rfind("page-", 0) == 0;
    EXPECT_EQ(rendered, 17);

    fixtures::CommandResult json = fixtures::RunTool("qpdf --json --json-key=outlines '" + out.string() + "'");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"title\": \"Page 1 (0)\""), std::string::npos) << json.out.substr(0, 2000);
    // Two bookmarks per page, each titled with the page number and the format code, make 34
    // titles. The last is Page 17 with format 17.
    EXPECT_EQ(CountOccurrences(json.out, "\"title\": \"Page "), 34);
    EXPECT_NE(json.out.find("\"title\": \"Page 17 (17)\""), std::string::npos);
}

TEST_F(RealToolsTest, TextAndLinksAreWhereTheyWereWritten) {
    // Two pages are enough. Page 1 has text in font 0, and page 2 (index 1) carries the rectangle
    // link and an image link ending in 1.
    WriteFullDocument({{0, 0, ""}, {3, 1, ""}});
    fixtures::CommandResult text = fixtures::RunTool("pdftotext -f 1 -l 1 '" + out.string() + "' -");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Text \xC3\xA9 (p1)"), std::string::npos) << text.out;
    fixtures::CommandResult json = fixtures::RunTool("qpdf --json '" + out.string() + "'");
    EXPECT_NE(json.out.find("http://example.com/1"), std::string::npos);
    EXPECT_NE(json.out.find("http://example.com/r"), std::string::npos);
}

// A CMYK JPEG with an Adobe marker, stored inverted as its writers do, shows
// its colours. Poppler turns CMYK into RGB by its own uncalibrated table and
// ImageMagick by the plain formula; the two differ by up to a dozen levels
// in the darker colours, while a negative would be off by most of the range.
TEST(AdobeCmykJpeg, RendersInTheColoursImageMagickDecodes) {
    fixtures::TempDir dir;
    const fs::path stamp = dir / "stamp.jpg";
    // Draws a white strip with three coloured 40-pixel patches and saves it as a CMYK JPEG. The
    // test then requires the Adobe marker to be present in the file.
    fixtures::CommandResult made = fixtures::RunTool(
        "convert -size 160x40 xc:white -fill '#E0C0A0' -draw 'rectangle 40,0 79,39' -fill '#C04020' "
        "-draw 'rectangle 80,0 119,39' -fill '#203060' -draw 'rectangle 120,0 159,39' -colorspace CMYK -quality 95 '" +
        stamp.string() + "'");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_NE(fixtures::ReadText(stamp).find("Adobe"), std::string::npos);

    RecordingServices services;
    PDFClass pdf(services.Make());
    const fs::path out = dir / "stamp.pdf";
    PrepareWriter(pdf, out);
    // A 160 by 40 page holds the image at full size. Rendering at 72 dpi makes one pixel per
    // point, so the PNG is also 160 by 40.
    pdf.PDFFormatPage(std::vector<double>{160, 40});
    pdf.PDFBeginDoc();
    double w = 160, h = 40;
    pdf.PDFImage(stamp.string(), 0, 0, w, h, "");
    pdf.PDFEndPage();
    pdf.PDFEndDoc();
    fixtures::CommandResult render =
        fixtures::RunTool("pdftoppm -r 72 -singlefile -png '" + out.string() + "' '" + (dir / "page").string() + "'");
    ASSERT_EQ(render.exitCode, 0) << render.err;

    const fixtures::Decoded shown = fixtures::DecodeWithImageMagick((dir / "page.png").string());
    // The source JPEG, decoded by ImageMagick, is the reference for the colours the renderer
    // produced.
    const fixtures::Decoded expected = fixtures::DecodeWithImageMagick(stamp.string());
    ASSERT_EQ(shown.width, 160);
    ASSERT_EQ(shown.height, 40);
    ASSERT_EQ(expected.width, 160);
    // 16 levels leaves room for the dozen-level gap between the two CMYK conversions, while a
    // negative image would still fail.
    constexpr int kTolerance = 16;
    // Row 20 is sampled at x 20, 60, 100 and 140: the white margin and the middle of each patch.
    // (20 * 160 + x) * 4 is that pixel's RGBA offset; for example, x 60 gives 3260 * 4 = 13040.
    // Only the three colour channels are compared.
    for (int x : {20, 60, 100, 140}) {
        const size_t at = (size_t(20) * 160 + size_t(x)) * 4;
        for (size_t channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(shown.rgba[at + channel], expected.rgba[at + channel], kTolerance)
                << "patch at " << x << ", channel " << channel;
    }
}
