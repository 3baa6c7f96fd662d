// The stamp image, the bookmarks and the page text of every page.
#include "tests/app/build/BuildTestSupport.h"

#include "app/build/PageSteps.h"

namespace {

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

class StampTest : public buildtest::RecordedBuild {
protected:
    void SetUp() override {
        CustomPage(600, 800);
        window.stampOn = 1;
        window.stampPath = "/stamps/mark.jpg";
        window.stampLink = "mailto:me@example.org";
        window.stampWidthTwips = 100 * 15;
        window.stampHeightTwips = 50 * 15;
        window.addBookmark = 0;
        window.addPageNumber = 0;
    }
    std::vector<fixtures::PlacedImage> Stamps() {
        std::vector<fixtures::PlacedImage> stamps;
        for (const auto& image : Writer().images) {
            if (image.file == window.stampPath) {
                stamps.push_back(image);
            }
        }
        return stamps;
    }
};

TEST_F(StampTest, PlacesTheStampAtItsPositionAtNaturalSize) {
    const std::pair<double, double> where[] = {{0, 0},   {0, 750},   {250, 375}, {500, 0},  {500, 750},
                                               {0, 375}, {500, 375}, {250, 0},   {250, 750}};
    for (int code = 0; code < 9; ++code) {
        SCOPED_TRACE(code);
        writers.clear();
        window.entries.clear();
        window.stampPosition = std::to_string(code);
        List(1, 100, 100);
        builds.lblADVANCE_Click();
        auto stamps = Stamps();
        ASSERT_EQ(stamps.size(), 1u);
        EXPECT_DOUBLE_EQ(stamps[0].x, where[code].first);
        EXPECT_DOUBLE_EQ(stamps[0].y, where[code].second);
        EXPECT_DOUBLE_EQ(stamps[0].w, 100);
        EXPECT_DOUBLE_EQ(stamps[0].h, 50);
        EXPECT_EQ(stamps[0].link, "mailto:me@example.org");
        // Drawn after, and over, the page's image.
        EXPECT_EQ(Writer().images.back().file, window.stampPath);
    }
}

TEST_F(StampTest, OncePerPageAfterTheLastImageAndOnlyWhenChosen) {
    window.stampPosition = "4";
    window.imagesAPage = "3";
    List(10, 40, 30);
    builds.lblADVANCE_Click();
    auto stamps = Stamps();
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].page, 1);
    EXPECT_EQ(stamps[1].page, 2);
    EXPECT_EQ(Writer().images[8].file, window.stampPath);

    for (auto [on, position] : {std::pair{0, "4"}, std::pair{1, "n"}, std::pair{1, "9"}, std::pair{1, " 4"}}) {
        writers.clear();
        window.stampOn = on;
        window.stampPosition = position;
        builds.lblADVANCE_Click();
        EXPECT_TRUE(Stamps().empty()) << on << " " << position;
    }
}

TEST_F(StampTest, AStampLargerThanThePageKeepsItsNegativePosition) {
    window.stampWidthTwips = 700 * 15;
    window.stampHeightTwips = 900 * 15;
    window.stampPosition = "2";
    List(1, 10, 10);
    builds.lblADVANCE_Click();
    auto stamps = Stamps();
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_DOUBLE_EQ(stamps[0].x, -50);
    EXPECT_DOUBLE_EQ(stamps[0].y, -50);
}

struct TextCase {
    const char* style;
    std::vector<std::string> bookmarkTexts; // of pages 1 and 2
    std::vector<std::pair<int, std::string>> pageTexts;
};

class PageTextTest : public buildtest::RecordedBuild, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PageTextTest, NamesTheEntryOfThePagesLastSlot) {
    const TextCase& c = GetParam();
    CustomPage(600, 800);
    window.imagesAPage = "2";
    window.bookmarkStyle = c.style;
    window.pageTextStyle = c.style;
    window.bookmarkText = "Holiday";
    window.pageText = "Sheet";
    for (const char* name : {"a.jpg", "b.png", "c.jpg", "d.tiff", "e.jpg", "f.my.gif"}) {
        window.entries.push_back(name);
        window.pictures[name] = {40, 30};
    }
    builds.lblADVANCE_Click();
    const auto& bookmarks = Writer().bookmarks;
    ASSERT_EQ(bookmarks.size(), 2 * c.bookmarkTexts.size());
    for (size_t n = 0; n < bookmarks.size(); ++n) {
        EXPECT_EQ(bookmarks[n].page, static_cast<int>(n / 2) + 1);
        EXPECT_EQ(bookmarks[n].text, c.bookmarkTexts[n / 2]);
        EXPECT_EQ(bookmarks[n].level, static_cast<int>(n % 2));
        EXPECT_DOUBLE_EQ(bookmarks[n].y, n % 2 == 0 ? 0 : 400);
    }
    ASSERT_EQ(window.stampedTexts.size(), c.pageTexts.size());
    for (size_t n = 0; n < c.pageTexts.size(); ++n) {
        EXPECT_EQ(window.stampedTexts[n].n, c.pageTexts[n].first);
        EXPECT_EQ(window.stampedTexts[n].text, c.pageTexts[n].second);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, PageTextTest,
                         ::testing::Values(TextCase{"0", {"Page 1", "Page 2"}, {{1, "Page"}, {2, "Page"}}},
                                           TextCase{"1", {"d", "f.my"}, {{0, "d"}, {0, "f.my"}}},
                                           TextCase{"2", {"d.tiff", "f.my.gif"}, {{0, "d.tiff"}, {0, "f.my.gif"}}},
                                           TextCase{"3", {"Holiday 1", "Holiday 2"}, {{1, "Sheet"}, {2, "Sheet"}}},
                                           TextCase{"4", {}, {}}, TextCase{"", {}, {}}));

} // namespace
