/*
 * Holds the per-page steps that run after composing; each returns without writing when its option
 * is off or its style or position code is out of range. Bookmark and page-text names come from the
 * entry at page.i, which ComposePage leaves at the page's last slot, and ShortName trims their
 * picture extension.
 */
#include "app/build/PageSteps.h"

#include "app/build/BuildWriter.h"
#include "app/build/ImageExtensions.h"
#include "app/build/OptionToWriter.h"

namespace build {

std::string ShortName(const std::string& fileName) {
    // Checks the extensions in list order and removes only the first match, so "a.png.jpg" gives
    // "a.png".
    for (std::string_view extension : quillex::kImageExtensions) {
        if (fileName.ends_with(extension)) {
            return fileName.substr(0, fileName.size() - extension.size());
        }
    }
    return fileName;
}

void PlaceStampImage(BuildPage& page) {
    const BuildSettings& settings = page.settings;
    BuildWriter& pdf = page.pdf;
    if (!settings.stampOn || !settings.stampPosition || *settings.stampPosition < 0 || *settings.stampPosition > 8) {
        return;
    }
    const int position = *settings.stampPosition;
    const double sw = static_cast<double>(settings.stampSize.width);
    const double sh = static_cast<double>(settings.stampSize.height);
    const double PW = pdf.PDFGetPageWidth();
    const double PH = pdf.PDFGetPageHeight();
    // y counts down from the page's top, since bottom is PH - sh; the centred positions subtract
    // half the stamp's side.
    const double left = 0, centreX = PW / 2 - sw / 2, right = PW - sw;
    const double top = 0, middleY = PH / 2 - sh / 2, bottom = PH - sh;
    // Positions in the order of their codes 0 to 8.
    const double xs[] = {left, left, centreX, right, right, left, right, centreX, centreX};
    // Code 1, for instance, is xs[1] = left with ys[1] = bottom, the lower left corner; code 2 is
    // the page's centre.
    const double ys[] = {top, bottom, middleY, top, bottom, middleY, middleY, top, bottom};
    pdf.PDFImage(settings.stampPath, xs[position], ys[position], sw, sh, settings.stampLink);
}

void AddPageBookmarks(BuildPage& page) {
    const BuildSettings& settings = page.settings;
    if (!settings.addBookmark || settings.bookmarkStyle < 0 || settings.bookmarkStyle > 3) {
        return;
    }
    const std::string counter = std::to_string(page.pageCounter);
    const std::string name = EntryName(settings, page.i);
    // The check above lets only styles 0 to 3 through, so only style 3 reaches default: the custom
    // text followed by the counter.
    auto text = [&]() -> std::string {
        switch (settings.bookmarkStyle) {
        case 0: return "Page " + counter;
        case 1: return ShortName(name);
        case 2: return name;
        default: return settings.bookmarkText + " " + counter;
        }
    };
    page.pdf.PDFSetBookmark(text(), 0, 0);
    page.pdf.PDFSetBookmark(text(), 1, page.pdf.PDFGetPageHeight() / 2);
}

void AddPageNumberText(BuildPage& page) {
    const BuildSettings& settings = page.settings;
    if (!settings.addPageNumber) {
        return;
    }
    const std::string corner = std::to_string(settings.pageTextCorner);
    const std::string name = EntryName(settings, page.i);
    // Styles 0 and 3 pass the counter so the number follows the text; 1 and 2 pass 0, which
    // StampPageText writes as no number.
    switch (settings.pageTextStyle) {
    case 0: quillex::StampPageText(page.pdf, corner, page.pageCounter, "Page"); break;
    case 1: quillex::StampPageText(page.pdf, corner, 0, ShortName(name)); break;
    case 2: quillex::StampPageText(page.pdf, corner, 0, name); break;
    case 3: quillex::StampPageText(page.pdf, corner, page.pageCounter, settings.pageText); break;
    default: break;
    }
}

} // namespace build
