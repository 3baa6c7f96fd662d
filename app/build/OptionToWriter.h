// The procedures that hand the option pages' choices to a PDF writer: page
// size, viewer preferences, page layout, opening magnification and the
// page-number text. The builds call them on the document they are writing,
// with the WriterOptions of their settings and the page's picture size.
#pragma once

#include "app/build/BuildSettings.h"

#include <cstdint>
#include <optional>
#include <string>

class BuildWriter;

namespace quillex {

// List indexes are -1 when the list has no selection.
struct WriterOptions {
    int pageSizeIndex = -1;     // Combo1: 0 "Image size" ... 18 "Custom"
    double imageWidthTwips = 0; // the page's picture
    double imageHeightTwips = 0;
    std::optional<double> customWidth; // points, for "Custom"
    std::optional<double> customHeight;
    int hideMenuBar = 0;                // XPCheck3
    int hideToolBars = 0;               // XPCheck4
    int layoutIndex = -1;               // Combo3
    int zoomIndex = -1;                 // Combo2
    std::string pageNumberCorner = "3"; // pos: "0" to "3"
};

// The settings as the procedures read them, with the page picture's size.
WriterOptions WriterOptionsFor(const build::BuildSettings& settings, double imageWidthTwips, double imageHeightTwips);

// The page size of the current page. Throws PDFError (type mismatch) for a
// custom side that is missing, after setting the sides before it.
void psize(BuildWriter& pdf, const WriterOptions& options);
// Hidden menu bar and tool bars.
void hde(BuildWriter& pdf, const WriterOptions& options);
// The page layout the viewer opens with.
void lyt(BuildWriter& pdf, const WriterOptions& options);
// The magnification the viewer opens with.
void zom(BuildWriter& pdf, const WriterOptions& options);
// Writes `text` (followed by " " and `n` when n is not 0) at the page-number
// corner `corner` of the current page of `pdf`.
void StampPageText(BuildWriter& pdf, const std::string& corner, int16_t n, const std::string& text);

} // namespace quillex
