// The document's settings: creation defaults, units, margins, page formats,
// the output file and the font list.
#include "PDFClass_State.h"

#include "pdf/PDFError.h"
#include "pdf/PDFNumbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;
using pdfwriter::ToInt16;

namespace {

constexpr double kPointsPerMillimetre = 72 / 25.4;
constexpr double kPointsPerCentimetre = 72 / 2.54;

struct PageFormat {
    int32_t Code;
    double Width, Height;
};

// Page sizes in points; code 5 has no entry, and PDFFormatPage treats any unlisted code as A4, the
// first entry.
constexpr std::array<PageFormat, 17> kPageFormats = {{
    {0, 595.28, 841.89},    // A4
    {1, 841.89, 1190.55},   // A3
    {2, 420.94, 595.28},    // A5
    {3, 612, 792},          // Letter
    {4, 612, 1008},         // Legal
    {6, 1190.55, 1684},     // A2
    {7, 1684, 2384},        // A1
    {8, 297.36, 419.76},    // A6
    {9, 209.52, 297.36},    // A7
    {10, 2384, 3370.4},     // A0
    {11, 147.6, 209.52},    // A8
    {12, 2919.6, 4127.04},  // B0
    {13, 2063.52, 2919.6},  // B1
    {14, 1460.16, 2063.52}, // B2
    {15, 1031.76, 1460.16}, // B3
    {16, 728.64, 1031.76},  // B4
    {17, 595.44, 935.28},   // Folio
}};

std::string ProgramFolder() {
    // Folder of the running program, read from the Linux /proc/self/exe link; if that fails, the
    // current directory, or an empty string if that fails too.
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error).string() : exe.parent_path().string();
}

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 valid input for std::tolower.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

// PDFInit lists the AFM folder and throws if it cannot be read, so construction can fail.
PDFClass::State::State(PDFServices services) : Services(std::move(services)) { PDFInit(); }

void PDFClass::State::PDFInit() {
    // Only an empty folder is replaced, so a folder set earlier through PDFPathConfiguration is
    // kept.
    if (AfmFolder.empty()) AfmFolder = ProgramFolder();
    PDFLoadAfm(AfmFolder);
    ClearDocumentTables();
    SizeSlot = 1;
    PageLinkCount = 0;
    Underline = Bold = Italic = false;
    // Defaults: centimetres, equal margins on all four sides, black text, lines and fill, and an
    // A4 portrait page in size slot 1.
    UnitFactor = kPointsPerCentimetre;
    int16_t margin = ToInt16(UnitFactor / 28.35);
    // -1 makes right and bottom copy left and top.
    PDFSetMargins(margin, margin, -1, -1);
    CellMargin = ToInt16(margin / 10.0 * UnitFactor);
    LineWidth = 0.567;
    CurrentX = LeftMargin;
    CurrentY = TopMargin;
    ObjectBuffer.clear();
    PageContent.clear();
    TextColorOp = "0 g";
    LineColorOp = "0 G";
    DrawColorOp = "0 g";
    ExtendSizeSlots();
    PageWidths[SizeSlot - 1] = 595.28;
    PageHeights[SizeSlot - 1] = 841.89;
    PageOrientations[SizeSlot - 1] = 'p';
    Producer.clear();
    Author.clear();
    Creator.clear();
    Keywords.clear();
    Subject.clear();
}

void PDFClass::State::PDFPathConfiguration(const std::string& sPathConfig) { AfmFolder = sPathConfig; }

void PDFClass::State::PDFSetViewerPreferences(int32_t pViewerPref) {
    // The flag makes the catalog write a /ViewerPreferences dictionary even for 0.
    ViewerPreferences = pViewerPref;
    ViewerPreferencesSet = true;
}

void PDFClass::State::PDFSetZoomMode(int32_t pZoomMode) { ZoomMode = pZoomMode; }

void PDFClass::State::PDFSetLayoutMode(int32_t pLayoutMode) {
    // Out-of-range values fall back to 0, single page.
    LayoutMode = (pLayoutMode >= 0 && pLayoutMode <= 3) ? pLayoutMode : 0;
}

void PDFClass::State::PDFSetUnit(int32_t unitCode) {
    // 0 is points, 1 millimetres, any other code centimetres.
    UnitFactor = unitCode == 0 ? 1 : unitCode == 1 ? kPointsPerMillimetre : kPointsPerCentimetre;
}

std::string PDFClass::State::PDFGetUnit() const {
    // Exact comparisons work because PDFSetUnit assigns these same constants; any other factor
    // gives an empty string.
    if (UnitFactor == 1) return "pt";
    if (UnitFactor == kPointsPerMillimetre) return "mm";
    if (UnitFactor == kPointsPerCentimetre) return "cm";
    return "";
}

void PDFClass::State::ExtendSizeSlots() {
    // The three tables grow together to SizeSlot entries, zero-filled, and never shrink.
    if (static_cast<int>(PageWidths.size()) < SizeSlot) {
        PageWidths.resize(SizeSlot, 0);
        PageHeights.resize(SizeSlot, 0);
        PageOrientations.resize(SizeSlot, 0);
    }
}

double PDFClass::State::CurrentPageHeight() const {
    // Returns 0 when the current slot has not been created yet.
    return SizeSlot <= static_cast<int>(PageHeights.size()) ? PageHeights[SizeSlot - 1] : 0;
}

void PDFClass::State::PDFFormatPage(int32_t formatCode) {
    ExtendSizeSlots();
    const PageFormat* format = &kPageFormats[0];
    // The last entry with a matching code wins; without a match the A4 entry stays. Orientation is
    // not reapplied, so the sizes are the table's portrait ones.
    for (const PageFormat& candidate : kPageFormats)
        if (candidate.Code == formatCode) format = &candidate;
    PageWidths[SizeSlot - 1] = format->Width;
    PageHeights[SizeSlot - 1] = format->Height;
}

void PDFClass::State::PDFFormatPage(const std::vector<double>& widthAndHeight) {
    // Anything but exactly two values gives A4.
    if (widthAndHeight.size() != 2) {
        PDFFormatPage(0);
        return;
    }
    ExtendSizeSlots();
    PageWidths[SizeSlot - 1] = widthAndHeight[0];
    PageHeights[SizeSlot - 1] = widthAndHeight[1];
}

void PDFClass::State::PDFOrientation(int32_t orientationCode) {
    ExtendSizeSlots();
    // Sizes pass through ToInt16, so fractions are lost. Only code 1 swaps width and height; any
    // other code keeps them as they are and marks the slot portrait, so it does not swap an
    // earlier landscape back.
    int16_t w = ToInt16(PageWidths[SizeSlot - 1]);
    int16_t h = ToInt16(PageHeights[SizeSlot - 1]);
    bool landscape = orientationCode == 1;
    PageWidths[SizeSlot - 1] = landscape ? h : w;
    PageHeights[SizeSlot - 1] = landscape ? w : h;
    PageOrientations[SizeSlot - 1] = landscape ? 'l' : 'p';
}

int16_t PDFClass::State::PDFNbPage() const {
    if (!Begun) return -1;
    // PageContentObjects is filled only in PutPages, so until PDFEndDoc this returns 1.
    return static_cast<int16_t>(std::max<size_t>(1, PageContentObjects.size()));
}

void PDFClass::State::PDFPageHeight(double in_PageHeight) {
    ExtendSizeSlots();
    PageHeights[SizeSlot - 1] = in_PageHeight;
}

double PDFClass::State::PDFGetPageHeight() const { return CurrentPageHeight(); }

void PDFClass::State::PDFPageWidth(double in_PageWidth) {
    ExtendSizeSlots();
    PageWidths[SizeSlot - 1] = in_PageWidth;
}

double PDFClass::State::PDFGetPageWidth() const {
    return SizeSlot <= static_cast<int>(PageWidths.size()) ? PageWidths[SizeSlot - 1] : 0;
}

int16_t PDFClass::State::RoundedMargin(double value) const { return ToInt16(value); }

void PDFClass::State::PDFSetMargins(int16_t in_left, int16_t in_top, int16_t in_right, int16_t in_bottom) {
    LeftMargin = in_left;
    TopMargin = in_top;
    RightMargin = in_right == -1 ? in_left : in_right;
    BottomMargin = in_bottom == -1 ? in_top : in_bottom;
}

int16_t PDFClass::State::PDFGetX() const { return ToInt16(CurrentX); }

int16_t PDFClass::State::PDFGetY() const { return ToInt16(CurrentY); }

void PDFClass::State::PDFFileName(const std::string& str_FileName) {
    FileName = str_FileName;
    // An empty name is stored but opens no file.
    if (str_FileName.empty()) return;
    fs::path target(str_FileName);
    std::string name = target.filename().string();
    OutputPath = target.string();
    using Result = pdfwriter::PDFOutputFile::OpenResult;
    Result result = OutStream.Open(target);
    // Any other result, failures included, returns here without an error.
    if (result != Result::PermissionDenied) return;
    // A PDF reader may hold the old file; ask its window to close and try once more.
    Services.CloseWindowTitled("Adobe Reader - [" + name + "]");
    Services.Sleep(17);
    if (OutStream.Open(target) != Result::Opened)
        throw PDFError(PDFErrors::PermissionDenied, "Permission denied: " + OutputPath);
}

void PDFClass::State::PDFLoadAfm(const std::string& sPathAFM) {
    std::error_code error;
    fs::directory_iterator listing(fs::path(sPathAFM), error);
    if (error) throw PDFError(PDFErrors::PathNotFound, "Path not found: " + sPathAFM);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : listing) {
        std::string fileName = entry.path().filename().string();
        // The file name's own extension decides, not a ".afm" anywhere in the path.
        if (entry.is_regular_file(error) && Lower(entry.path().extension().string()) == ".afm")
            names.push_back(fileName.substr(0, fileName.size() - 4));
    }
    // With no AFM files, the earlier font list and folder stay.
    if (names.empty()) return;
    // Listed in name order whatever the letter case, so the font numbers do
    // not depend on the order the file system happens to keep.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string lowerA = Lower(a), lowerB = Lower(b);
        // Names equal apart from case fall back to byte order, so "Arial" sorts before "arial".
        return lowerA != lowerB ? lowerA < lowerB : a < b;
    });
    FontNames = std::move(names);
    AfmFolder = sPathAFM;
}
