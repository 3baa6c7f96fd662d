// The file layout: page sequence, object writers, offsets, the
// cross-reference table and the trailer.
#include "PDFClass_State.h"

#include "pdf/PDFError.h"
#include "pdf/PDFNumbers.h"
#include "pdf/PDFTextEncoding.h"

#include <cstdio>
#include <limits>

using pdfwriter::EscapeLiteral;
using pdfwriter::FormatNumber;
using pdfwriter::GeneralNumber;
using pdfwriter::TextStringLiteral;
using pdfwriter::UriLiteral;
using pdfwriter::ToAnsi;

// Builds an indirect reference with generation 0, the only generation this writer uses; object 5
// gives "5 0 R".
std::string PDFClass::State::Ref(int object) { return std::to_string(object) + " 0 R"; }

// Opens an object definition in the same numbering as Ref, so ObjLine(5) pairs with Ref(5).
std::string PDFClass::State::ObjLine(int object) { return std::to_string(object) + " 0 obj"; }

// Escaped so that a parenthesis or backslash in a title or URL cannot end
// the string early and corrupt the object.
std::string PDFClass::State::Literal(const std::string& utf8) { return EscapeLiteral(ToAnsi(utf8)); }

// Every line ends in CRLF, two bytes that count toward the byte sizes recorded as offsets.
void PDFClass::State::AppendLine(std::string& buffer, const std::string& line) {
    buffer += line;
    buffer += "\r\n";
}

std::string PDFClass::State::Num(double v, int decimals) const { return FormatNumber(v, decimals); }

std::string PDFClass::State::PointX(double x) const { return Num(x * UnitFactor); }

std::string PDFClass::State::PointY(double y) const { return Num(CurrentPageHeight() - y * UnitFactor); }

// Sends the buffered object and reports its byte size to the offset table. The cross-reference
// table reads entry i-1 back as object i's offset, so each call must carry exactly one object, in
// object-number order. Anything written to OutStream directly must report its size the same way,
// as PutHeader does.
void PDFClass::State::WriteObject() {
    ObjectBuffer += "\r\n";
    OutStream.Write(ObjectBuffer);
    Objects.AddOffset(static_cast<int64_t>(ObjectBuffer.size()));
    ObjectBuffer.clear();
}

// Empties the tables PDFEndDoc fills, so a second document does not reuse the first one's object
// numbers, page sizes, link counts or font objects.
void PDFClass::State::ClearDocumentTables() {
    Objects.Reset();
    PageContentObjects.clear();
    PageWidthTable.clear();
    PageHeightTable.clear();
    PageLinkCounts.clear();
    FontObjects.clear();
}

// The order fixes the numbering the rest of the file relies on. The Info dictionary becomes object
// 1, which the trailer names directly. Page 1's content stream and its length take objects 2 and
// 3, so page j's stream is object 2*j.
void PDFClass::State::PDFBeginDoc() {
    CurrentPage = 1;
    Begun = true;
    Images.clear();
    ImageNumbers.clear();
    PagesWritten = 0;
    ClearDocumentTables();
    ObjectBuffer.clear();
    PutHeader();
    PutInfo();
    BeginContentStream();
}

void PDFClass::State::PutHeader() {
    // Numbering restarts before anything is written; 10 is the byte length of "%PDF-1.3\r\n",
    // reported so the first object's offset comes out right.
    Objects.RestartNumbering();
    OutStream.Write("%PDF-1.3\r\n");
    Objects.AddOffset(10);
}

void PDFClass::State::PutInfo() {
    std::tm now = Services.LocalTime();
    char date[32];
    // Formats the local time as YYYYMMDDHHmmSS; tm_year counts from 1900 and tm_mon from 0, hence
    // the additions.
    std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                  now.tm_hour, now.tm_min, now.tm_sec);
    // This must be the first object, since the trailer refers to it as "1 0 R".
    int n = NextObjectNumber();
    ObjectBuffer.clear();
    AppendLine(ObjectBuffer, ObjLine(n));
    AppendLine(ObjectBuffer, "<<");
    AppendLine(ObjectBuffer, "/Producer (" + TextStringLiteral(Producer) + ")");
    AppendLine(ObjectBuffer, "/Author (" + TextStringLiteral(Author) + ")");
    AppendLine(ObjectBuffer, std::string("/CreationDate (D:") + date + ")");
    AppendLine(ObjectBuffer, "/Creator (" + TextStringLiteral(Creator) + ")");
    AppendLine(ObjectBuffer, "/Keywords (" + TextStringLiteral(Keywords) + ")");
    AppendLine(ObjectBuffer, "/Subject (" + TextStringLiteral(Subject) + ")");
    AppendLine(ObjectBuffer, "/Title (" + TextStringLiteral(Title) + ")");
    AppendLine(ObjectBuffer, "/ModDate ()");
    AppendLine(ObjectBuffer, ">>");
    AppendLine(ObjectBuffer, "endobj");
    WriteObject();
}

void PDFClass::State::BeginContentStream() {
    int n = NextObjectNumber();
    // The stream's length is not known until the page ends, so /Length points at the next object
    // number, which EndContentStream writes right after the stream. ObjectBuffer keeps this header
    // while the page is drawn into PageContent, so nothing may clear ObjectBuffer between the two
    // calls.
    ObjectBuffer = ObjLine(n) + "\r\n<< /Length " + Ref(n + 1) + "\r\n >>\r\nstream\r\n";
    PageContent.clear();
}

void PDFClass::State::EndContentStream() {
    // Measured before appending, so the length covers only the page's stream data.
    size_t length = PageContent.size();
    ObjectBuffer += PageContent;
    PageContent.clear();
    AppendLine(ObjectBuffer, "endstream");
    AppendLine(ObjectBuffer, "endobj");
    WriteObject();
    // Relies on object numbers being handed out one after another, so this is the n+1 named by
    // /Length in BeginContentStream.
    int n = NextObjectNumber();
    ObjectBuffer = ObjLine(n) + "\r\n" + std::to_string(length) + "\r\nendobj\r\n";
    WriteObject();
}

void PDFClass::State::PDFEndPage() {
    // Advances to a new size slot and copies the previous page's width, height and orientation
    // into it, so the next page keeps the same format until a setter changes it; after page 1,
    // slot index 1 is filled from index 0.
    ++SizeSlot;
    ExtendSizeSlots();
    const int slot = SizeSlot - 1, previous = SizeSlot - 2;
    PageWidths[slot] = PageWidths[previous];
    PageHeights[slot] = PageHeights[previous];
    PageOrientations[slot] = PageOrientations[previous];
}

void PDFClass::State::PDFNewPage() {
    CurrentX = LeftMargin;
    CurrentY = TopMargin;
    PageLinkCount = 0;
    // Checked before the increment, so CurrentPage never passes 32767, the largest int16_t.
    if (CurrentPage >= std::numeric_limits<int16_t>::max())
        throw PDFError(PDFErrors::Overflow, "Too many pages for one document");
    ++CurrentPage;
    // Closes the current page's stream and length objects before opening the next page's pair.
    EndContentStream();
    BeginContentStream();
}

void PDFClass::State::PDFEndDoc() {
    // Without a begun document there is no page to point the catalog at.
    if (!Begun) throw PDFError(PDFErrors::InvalidArgument, "The document was not begun");
    // Object numbers are handed out in this order, and some are predicted before they are written.
    // PutPages names page objects as Pages + 1 + images + j, which holds only while resources,
    // then one object per image, then the pages follow it. Fonts come first so PutResources can
    // list them. Outlines need the page objects, the catalog needs the outline root, and the xref
    // must come last.
    EndContentStream();
    PutFonts();
    PutPages();
    PutResources();
    for (int i = 1; i <= static_cast<int>(Images.size()); ++i) PutImageObject(i);
    for (int j = 1; j <= CurrentPage; ++j) PutPage(j);
    if (Services.AddBookmarkOption()) PutOutlines();
    PutCatalog();
    PutXrefTrailer();
    OutStream.Write("%%EOF\r\n");
    OutStream.Commit();
    if (ConfirmWhenDone)
        Services.ShowMessage("PDF file generated.", std::string("Generated PDF file - ") + kProductName,
                             PDFMessageIcon::None);
    if (ViewWhenDone) Services.OpenDocument(OutputPath);
}

void PDFClass::State::PutFonts() {
    // The names /F1, /F2 and so on follow FontNames' order and PutResources repeats them, so both
    // loops must count from 1 the same way.
    for (size_t f = 1; f <= FontNames.size(); ++f) {
        int n = NextObjectNumber();
        FontObjects.push_back(n);
        ObjectBuffer.clear();
        AppendLine(ObjectBuffer, ObjLine(n));
        AppendLine(ObjectBuffer, "<< /Type /Font");
        AppendLine(ObjectBuffer, "/Subtype /Type1");
        AppendLine(ObjectBuffer, "/Name /F" + std::to_string(f));
        AppendLine(ObjectBuffer, "/BaseFont /" + FontNames[f - 1]);
        AppendLine(ObjectBuffer, "/Encoding /WinAnsiEncoding");
        AppendLine(ObjectBuffer, ">>");
        AppendLine(ObjectBuffer, "endobj");
        WriteObject();
    }
}

void PDFClass::State::PutPages() {
    // Example: with Pages at object 10 and two images, resources take 11, the images 12 and 13,
    // and page 1 becomes 14 = 10 + 1 + 2 + 1.
    int P = NextObjectNumber();
    PagesObject = P;
    int imageCount = static_cast<int>(Images.size());
    // Each page needs its own size slot; fewer slots than pages means PDFEndPage was not called
    // for some page.
    if (static_cast<int>(PageWidths.size()) < CurrentPage)
        throw PDFError(PDFErrors::SubscriptOutOfRange, "A page was begun without ending the page before it");
    ObjectBuffer.clear();
    AppendLine(ObjectBuffer, ObjLine(P));
    AppendLine(ObjectBuffer, "<< /Type /Pages");
    AppendLine(ObjectBuffer, "/Kids [");
    for (int j = 1; j <= CurrentPage; ++j) {
        AppendLine(ObjectBuffer, Ref(P + 1 + imageCount + j));
        PageWidthTable.push_back(PageWidths[j - 1]);
        PageHeightTable.push_back(PageHeights[j - 1]);
        // Page j's content stream is object 2*j because each page took a stream and a length
        // object after the Info object.
        PageContentObjects.push_back(2 * j);
    }
    // Pages without links get a zero count, so PutPage can index this table for every page.
    PageLinkCounts.resize(std::max<size_t>(PageLinkCounts.size(), CurrentPage), 0);
    AppendLine(ObjectBuffer, "]");
    AppendLine(ObjectBuffer, "/Count " + std::to_string(CurrentPage));
    AppendLine(ObjectBuffer, ">>");
    AppendLine(ObjectBuffer, "endobj");
    WriteObject();
}

void PDFClass::State::PutResources() {
    int R = NextObjectNumber();
    ResourcesObject = R;
    ObjectBuffer.clear();
    AppendLine(ObjectBuffer, ObjLine(R));
    AppendLine(ObjectBuffer, "<< /ProcSet [ /PDF /Text /ImageC]");
    AppendLine(ObjectBuffer, "/XObject << ");
    // Images are named /ImgJPEG1 upward and expected at R+1, R+2 and so on, so PDFEndDoc must
    // write them right after this object.
    for (int i = 1; i <= static_cast<int>(Images.size()); ++i)
        AppendLine(ObjectBuffer, "/ImgJPEG" + std::to_string(i) + " " + Ref(R + i));
    AppendLine(ObjectBuffer, ">>");
    AppendLine(ObjectBuffer, "/Font << ");
    for (size_t f = 1; f <= FontObjects.size(); ++f)
        AppendLine(ObjectBuffer, "/F" + std::to_string(f) + " " + Ref(FontObjects[f - 1]) + " ");
    AppendLine(ObjectBuffer, ">>");
    AppendLine(ObjectBuffer, ">>");
    AppendLine(ObjectBuffer, "endobj");
    WriteObject();
}

void PDFClass::State::PutPage(int j) {
    int n = NextObjectNumber();
    // Called for j = 1, 2, ... in turn, so resize(j) grows PageObjects by one each time and n
    // matches the number PutPages put in /Kids.
    PageObjects.resize(j);
    PageObjects[j - 1] = n;
    // PagesWritten counts calls since PDFBeginDoc, so in PDFEndDoc's loop t equals j.
    int t = PagesWritten + 1;
    ObjectBuffer.clear();
    AppendLine(ObjectBuffer, ObjLine(n));
    AppendLine(ObjectBuffer, "<< /Type /Page");
    AppendLine(ObjectBuffer, "/Parent " + Ref(PagesObject));
    // The MediaBox takes points straight from the size tables, with no unit conversion.
    AppendLine(ObjectBuffer, "/MediaBox [ 0 0 " + GeneralNumber(PageWidthTable[t - 1]) + " " +
                                 GeneralNumber(PageHeightTable[t - 1]) + "]");
    AppendLine(ObjectBuffer, "/Resources " + Ref(ResourcesObject));
    // /Annots is left out for pages without links.
    if (PageLinkCounts[j - 1] > 0) AppendLine(ObjectBuffer, AnnotationLine(j));
    AppendLine(ObjectBuffer, "/Contents " + Ref(PageContentObjects[t - 1]));
    AppendLine(ObjectBuffer, ">>");
    AppendLine(ObjectBuffer, "endobj");
    WriteObject();
    ++PagesWritten;
}

std::string PDFClass::State::AnnotationLine(int page) const {
    // One link annotation per recorded link, taken from the first PageLinkCounts entries of the
    // page's Links list. The rectangle runs from (Left, Top) to (Left+Width, Top-Height) with no
    // conversion, so entries must already be in PDF points: Left 100, Top 700, Width 50, Height 12
    // give [100 700 150 688]. /Border [0 0 0] hides the outline.
    std::string line = "/Annots [";
    const std::vector<LinkEntry>& entries = Links[page - 1];
    for (int k = 1; k <= PageLinkCounts[page - 1]; ++k) {
        const LinkEntry& link = entries[k - 1];
        line += "<</Type /Annot /Subtype /Link /Rect [" + GeneralNumber(link.Left) + " " + GeneralNumber(link.Top) +
                " " + GeneralNumber(link.Left + link.Width) + " " + GeneralNumber(link.Top - link.Height) +
                "] /Border [0 0 0] /A <</S /URI /URI (" + UriLiteral(link.URL) + ")>>>>\r\n";
    }
    return line + "]";
}

void PDFClass::State::PutCatalog() {
    int C = NextObjectNumber();
    CatalogObject = C;
    // Needs page 1's object number, so PutPage must have run first.
    std::string firstPage = Ref(PageObjects[0]);
    ObjectBuffer.clear();
    AppendLine(ObjectBuffer, ObjLine(C));
    AppendLine(ObjectBuffer, "<<");
    AppendLine(ObjectBuffer, "/Type /Catalog");
    AppendLine(ObjectBuffer, "/Pages " + Ref(PagesObject));
    // Zoom 0 fits the page, 1 fits its width, 2 opens at 100 %, and any other value is read as a
    // percentage; 150 gives a factor of 1.5.
    switch (ZoomMode) {
    case 0: AppendLine(ObjectBuffer, "/OpenAction [" + firstPage + " /Fit]"); break;
    case 1: AppendLine(ObjectBuffer, "/OpenAction [" + firstPage + " /FitH null]"); break;
    case 2: AppendLine(ObjectBuffer, "/OpenAction [" + firstPage + " /XYZ null null 1]"); break;
    default: AppendLine(ObjectBuffer, "/OpenAction [" + firstPage + " /XYZ null null " + Num(ZoomMode / 100.0) + "]");
    }
    // Layout 3, which PDFSetLayoutMode accepts, writes no /PageLayout.
    switch (LayoutMode) {
    case 0: AppendLine(ObjectBuffer, "/PageLayout /SinglePage"); break;
    case 1: AppendLine(ObjectBuffer, "/PageLayout /OneColumn"); break;
    case 2: AppendLine(ObjectBuffer, "/PageLayout /TwoColumnLeft"); break;
    default: break;
    }
    if (UseThumbs) AppendLine(ObjectBuffer, "/PageMode /UseThumbs");
    // Written bookmarks are always reachable; the pane only decides whether
    // the reader opens with them in view.
    if (OutlineRootObject != 0) AppendLine(ObjectBuffer, "/Outlines " + Ref(OutlineRootObject));
    if (UseOutlines) AppendLine(ObjectBuffer, "/PageMode /UseOutlines");
    if (ViewerPreferencesSet) {
        static const struct {
            char Digit;
            const char* Line;
        } kPreferences[] = {{'2', "/HideMenubar true"},     {'1', "/HideToolbar true"},  {'3', "/HideWindowUI true"},
                            {'6', "/DisplayDocTitle true"}, {'5', "/CenterWindow true"}, {'4', "/FitWindow true"}};
        // Each decimal digit of ViewerPreferences switches on one flag, wherever it stands and
        // however often; 26 gives /HideMenubar and /DisplayDocTitle. Lines follow the table's
        // order, not the digits', and 0 adds none.
        std::string digits = std::to_string(ViewerPreferences);
        AppendLine(ObjectBuffer, "/ViewerPreferences<<");
        for (const auto& preference : kPreferences)
            if (digits.find(preference.Digit) != std::string::npos) AppendLine(ObjectBuffer, preference.Line);
        AppendLine(ObjectBuffer, ">>");
    }
    AppendLine(ObjectBuffer, ">>");
    AppendLine(ObjectBuffer, "endobj");
    WriteObject();
}

void PDFClass::State::PutXrefTrailer() {
    // S is one past the last object number, so /Size counts object 0 too.
    int S = NextObjectNumber();
    ObjectBuffer.clear();
    // Each xref entry is 20 bytes with its CRLF.
    ObjectBuffer.reserve(static_cast<size_t>(S) * 20 + 200);
    AppendLine(ObjectBuffer, "xref");
    AppendLine(ObjectBuffer, "0 " + std::to_string(S));
    // Object 0 heads the free list, as the format requires.
    AppendLine(ObjectBuffer, "0000000000 65535 f");
    for (int i = 1; i <= S - 1; ++i)
        AppendLine(ObjectBuffer, pdfwriter::PadOffset(Objects.OffsetAt(i - 1)) + " 00000 n");
    AppendLine(ObjectBuffer, "trailer");
    AppendLine(ObjectBuffer, "<< /Size " + std::to_string(S));
    AppendLine(ObjectBuffer, "/Root " + Ref(CatalogObject));
    // Fixed because PutInfo writes the Info dictionary as the first object.
    AppendLine(ObjectBuffer, "/Info 1 0 R");
    AppendLine(ObjectBuffer, ">>");
    AppendLine(ObjectBuffer, "startxref");
    // The entry after the last object's is where this xref section begins.
    AppendLine(ObjectBuffer, std::to_string(Objects.OffsetAt(S - 1)));
    WriteObject();
}
