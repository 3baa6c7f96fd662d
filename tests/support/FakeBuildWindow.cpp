#include "tests/support/FakeBuildWindow.h"

#include "app/OptionToWriter.h"
#include "app/build/BuildWriter.h"

#include <filesystem>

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

quillex::WriterOptions FakeBuildWindow::writerOptions() const {
    quillex::WriterOptions options;
    options.pageSizeIndex = pageSizeIndex;
    options.imageWidthTwips = image1Width_;
    options.imageHeightTwips = image1Height_;
    options.customWidth = customWidth;
    options.customHeight = customHeight;
    options.hideMenuBar = hideMenuBar;
    options.hideToolBars = hideToolBars;
    options.layoutIndex = layoutIndex;
    options.zoomIndex = zoomIndex;
    options.pageNumberCorner = pageTextCorner;
    return options;
}

void FakeBuildWindow::psize(BuildWriter& pdf) { quillex::psize(pdf, writerOptions()); }
void FakeBuildWindow::hde(BuildWriter& pdf) { quillex::hde(pdf, writerOptions()); }
void FakeBuildWindow::lyt(BuildWriter& pdf) { quillex::lyt(pdf, writerOptions()); }
void FakeBuildWindow::zom(BuildWriter& pdf) { quillex::zom(pdf, writerOptions()); }

void FakeBuildWindow::StampPageText(BuildWriter& pdf, int16_t n, const std::string& text) {
    stampedTexts.push_back({n, text});
    quillex::StampPageText(pdf, pageTextCorner, n, text);
}

} // namespace fixtures
