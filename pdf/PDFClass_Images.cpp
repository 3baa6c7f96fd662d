// JPEG images, embedded unchanged, and the link areas over what was drawn.
#include "PDFClass_State.h"

#include "pdf/JpegProbe.h"
#include "pdf/PDFError.h"
#include "pdf/PDFNumbers.h"

#include <limits>

namespace {

// Bounds of the link table, checked in AddPageLink: at most 1000 pages with links and 1000 links
// on a page.
constexpr int kMostLinkPages = 1000;
constexpr int kMostLinksPerPage = 1000;
constexpr double kLinkBlue = 0xFF0000; // blue in the low-byte-red colour order

} // namespace

void PDFClass::State::ShowImageMessage(const std::string& text, const std::string& prefix) {
    Services.ShowMessage(text, prefix + kProductName, PDFMessageIcon::Critical);
}

// Only looks for a dot anywhere in the name; the extension itself is not compared, and the JPEG
// probe decides the format.
bool PDFClass::State::HasExtension(const std::string& pFileName) {
    if (pFileName.find('.') != std::string::npos) return true;
    ShowImageMessage("File " + pFileName + " does not have an extension\r\nInvalid filename specified.",
                     "Image File - ");
    return false;
}

// Turns each refusal of the probe into a message and false; on acceptance it copies the frame data
// and moves the file's bytes into record.
bool PDFClass::State::ParseJpeg(const std::string& pFileName, ImageRecord& record) {
    const std::string cannotAdd = "\r\nCannot add image to PDF file.";
    pdfwriter::JpegProbeResult probe = pdfwriter::ProbeJpegFile(pFileName);
    switch (probe.Verdict) {
    case pdfwriter::JpegVerdict::Accepted: break;
    case pdfwriter::JpegVerdict::NotJpeg:
        ShowImageMessage("File Image is non JPEG" + cannotAdd, "File Image - ");
        return false;
    case pdfwriter::JpegVerdict::BadMarker:
        ShowImageMessage("Invalid JPEG marker\r\nCannot add iamge to PDF file.", "File Image - ");
        return false;
    case pdfwriter::JpegVerdict::BadUnits:
        ShowImageMessage("Invalid image resolution" + std::to_string(probe.Value) + "Valid resolution is: 0, 1, 2." +
                             cannotAdd,
                         "File Image - ");
        return false;
    case pdfwriter::JpegVerdict::NoFrame:
        ShowImageMessage("Invalid JPEG frame: no image size before the image data" + cannotAdd, "File Image - ");
        return false;
    case pdfwriter::JpegVerdict::BadComponents:
        ShowImageMessage("Invalid JPEG colour components" + std::to_string(probe.Value) +
                             "Valid components are: 1, 3, 4." + cannotAdd,
                         "File Image - ");
        return false;
    }
    record.Width = probe.Info.Width;
    record.Height = probe.Info.Height;
    record.ColorSpace = probe.Info.ColorSpace;
    record.BitsPerComponent = probe.Info.BitsPerComponent;
    // Only an Adobe-marked CMYK image is inverted, which PutImageObject turns into a Decode array.
    record.InvertedCmyk = probe.Info.AdobeMarker && record.ColorSpace == "DeviceCMYK";
    record.Data = std::move(probe.Info.Data);
    return true;
}

// Reads and probes the whole file on each call, and returns 0 after showing a message when the
// file is refused.
double PDFClass::State::PDFImageWidth(const std::string& pFileName) {
    ImageRecord record;
    if (!HasExtension(pFileName)) return 0;
    return ParseJpeg(pFileName, record) ? record.Width : 0;
}

double PDFClass::State::PDFImageHeight(const std::string& pFileName) {
    ImageRecord record;
    if (!HasExtension(pFileName)) return 0;
    return ParseJpeg(pFileName, record) ? record.Height : 0;
}

void PDFClass::State::PDFImage(const std::string& pFileName, double x, double y, double& w, double& h,
                               const std::string& URLLink) {
    ImageRecord record;
    if (!HasExtension(pFileName)) return;
    if (!ParseJpeg(pFileName, record)) return;
    const double k = UnitFactor;
    // An image of 400 by 200 with k 2 and both sizes 0 gets 200 by 100; with w 0 and h 50, w
    // becomes 50*400/200 = 100.
    if (w == 0 && h == 0) {
        w = record.Width / k;
        h = record.Height / k;
    }
    if (w == 0) w = h * record.Width / record.Height;
    if (h == 0) h = w * record.Height / record.Width;
    const int imageNumber = ImageNumber(std::move(record));
    Content("q");
    // The cm matrix scales the unit image to k*w by k*h and moves it to its bottom-left corner,
    // the page height less k*(y+h): with k 1, y 20 and h 100 on an 842 page, that is 722.
    Content(Num(k * w) + " 0 0 " + Num(k * h) + " " + Num(k * x) + " " + Num(CurrentPageHeight() - k * (y + h)) +
            " cm /ImgJPEG" + std::to_string(imageNumber) + " Do Q");
    LastImageWidth = w;
    LastImageHeight = h;
    AddUrlLink(URLLink, "IMAGE", x, y);
    CurrentX = (x + w) * k;
    CurrentY = (y + h) * k;
}

// Identical file bytes share one number, so an image used twice is embedded once; numbers start at
// 1 and reach at most 32767.
int PDFClass::State::ImageNumber(ImageRecord record) {
    const auto known = ImageNumbers.find(std::string_view(record.Data.data(), record.Data.size()));
    if (known != ImageNumbers.end()) return known->second;
    if (Images.size() >= static_cast<size_t>(std::numeric_limits<int16_t>::max()))
        throw PDFError(PDFErrors::Overflow, "Too many images for one document");
    Images.push_back(std::move(record));
    const std::vector<char>& data = Images.back().Data;
    const int number = static_cast<int>(Images.size());
    // The key views the stored record's Data, so that buffer must not be changed or released while
    // the map holds it.
    ImageNumbers.emplace(std::string_view(data.data(), data.size()), number);
    return number;
}

// i is the 1-based number from ImageNumber. The header is built with AppendLine, the bytes go out
// raw, and AddOffset records the total bytes written.
void PDFClass::State::PutImageObject(int i) {
    const ImageRecord& image = Images[i - 1];
    int n = NextObjectNumber();
    std::string head;
    AppendLine(head, ObjLine(n));
    AppendLine(head, "<</Type /XObject");
    AppendLine(head, "/Subtype /Image");
    AppendLine(head, "/Filter [/DCTDecode ]");
    AppendLine(head, "/Width " + std::to_string(image.Width));
    AppendLine(head, "/Height " + std::to_string(image.Height));
    AppendLine(head, "/ColorSpace /" + image.ColorSpace);
    AppendLine(head, "/BitsPerComponent " + std::to_string(image.BitsPerComponent));
    // Decode [1 0 ...] maps each of the four components from 1 down to 0, undoing the inverted
    // storage.
    if (image.InvertedCmyk) AppendLine(head, "/Decode [1 0 1 0 1 0 1 0]");
    AppendLine(head, "/Length " + std::to_string(image.Data.size()));
    AppendLine(head, "/Name /ImgJPEG" + std::to_string(i) + ">>");
    AppendLine(head, "stream");
    const std::string tail = "\r\nendstream\r\nendobj\r\n\r\n";
    // The image bytes go straight to the file rather than through the object buffer.
    OutStream.Write(head);
    OutStream.Write(std::string_view(image.Data.data(), image.Data.size()));
    OutStream.Write(tail);
    Objects.AddOffset(static_cast<int64_t>(head.size() + image.Data.size() + tail.size()));
}

// The image flag is set only for the PDFLink call and cleared after it; an empty URL adds no link.
void PDFClass::State::AddUrlLink(const std::string& URLLink, const std::string& kind, double x, double y) {
    ImageLinkPending = kind == "IMAGE";
    if (!URLLink.empty()) PDFLink(x, y, URLLink, "");
    LinkText.clear();
    ImageLinkPending = false;
}

void PDFClass::State::PDFLink(double x, double y, const std::string& str_Text, const std::string& str_Link) {
    Content("%DEBUT_LINK/%");
    Underline = true;
    double w, h;
    // The area size depends on what the link covers: the last image's size, the width of LinkText
    // for a cell or ellipse, LinkWidth for a rectangle, and otherwise the text itself, which is
    // then drawn.
    if (ImageLinkPending) {
        PDFSetTextColor(kLinkBlue);
        w = LastImageWidth;
        h = LastImageHeight;
        PDFTextOut("", x, y);
    } else if (LinkKind == "ELLIPSE" || LinkKind == "CELL") {
        w = AnsiStringWidth(LinkText, "", FontSize);
        h = FontSize;
        PDFTextOut("", x, y);
    } else if (LinkKind == "RECTANGLE") {
        w = LinkWidth;
        h = FontSize;
        PDFTextOut("", x, y);
    } else {
        w = PDFGetStringWidth(str_Text, "", FontSize);
        h = FontSize;
        PDFTextOut(str_Text, x, y);
    }
    int16_t areaWidth = pdfwriter::ToInt16(w);
    int16_t areaHeight = pdfwriter::ToInt16(h);
    ImageLinkPending = false;
    Underline = false;
    LinkKind.clear();
    // An empty target falls back to the link text.
    AddPageLink(x, y, areaWidth, areaHeight, str_Link.empty() ? str_Text : str_Link);
    Content("%FIN_LINK/%");
}

void PDFClass::State::AddPageLink(double x, double y, int16_t w, int16_t h, const std::string& url) {
    int n = ++PageLinkCount;
    int p = CurrentPage;
    // The count is raised before the check, so the 1001st link on a page throws.
    if (p < 1 || p > kMostLinkPages || n < 1 || n > kMostLinksPerPage)
        throw PDFError(PDFErrors::SubscriptOutOfRange, "Too many links");
    const double k = UnitFactor;
    if (static_cast<int>(Links.size()) < p) Links.resize(p);
    Links[p - 1].resize(n);
    // Stored in points, with y measured up from the bottom: k 1 and y 100 on an 842 page give 742;
    // the area is scaled by k too.
    Links[p - 1][n - 1] = LinkEntry{x * k, CurrentPageHeight() - y * k, w * k, h * k, url};
    if (static_cast<int>(PageLinkCounts.size()) < p) PageLinkCounts.resize(p, 0);
    PageLinkCounts[p - 1] = n;
}
