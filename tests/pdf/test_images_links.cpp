/*
 * Covers placing JPEG pictures and link annotations. SetUp begins a document with a font set, and
 * Finish ends the page and the document and reads the file back, so each test draws only between
 * the two. Refused images never throw: each shows one critical message through RecordingServices
 * and adds nothing to the page, and LastMessage lets tests read it. An image object is stored once
 * per distinct content and named by the page content at every placement, while each link adds an
 * annotation to the current page.
 */
#include "pdf/PDFClass.h"

#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdftest;

class ImagesTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    RecordingServices services;
    PDFClass pdf{services.Make()};
    fs::path out = dir / "images.pdf";

    void SetUp() override {
        PrepareWriter(pdf, out);
        pdf.PDFBeginDoc();
        pdf.PDFSetFont(0, 15, 2);
    }
    std::string Finish() {
        pdf.PDFEndPage();
        pdf.PDFEndDoc();
        return fixtures::ReadText(out);
    }
    // Returns an empty string while no message has been shown.
    std::string LastMessage() const { return services.Messages.empty() ? "" : services.Messages.back().Text; }
};

// Zero width and height take the picture's pixel size at 72 pixels an inch: 720 by 360 pixels in
// millimetres is 254 by 127. One zero side follows the picture's proportions, so 400 by 200 with
// height 50 gives width 100, and width 30 gives height 15.
TEST_F(ImagesTest, SizeFromThePictureAndItsProportions) {
    fs::path wide = MakeJpeg(dir / "wide.jpg", 720, 360);
    pdf.PDFSetUnit(1);
    double w = 0, h = 0;
    pdf.PDFImage(wide.string(), 0, 0, w, h, "");
    EXPECT_NEAR(w, 254, 1e-9);
    EXPECT_NEAR(h, 127, 1e-9);
    fs::path small = MakeJpeg(dir / "small.jpg", 400, 200);
    pdf.PDFSetUnit(0);
    w = 0, h = 50;
    pdf.PDFImage(small.string(), 0, 0, w, h, "");
    EXPECT_EQ(w, 100);
    w = 30, h = 0;
    pdf.PDFImage(small.string(), 20, 20, w, h, "");
    EXPECT_EQ(h, 15);
    w = 120, h = 80;
    pdf.PDFImage(small.string(), 20, 20, w, h, "");
    EXPECT_EQ(pdf.PDFImageWidth(small.string()), 400);
    EXPECT_EQ(pdf.PDFImageHeight(small.string()), 200);
    std::string file = Finish();
    // The small picture placed three times is the second image object each time.
    EXPECT_NE(PageContent(file).find("q\r\n120.00 0 0 80.00 20.00 741.89 cm /ImgJPEG2 Do Q\r\n"), std::string::npos);
    EXPECT_EQ(CountOccurrences(file, "/Subtype /Image"), 2);
    EXPECT_TRUE(services.Messages.empty());
}

// Each bad file brings its own text and title and leaves the width at 0: bytes after the end
// marker, a 249-byte file, a missing file, a path in a folder and an unsupported density unit. A
// name with no extension is refused earlier under a different title. The link passed with each
// call adds no annotation since nothing is placed.
TEST_F(ImagesTest, RefusalsShowTheirMessageAndPlaceNothing) {
    fs::path good = MakeJpeg(dir / "good.jpg", 64, 48);
    std::string bytes = fixtures::ReadText(good);
    fixtures::WriteText(dir / "trailing.jpg", bytes + "x");
    fixtures::WriteText(dir / "short.jpg", bytes.substr(0, 2) + std::string(245, 'a') + "\xFF\xD9"); // 249 bytes
    std::string units = bytes;
    units[13] = 3; // APP0 density units
    fixtures::WriteText(dir / "units.jpg", units);
    fs::create_directories(dir / "folder.d");
    struct Case {
        fs::path File;
        const char* Text;
        const char* Title;
    } cases[] = {
        {dir / "folder.d" / "noextension", "File Image is non JPEG\r\nCannot add image to PDF file.",
         "File Image - Velmarind Quillex 1.0"},
        {dir / "trailing.jpg", "Invalid JPEG marker\r\nCannot add iamge to PDF file.",
         "File Image - Velmarind Quillex 1.0"},
        {dir / "short.jpg", "File Image is non JPEG\r\nCannot add image to PDF file.",
         "File Image - Velmarind Quillex 1.0"},
        {dir / "missing.jpg", "File Image is non JPEG\r\nCannot add image to PDF file.",
         "File Image - Velmarind Quillex 1.0"},
        {dir / "units.jpg", "Invalid image resolution3Valid resolution is: 0, 1, 2.\r\nCannot add image to PDF file.",
         "File Image - Velmarind Quillex 1.0"},
        {"noextension", "File noextension does not have an extension\r\nInvalid filename specified.",
         "Image File - Velmarind Quillex 1.0"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        double w = 0, h = 0;
        pdf.PDFImage(c.File.string(), 0, 0, w, h, "http://x");
        ASSERT_EQ(services.Messages.size(), i + 1) << c.File; // one message per refusal
        EXPECT_EQ(services.Messages.back().Text, c.Text);
        EXPECT_EQ(services.Messages.back().Title, c.Title);
        EXPECT_EQ(services.Messages.back().Icon, PDFMessageIcon::Critical);
        EXPECT_EQ(w, 0);
    }
    // PDFImageWidth reports 0 for a file the probe refuses.
    EXPECT_EQ(pdf.PDFImageWidth((dir / "trailing.jpg").string()), 0);
    std::string file = Finish();
    EXPECT_EQ(PageContent(file), "");
    EXPECT_EQ(file.find("/Annots"), std::string::npos);
}

TEST_F(ImagesTest, NewRefusalsForUnusableFrames) {
    // An arithmetic-coded frame is not recognised: no size before the scan.
    fs::path good = MakeJpeg(dir / "good.jpg", 64, 48);
    std::string bytes = fixtures::ReadText(good);
    size_t frame = bytes.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    std::string arithmetic = bytes;
    // Changing the frame marker's second byte leaves the probe without a frame it reads a size
    // from.
    arithmetic[frame + 1] = '\xC9';
    fixtures::WriteText(dir / "arith.jpg", arithmetic);
    std::string twoComponents = bytes;
    // The byte nine after the frame marker holds the component count, here set to 2.
    twoComponents[frame + 9] = 2;
    fixtures::WriteText(dir / "two.jpg", twoComponents);
    double w = 0, h = 0;
    pdf.PDFImage((dir / "arith.jpg").string(), 0, 0, w, h, "");
    EXPECT_EQ(LastMessage(),
              "Invalid JPEG frame: no image size before the image data\r\nCannot add image to PDF file.");
    pdf.PDFImage((dir / "two.jpg").string(), 0, 0, w, h, "");
    EXPECT_EQ(LastMessage(),
              "Invalid JPEG colour components2Valid components are: 1, 3, 4.\r\nCannot add image to PDF file.");
    EXPECT_EQ(PageContent(Finish()), "");
}

TEST_F(ImagesTest, ImageObjectsHoldTheFileUnchanged) {
    // ImageMagick writes CMYK with an Adobe marker and its values inverted, as
    // other Adobe-marker writers do; the same ink without the marker is plain CMYK.
    fs::path cmyk = MakeJpeg(dir / "cmyk.jpg", 50, 40, "-colorspace CMYK");
    std::string bytes = fixtures::ReadText(cmyk);
    const size_t adobe = bytes.find("\xFF\xEE");
    ASSERT_NE(adobe, std::string::npos);
    ASSERT_EQ(bytes.substr(adobe + 4, 5), "Adobe");
    std::string plainBytes = bytes;
    // Removes the whole segment found above: two marker bytes plus its big-endian length, which
    // covers the length bytes and the payload.
    plainBytes.erase(adobe, 2 + size_t(uint8_t(bytes[adobe + 2])) * 256 + uint8_t(bytes[adobe + 3]));
    fixtures::WriteText(dir / "plain.jpg", plainBytes);
    fs::path progressive = MakeJpeg(dir / "prog.jpg", 30, 20, "-interlace JPEG");
    // The same file placed twice, and a second file with the same bytes, each reuse one image
    // object, giving three objects for five placements.
    for (const fs::path& image : {cmyk, cmyk, progressive, dir / "plain.jpg", progressive}) {
        double w = 0, h = 0;
        pdf.PDFImage(image.string(), 0, 0, w, h, "");
    }
    std::string file = Finish();
    const auto object = [](const std::string& data, const std::string& decode, int number) {
        return "<</Type /XObject\r\n/Subtype /Image\r\n/Filter [/DCTDecode ]\r\n/Width 50\r\n/Height 40\r\n"
               "/ColorSpace /DeviceCMYK\r\n/BitsPerComponent 8\r\n" +
               decode + "/Length " + std::to_string(data.size()) + "\r\n/Name /ImgJPEG" + std::to_string(number) +
               ">>\r\nstream\r\n" + data + "\r\nendstream\r\nendobj\r\n";
    };
    // Each stream holds the file's bytes as they are; only the marked CMYK file gets a Decode
    // array inverting the four components, and it appears once in the file.
    EXPECT_NE(file.find(object(bytes, "/Decode [1 0 1 0 1 0 1 0]\r\n", 1)), std::string::npos);
    EXPECT_NE(file.find("/Name /ImgJPEG2>>\r\nstream\r\n" + fixtures::ReadText(progressive)), std::string::npos);
    EXPECT_NE(file.find(object(plainBytes, "", 3)), std::string::npos);
    // One object per distinct content, each placement naming it.
    EXPECT_EQ(CountOccurrences(file, "/Subtype /Image"), 3);
    EXPECT_EQ(CountOccurrences(PageContent(file), "/ImgJPEG1 Do"), 2);
    EXPECT_EQ(CountOccurrences(PageContent(file), "/ImgJPEG2 Do"), 2);
    EXPECT_EQ(CountOccurrences(file, "/Decode"), 1);
}

// A link on an image writes an empty blue text run between link markers and an annotation spanning
// the image: y 20 from the top is 821.89, and 20 plus the height 50 gives 771.89. The right edge
// 10 plus 100.5 is rounded to 110, which is also where X is left. Parentheses in the address are
// escaped.
TEST_F(ImagesTest, ImageLinkWritesAnEmptyBlueTextAndAnAnnotation) {
    fs::path jpeg = MakeJpeg(dir / "a.jpg", 100, 50);
    double w = 100.5, h = 50;
    pdf.PDFImage(jpeg.string(), 10, 20, w, h, "http://a(b)");
    EXPECT_EQ(pdf.PDFGetX(), 110); // lower-right corner of the image
    std::string file = Finish();
    std::string content = PageContent(file);
    EXPECT_NE(content.find("Do Q\r\n%DEBUT_LINK/%\r\nq 0.000 0.000 1.000 rg \r\n%DEBUT_TEXT/%"), std::string::npos);
    EXPECT_NE(content.find("() Tj"), std::string::npos);
    EXPECT_NE(content.find("%FIN_LINK/%\r\n"), std::string::npos);
    EXPECT_NE(file.find("/Annots [<</Type /Annot /Subtype /Link /Rect [10 821.89 110 771.89] /Border [0 0 0] "
                        "/A <</S /URI /URI (http://a\\(b\\))>>>>\r\n]\r\n/Contents 2 0 R"),
              std::string::npos);
}

// Annotations belong to the page being drawn: two before PDFEndPage go in the first page's list
// and the third in the second's. An empty address uses the link text as the URI, and the text is
// drawn on the page too.
TEST_F(ImagesTest, LinksAreCountedPerPage) {
    pdf.PDFLink(10, 10, "one", "");
    pdf.PDFLink(10, 30, "two", "http://two");
    pdf.PDFEndPage();
    pdf.PDFNewPage();
    pdf.PDFLink(10, 10, "three", "");
    std::string file = Finish();
    size_t first = file.find("/Annots [");
    size_t second = file.find("/Annots [", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(CountOccurrences(file.substr(first, second - first), "/Subtype /Link"), 2);
    EXPECT_NE(file.find("/URI (one)"), std::string::npos); // the text is the address
    EXPECT_NE(file.find("/URI (http://two)"), std::string::npos);
    EXPECT_NE(file.find("/URI (three)", second), std::string::npos);
    EXPECT_NE(PageContent(file).find("(one) Tj"), std::string::npos);
}

// A reader takes a URI as 7-bit ASCII: an address in any script reaches it
// percent-encoded as UTF-8, not turned into question marks.
TEST_F(ImagesTest, LinkAddressesBeyondAsciiArePercentEncoded) {
    // Existing percent escapes and ASCII punctuation pass through; characters beyond ASCII become
    // percent-encoded UTF-8 bytes, tab and delete are encoded too, and parentheses get a backslash
    // as in any string.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"http://example.com/a?b=c&d=%41#e", "http://example.com/a?b=c&d=%41#e"},
        {"https://ja.example/\u30d1\u30b9", "https://ja.example/%E3%83%91%E3%82%B9"},
        {"http://caf\u00e9.example/(x)", "http://caf%C3%A9.example/\\(x\\)"},
        {"http://a/\tb\x7f", "http://a/%09b%7F"},
    };
    for (const auto& c : cases) pdf.PDFLink(10, 10, "link", c.typed);
    const std::string file = Finish();
    for (const auto& c : cases)
        EXPECT_NE(file.find(std::string("/URI (") + c.written + ")"), std::string::npos) << c.written;
}

// A page holds at most 1000 links; the next one throws SubscriptOutOfRange.
TEST_F(ImagesTest, AThousandLinksAPage) {
    for (int i = 0; i < 1000; ++i) pdf.PDFLink(10, 10, "l", "");
    try {
        pdf.PDFLink(10, 10, "l", "");
        FAIL();
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::SubscriptOutOfRange);
    }
}
