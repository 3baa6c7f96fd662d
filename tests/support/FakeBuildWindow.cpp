/*
 * Builds the test window's fixed settings, answers picture sizes from the pictures table before
 * falling back to the file's JPEG header, and records each status text and yield for the test to
 * inspect.
 */
#include "tests/support/FakeBuildWindow.h"

#include <filesystem>

namespace fixtures {

FakeBuildWindow::FakeBuildWindow() {
    settings.fontsFolder = QUILLEX_FONTS_DIR;
    settings.title = "MY PDF";
    settings.showBookmarkPane = true;
    settings.pageSizeIndex = 5; // A4
    settings.addBookmark = true;
    settings.bookmarkText = "My Photo";
    settings.addPageNumber = true;
    settings.pageText = "My Photo";
    settings.uiText = [](int entry) { return "[" + std::to_string(entry) + "]"; };
}

std::optional<build::PixelSize> FakeBuildWindow::PictureSize(const std::string& path) const {
    // Only the file name is matched, so a path in any folder finds the same table entry.
    auto found = pictures.find(std::filesystem::path(path).filename().string());
    if (found == pictures.end()) {
        return build::JpegPictureSize(path);
    }
    return build::PixelSize{found->second.first, found->second.second};
}

void FakeBuildWindow::SetStatus(const std::string& text) {
    status_ = text;
    statusCaptions.push_back(text);
}

void FakeBuildWindow::Yield() {
    ++yields;
    if (onYield) {
        onYield();
    }
}

} // namespace fixtures
