// Everything a PDF build reads of the options and the picture list, taken
// as one value when the build starts: an option changed while a build runs
// waits for the next build.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace build {

enum class Placement { Fit, Stretch };

// Page sizes of the size list that the builds treat apart.
inline constexpr int kPictureSizePage = 0;
inline constexpr int kCustomSizePage = 18;

struct PixelSize {
    int width = 0;
    int height = 0;
};

struct BuildSettings {
    // What is written and where.
    bool pageGroups = false;          // one document per page group instead of one for all
    std::string outputfn;             // the single document's path
    std::vector<std::string> entries; // the work copies' file names in list order
    std::string workFolder;
    std::string documents;   // the user's documents folder, home of the page groups
    std::string fontsFolder; // the writer's font metrics

    // Document information.
    std::string title, author, subject, producer, keywords;

    // Pages.
    int orientation = 0;                             // 0 portrait, 1 landscape
    int pageSizeIndex = kPictureSizePage;            // the size list's entry, -1 for none
    std::optional<double> customWidth, customHeight; // points, for kCustomSizePage
    int imagesAPage = 0;                             // 0..3: 1, 2, 4 or 8 images a page
    Placement placement = Placement::Fit;
    std::string imageLink; // opened by a click on any image

    // The stamp image drawn over every page.
    bool stampOn = false;
    std::optional<int> stampPosition; // 0..8
    std::string stampPath, stampLink;
    PixelSize stampSize;

    // Bookmarks and page texts.
    bool addBookmark = false;
    int bookmarkStyle = 0; // 0 page number, 1 short name, 2 file name, 3 text and number
    std::string bookmarkText;
    bool addPageNumber = false;
    int pageTextStyle = 0; // as bookmarkStyle
    std::string pageText;
    int pageTextCorner = 3; // 0 top left, 1 top right, 2 bottom left, 3 bottom right

    // Viewer preferences.
    bool showBookmarkPane = false;
    bool hideMenuBar = false, hideToolBars = false;
    int layoutIndex = -1, zoomIndex = -1; // entries of their lists, -1 for none

    // The UI text of an entry, in the user's language.
    std::function<std::string(int entry)> uiText = [](int) { return std::string(); };
};

} // namespace build
