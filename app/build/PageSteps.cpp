#include "app/build/PageSteps.h"

#include "app/ImageExtensions.h"
#include "app/build/BuildWindow.h"
#include "app/build/BuildWriter.h"
#include "app/build/SkipOnError.h"

#include <optional>

namespace build {

namespace {

// The index of `text` among "0", "1", ... up to count - 1, compared exactly.
std::optional<int> ChoiceIndex(const std::string& text, int count) {
    for (int n = 0; n < count; ++n) {
        if (text == std::to_string(n)) {
            return n;
        }
    }
    return std::nullopt;
}

} // namespace

std::string ShortName(const std::string& fileName) {
    for (std::string_view extension : quillex::kImageExtensions) {
        if (fileName.ends_with(extension)) {
            return fileName.substr(0, fileName.size() - extension.size());
        }
    }
    return fileName;
}

void PlaceStampImage(BuildPage& page) {
    BuildWindow& window = page.window;
    BuildWriter& pdf = page.pdf;
    if (window.Check1() != 1) {
        return;
    }
    auto position = ChoiceIndex(window.l(), 9);
    if (!position) {
        return;
    }
    const std::string file = window.wpath();
    const double sw = window.waterWidth() / 15.0;
    const double sh = window.waterHeight() / 15.0;
    const std::string link = window.XPText12();
    const double PW = pdf.PDFGetPageWidth();
    const double PH = pdf.PDFGetPageHeight();
    const double left = 0, centreX = PW / 2 - sw / 2, right = PW - sw;
    const double top = 0, middleY = PH / 2 - sh / 2, bottom = PH - sh;
    // Positions in the order of their codes "0" to "8".
    const double xs[] = {left, left, centreX, right, right, left, right, centreX, centreX};
    const double ys[] = {top, bottom, middleY, top, bottom, middleY, middleY, top, bottom};
    pdf.PDFImage(file, xs[*position], ys[*position], sw, sh, link);
}

void AddPageBookmarks(BuildPage& page) {
    BuildWindow& window = page.window;
    if (window.XPCheck1() != 1) {
        return;
    }
    auto style = ChoiceIndex(window.book(), 4);
    if (!style) {
        return;
    }
    const std::string counter = std::to_string(page.pageCounter);
    // The short name is formed once; the other styles read their source again.
    const std::string shortName = *style == 1 ? ShortName(window.List1List(page.i)) : std::string();
    auto text = [&]() -> std::string {
        switch (*style) {
        case 0: return "Page " + counter;
        case 1: return shortName;
        case 2: return window.List1List(page.i);
        default: return window.XPText1() + " " + counter;
        }
    };
    page.pdf.PDFSetBookmark(text(), 0, 0);
    page.pdf.PDFSetBookmark(text(), 1, page.pdf.PDFGetPageHeight() / 2);
}

void AddPageNumberText(BuildPage& page) {
    BuildWindow& window = page.window;
    if (window.XPCheck2() != 1) {
        return;
    }
    auto style = ChoiceIndex(window.pge(), 4);
    if (!style) {
        return;
    }
    switch (*style) {
    case 0: window.StampPageText(page.pdf, page.pageCounter, "Page"); break;
    case 1: window.StampPageText(page.pdf, 0, ShortName(window.List1List(page.i))); break;
    case 2: window.StampPageText(page.pdf, 0, window.List1List(page.i)); break;
    default: window.StampPageText(page.pdf, page.pageCounter, window.XPText2()); break;
    }
}

} // namespace build
