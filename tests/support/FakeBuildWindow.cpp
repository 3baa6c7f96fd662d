#include "tests/support/FakeBuildWindow.h"

#include "app/build/BuildWriter.h"

#include <filesystem>
#include <stdexcept>

namespace fixtures {

FakeBuildWindow::FakeBuildWindow() : fontsFolder(QUILLEX_FONTS_DIR) {}

std::string FakeBuildWindow::List1List(int n) {
    return n >= 0 && n < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(n)] : std::string();
}

bool FakeBuildWindow::Image1Load(const std::string& path) {
    auto found = pictures.find(std::filesystem::path(path).filename().string());
    if (found == pictures.end()) {
        return false;
    }
    SetImage1Pixels(found->second.first, found->second.second);
    return true;
}

void FakeBuildWindow::Image1SetSize(float widthTwips, float heightTwips) {
    image1Width_ = widthTwips;
    image1Height_ = heightTwips;
}

void FakeBuildWindow::SetImage1Pixels(int width, int height) {
    Image1SetSize(static_cast<float>(width) * 15, static_cast<float>(height) * 15);
}

void FakeBuildWindow::lblSTATUSSetCaption(const std::string& text) {
    status_ = text;
    statusCaptions.push_back(text);
}

void FakeBuildWindow::DoEvents() {
    ++doEvents;
    if (onDoEvents) {
        onDoEvents();
    }
}

void FakeBuildWindow::psize(BuildWriter& pdf) {
    static const int kFormatCodes[] = {10, 7, 6, 1, 0, 2, 8, 9, 11, 12, 13, 14, 15, 16, 3, 4, 17};
    if (pageSizeIndex == 0) {
        pdf.PDFPageWidth(image1Width_ / 15);
        pdf.PDFPageHeight(image1Height_ / 15);
    } else if (pageSizeIndex >= 1 && pageSizeIndex <= 17) {
        pdf.PDFFormatPage(kFormatCodes[pageSizeIndex - 1]);
    } else if (pageSizeIndex == 18) {
        pdf.PDFPageWidth(std::stod(customWidth));
        pdf.PDFPageHeight(std::stod(customHeight));
    }
}

void FakeBuildWindow::hde(BuildWriter& pdf) {
    if (hideMenuBar == 1 && hideToolBars == 1) {
        pdf.PDFSetViewerPreferences(12);
    } else if (hideMenuBar == 1) {
        pdf.PDFSetViewerPreferences(2);
    } else if (hideToolBars == 1) {
        pdf.PDFSetViewerPreferences(1);
    }
}

void FakeBuildWindow::lyt(BuildWriter& pdf) {
    static const int kModes[] = {1, 3, 0, 2};
    if (layoutIndex >= 0 && layoutIndex < 4) {
        pdf.PDFSetLayoutMode(kModes[layoutIndex]);
    }
}

void FakeBuildWindow::zom(BuildWriter& pdf) {
    static const int kModes[] = {3, 0, 1, 2, 10, 25, 50, 100, 200, 400, 800, 1600, 2400, 3200, 6400};
    if (zoomIndex >= 0 && zoomIndex < 15) {
        pdf.PDFSetZoomMode(kModes[zoomIndex]);
    }
}

void FakeBuildWindow::StampPageText(BuildWriter& pdf, int16_t n, const std::string& text) {
    stampedTexts.push_back({n, text});
    std::string s = n != 0 ? text + " " + std::to_string(n) : text;
    pdf.PDFSetTextColor(0);
    pdf.PDFSetAlignement(2);
    pdf.PDFSetFont(0, 10, 0);
    pdf.PDFSetFill(false);
    double width = pdf.PDFGetStringWidth(s, "Helvetica", 10);
    double PW = pdf.PDFGetPageWidth(), PH = pdf.PDFGetPageHeight();
    if (pageTextCorner == "0") {
        pdf.PDFTextOut(s, 20, 20);
    } else if (pageTextCorner == "1") {
        pdf.PDFTextOut(s, PW - 20 - width, 20);
    } else if (pageTextCorner == "2") {
        pdf.PDFTextOut(s, 20, PH - 20);
    } else if (pageTextCorner == "3") {
        pdf.PDFTextOut(s, PW - 20 - width, PH - 20);
    }
}

} // namespace fixtures
