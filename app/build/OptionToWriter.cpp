/*
 * Turns the build settings into WriterOptions and hands each choice to a BuildWriter. psize, lyt
 * and zom map list indexes to writer calls, hde maps the two checkbox flags, and StampPageText
 * writes a short text in a page corner. An index outside a mapping's table makes no call, so a
 * list with no selection (-1) leaves the writer's own setting.
 */
#include "app/build/OptionToWriter.h"

#include "app/build/BuildWriter.h"
#include "pdf/PDFError.h"
#include "platform/twips.h"

#include <array>

namespace quillex {

namespace {

// The format code of each named page size, in the order of the size list from index 1.
constexpr std::array<int32_t, 17> kFormatCodes = {10, 7, 6, 1, 0, 2, 8, 9, 11, 12, 13, 14, 15, 16, 3, 4, 17};
constexpr int kImageSize = 0;
constexpr int kCustomSize = 18;
constexpr double kTwipsPerPoint = platform::kTwipsPerPixel; // a pixel of the 96-dpi screen becomes a point

// Zoom codes from index 1 on: fit page, fit width, actual size, then per cent.
// Index 0, the list's default, makes no call so the writer's own default stands.
constexpr std::array<int32_t, 14> kZoomModes = {0, 1, 2, 10, 25, 50, 100, 200, 400, 800, 1600, 2400, 3200, 6400};
// Layout indexes 0 to 3 map in order, so index 1 sends mode 3.
constexpr std::array<int32_t, 4> kLayoutModes = {1, 3, 0, 2};

constexpr double kPageMargin = 20;
constexpr int16_t kPageNumberSize = 10;

// Returns the typed points unchanged and checks no range, so the callers' own checks decide which
// sizes reach the writer.
double CustomSide(const std::optional<double>& points) {
    if (points) return *points;
    throw PDFError(PDFErrors::TypeMismatch, "The custom page size is not a number.");
}

} // namespace

// Copies field by field. The checkboxes become 0 or 1, which is all hde tests, and the corner
// number becomes its decimal text, so corner 3 gives "3".
WriterOptions WriterOptionsFor(const build::BuildSettings& settings, double imageWidthTwips, double imageHeightTwips) {
    WriterOptions options;
    options.pageSizeIndex = settings.pageSizeIndex;
    options.imageWidthTwips = imageWidthTwips;
    options.imageHeightTwips = imageHeightTwips;
    options.customWidth = settings.customWidth;
    options.customHeight = settings.customHeight;
    options.hideMenuBar = settings.hideMenuBar ? 1 : 0;
    options.hideToolBars = settings.hideToolBars ? 1 : 0;
    options.layoutIndex = settings.layoutIndex;
    options.zoomIndex = settings.zoomIndex;
    options.pageNumberCorner = std::to_string(settings.pageTextCorner);
    return options;
}

// Index 0 takes the sides from the picture, 1 to 17 send kFormatCodes[index - 1], and 18 sends the
// typed custom sides. Index 5, for example, sends format code 0.
void psize(BuildWriter& pdf, const WriterOptions& options) {
    const int index = options.pageSizeIndex;
    if (index == kImageSize) {
        pdf.PDFPageWidth(options.imageWidthTwips / kTwipsPerPoint);
        pdf.PDFPageHeight(options.imageHeightTwips / kTwipsPerPoint);
    } else if (index >= 1 && index <= int(kFormatCodes.size())) {
        pdf.PDFFormatPage(kFormatCodes[size_t(index - 1)]);
    } else if (index == kCustomSize) {
        pdf.PDFPageWidth(CustomSide(options.customWidth));
        pdf.PDFPageHeight(CustomSide(options.customHeight));
    }
}

void hde(BuildWriter& pdf, const WriterOptions& options) {
    // The writer reads the digits: 2 hides the menu bar, 1 the tool bars.
    if (options.hideMenuBar == 1 && options.hideToolBars == 1) pdf.PDFSetViewerPreferences(21);
    else if (options.hideMenuBar == 1 && options.hideToolBars == 0) pdf.PDFSetViewerPreferences(2);
    else if (options.hideMenuBar == 0 && options.hideToolBars == 1) pdf.PDFSetViewerPreferences(1);
}

void lyt(BuildWriter& pdf, const WriterOptions& options) {
    if (options.layoutIndex >= 0 && options.layoutIndex < int(kLayoutModes.size()))
        pdf.PDFSetLayoutMode(kLayoutModes[size_t(options.layoutIndex)]);
}

void zom(BuildWriter& pdf, const WriterOptions& options) {
    // Zoom index 4, for example, sends kZoomModes[3], which is 10; index 0 and indexes above 14
    // send nothing.
    if (options.zoomIndex >= 1 && options.zoomIndex <= int(kZoomModes.size()))
        pdf.PDFSetZoomMode(kZoomModes[size_t(options.zoomIndex - 1)]);
}

void StampPageText(BuildWriter& pdf, const std::string& corner, int16_t n, const std::string& text) {
    const std::string s = n == 0 ? text : text + " " + std::to_string(n);
    pdf.PDFSetTextColor(0.0);
    pdf.PDFSetAlignement(2);
    pdf.PDFSetFont(0, kPageNumberSize, 0);
    pdf.PDFSetFill(false);

    // Corners 0 and 2 are left, 1 and 3 right, 0 and 1 top. Any other corner text returns below,
    // after the colour, alignment, font and fill are already set on the writer.
    const bool left = corner == "0" || corner == "2";
    const bool right = corner == "1" || corner == "3";
    if (!left && !right) return;
    const bool top = corner == "0" || corner == "1";
    // A right corner ends the text kPageMargin before the page's edge: on a 612-point page a
    // 40-point text starts at 612 - 20 - 40 = 552.
    const double x =
        left ? kPageMargin : pdf.PDFGetPageWidth() - kPageMargin - pdf.PDFGetStringWidth(s, "", kPageNumberSize);
    const double y = top ? kPageMargin : pdf.PDFGetPageHeight() - kPageMargin;
    pdf.PDFTextOut(s, x, y);
}

} // namespace quillex
