// The stamp image, the bookmarks and the page text of every page.
#include "tests/app/build/BuildTestSupport.h"

#include "app/build/PageSteps.h"

namespace {

// Only a lower-case jpg, jpeg, tif, tiff, png or tga ending is removed, and only the last one.
// IMG.JPG and x.png.bak stay whole, a.jpg.jpg loses one ending, and ".png" becomes empty. In
// "my.gift.png" only ".png" goes, since "gift" is not taken for an ending.
TEST(ShortNameTest, StripsOneTrailingPictureExtensionCaseForCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpg", "photo"},     {"scan.tiff", "scan"},      {"scan.tif", "scan"},
        {"IMG.JPG", "IMG.JPG"},     {"my.gift.png", "my.gift"}, {"a.jpg.jpg", "a.jpg"},
        {"pic.jpeg", "pic"},        {"notes.txt", "notes.txt"}, {".png", ""},
        {"archive.tga", "archive"}, {"x.png.bak", "x.png.bak"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(build::ShortName(name), expected) << name;
    }
}

// A 600x800 page with a 100x50 stamp; bookmarks and page numbers are off, so only images are
// recorded for these runs.
class StampTest : public buildtest::RecordedBuild {
protected:
    void SetUp() override {
        CustomPage(600, 800);
        window.settings.stampOn = true;
        window.settings.stampPath = "/stamps/mark.jpg";
        window.settings.stampLink = "mailto:me@example.org";
        window.settings.stampSize = {100, 50};
        window.settings.addBookmark = false;
        window.settings.addPageNumber = false;
    }
    // Picks the stamp out of the recorded images by comparing each file with the stamp path.
    std::vector<fixtures::PlacedImage> Stamps() {
        std::vector<fixtures::PlacedImage> stamps;
        for (const auto& image : Writer().images) {
            if (image.file == window.settings.stampPath) {
                stamps.push_back(image);
            }
        }
        return stamps;
    }
};

// Nine position codes. x is 0, (600-100)/2=250 or 600-100=500, and y is 0, (800-50)/2=375 or
// 800-50=750. Code 2 is the centre (250,375) and code 4 is (500,750).
TEST_F(StampTest, PlacesTheStampAtItsPositionAtNaturalSize) {
    const std::pair<double, double> where[] = {{0, 0},   {0, 750},   {250, 375}, {500, 0},  {500, 750},
                                               {0, 375}, {500, 375}, {250, 0},   {250, 750}};
    for (int code = 0; code < 9; ++code) {
        SCOPED_TRACE(code);
        // Writers and entries are cleared on each round, so every build records one page with one
        // entry.
        writers.clear();
        window.settings.entries.clear();
        window.settings.stampPosition = code;
        List(1, 100, 100);
        builds.lblADVANCE_Click(window.settings);
        auto stamps = Stamps();
        ASSERT_EQ(stamps.size(), 1u);
        EXPECT_DOUBLE_EQ(stamps[0].x, where[code].first);
        EXPECT_DOUBLE_EQ(stamps[0].y, where[code].second);
        EXPECT_DOUBLE_EQ(stamps[0].w, 100);
        EXPECT_DOUBLE_EQ(stamps[0].h, 50);
        EXPECT_EQ(stamps[0].link, "mailto:me@example.org");
        // Drawn after, and over, the page's image.
        EXPECT_EQ(Writer().images.back().file, window.settings.stampPath);
    }
}

// Ten entries at eight a page give two pages and one stamp on each. Index 8 is the stamp because
// it follows the eight images of page 1.
TEST_F(StampTest, OncePerPageAfterTheLastImageAndOnlyWhenChosen) {
    window.settings.stampPosition = 4;
    window.settings.imagesAPage = 3;
    List(10, 40, 30);
    builds.lblADVANCE_Click(window.settings);
    auto stamps = Stamps();
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].page, 1);
    EXPECT_EQ(stamps[1].page, 2);
    EXPECT_EQ(Writer().images[8].file, window.settings.stampPath);

    // The stamp is switched off, no position is set, or the position is out of range (9 or -1): in
    // each case no stamp is drawn. value_or(-2) only labels a missing position in the failure
    // message.
    for (auto [on, position] : {std::pair{false, std::optional<int>(4)}, std::pair{true, std::optional<int>()},
                                std::pair{true, std::optional<int>(9)}, std::pair{true, std::optional<int>(-1)}}) {
        writers.clear();
        window.settings.stampOn = on;
        window.settings.stampPosition = position;
        builds.lblADVANCE_Click(window.settings);
        EXPECT_TRUE(Stamps().empty()) << on << " " << position.value_or(-2);
    }
}

// With position code 2, a 700x900 stamp on a 600x800 page is placed at (600-700)/2=-50 and
// (800-900)/2=-50, not clamped to the page.
TEST_F(StampTest, AStampLargerThanThePageKeepsItsNegativePosition) {
    window.settings.stampSize = {700, 900};
    window.settings.stampPosition = 2;
    List(1, 10, 10);
    builds.lblADVANCE_Click(window.settings);
    auto stamps = Stamps();
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_DOUBLE_EQ(stamps[0].x, -50);
    EXPECT_DOUBLE_EQ(stamps[0].y, -50);
}

// The same style number drives both the bookmark texts and the page texts. The vectors hold the
// text for page 1, then for page 2.
struct TextCase {
    int style;
    std::vector<std::string> bookmarkTexts; // of pages 1 and 2
    std::vector<std::string> pageTexts;
};

class PageTextTest : public buildtest::RecordedBuild, public ::testing::WithParamInterface<TextCase> {};

// Six entries at four a page fill two pages, whose last slots hold d.tiff and f.my.gif. Each page
// gets a level-0 bookmark at y 0 and a level-1 bookmark at y 400.
TEST_P(PageTextTest, NamesTheEntryOfThePagesLastSlot) {
    const TextCase& c = GetParam();
    CustomPage(600, 800);
    window.settings.imagesAPage = 2;
    window.settings.bookmarkStyle = c.style;
    window.settings.pageTextStyle = c.style;
    window.settings.bookmarkText = "Holiday";
    window.settings.pageText = "Sheet";
    for (const char* name : {"a.jpg", "b.png", "c.jpg", "d.tiff", "e.jpg", "f.my.gif"}) {
        window.settings.entries.push_back(name);
        window.pictures[name] = {40, 30};
    }
    builds.lblADVANCE_Click(window.settings);
    const auto& bookmarks = Writer().bookmarks;
    ASSERT_EQ(bookmarks.size(), 2 * c.bookmarkTexts.size());
    for (size_t n = 0; n < bookmarks.size(); ++n) {
        EXPECT_EQ(bookmarks[n].page, static_cast<int>(n / 2) + 1);
        EXPECT_EQ(bookmarks[n].text, c.bookmarkTexts[n / 2]);
        EXPECT_EQ(bookmarks[n].level, static_cast<int>(n % 2));
        EXPECT_DOUBLE_EQ(bookmarks[n].y, n % 2 == 0 ? 0 : 400);
    }
    const auto& texts = Writer().texts;
    ASSERT_EQ(texts.size(), c.pageTexts.size());
    for (size_t n = 0; n < c.pageTexts.size(); ++n) {
        EXPECT_EQ(texts[n].text, c.pageTexts[n]);
    }
}

// Style 0 gives "Page N", 1 the short name, 2 the full file name, 3 the chosen text plus the page
// number, and 4 or -1 no bookmarks or page texts.
INSTANTIATE_TEST_SUITE_P(Styles, PageTextTest,
                         ::testing::Values(TextCase{0, {"Page 1", "Page 2"}, {"Page 1", "Page 2"}},
                                           TextCase{1, {"d", "f.my"}, {"d", "f.my"}},
                                           TextCase{2, {"d.tiff", "f.my.gif"}, {"d.tiff", "f.my.gif"}},
                                           TextCase{3, {"Holiday 1", "Holiday 2"}, {"Sheet 1", "Sheet 2"}},
                                           TextCase{4, {}, {}}, TextCase{-1, {}, {}}));

} // namespace
