// Where the composer puts the images of a page, for one, two, four and
// eight images a page, fitted and stretched.
#include "tests/app/build/BuildTestSupport.h"

#include "app/build/FitSearch.h"

namespace {

// Expected position and size, in page points, of one placed image; x and y are compared with the
// recorded corner, w and h with the recorded size.
struct Rect {
    double x, y, w, h;
};

// One layout scenario. The flow cases below show imagesAPage 0, 1, 2 and 3 give one, two, four and
// eight entries a page. Every entry gets the same picture size, and only the slots listed in
// expected are checked.
struct PlacementCase {
    const char* name;
    double pageWidth, pageHeight; // 0: A4 from the page-size list
    int imagesAPage;
    build::Placement placement;
    int pictureWidth, pictureHeight;
    int entries;
    std::vector<std::pair<int, Rect>> expected; // slot (0-based on page 1) and where
};

// RecordedBuild supplies window, builds, List, CustomPage and Writer(); the parameter supplies one
// PlacementCase per run.
class PageComposerTest : public buildtest::RecordedBuild, public ::testing::WithParamInterface<PlacementCase> {};

// The index into the recorded images is taken as the slot number. The check therefore relies on
// entries being drawn in list order with nothing recorded between them, which the file name
// e<slot>.jpg confirms.
TEST_P(PageComposerTest, PlacesEachSlotWhereTheLayoutSays) {
    const PlacementCase& c = GetParam();
    // A zero width keeps A4 from the page-size list (595 by 842 in the cases below), so CustomPage
    // is called only for custom pages.
    if (c.pageWidth != 0) {
        CustomPage(c.pageWidth, c.pageHeight);
    }
    window.settings.imagesAPage = c.imagesAPage;
    window.settings.placement = c.placement;
    // A link is set so that each placed image can be checked to carry it.
    window.settings.imageLink = "https://example.org/";
    List(c.entries, c.pictureWidth, c.pictureHeight);

    // Runs the whole build with these settings, and the recording writer keeps what is drawn.
    builds.lblADVANCE_Click(window.settings);

    const auto& images = Writer().images;
    for (const auto& [slot, rect] : c.expected) {
        SCOPED_TRACE("slot " + std::to_string(slot + 1));
        // ASSERT rather than EXPECT, so that a short image list ends this slot before images is
        // indexed past its end.
        ASSERT_LT(static_cast<size_t>(slot), images.size());
        const fixtures::PlacedImage& placed = images[static_cast<size_t>(slot)];
        EXPECT_EQ(placed.page, 1);
        EXPECT_EQ(placed.file, window.settings.workFolder + "/e" + std::to_string(slot) + ".jpg");
        // A tolerance of 1e-3 points, because some expected values come from float arithmetic. For
        // example, one_fit_portrait_wider divides with floats.
        EXPECT_NEAR(placed.x, rect.x, 1e-3);
        EXPECT_NEAR(placed.y, rect.y, 1e-3);
        EXPECT_NEAR(placed.w, rect.w, 1e-3);
        EXPECT_NEAR(placed.h, rect.h, 1e-3);
        EXPECT_EQ(placed.link, "https://example.org/");
    }
}

// A4 cases use 595 by 842. one_fit_smaller_centred keeps 400x300 at its own size and centres it:
// (595-400)/2=97.5, (842-300)/2=271. one_stretch fills the page less 5 points each side (590x790)
// whatever the picture. two_stretch gives each half 390 high, the second starting at 405.
// four_stretch uses no margin. In four_fit_square a 50x50 picture is enlarged to 300x300, and slot
// 1 lies below slot 0 before slot 2 starts the next column. Fitted images in two and eight a page
// start at y 0 of their cell rather than being centred vertically.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PageComposerTest,
    ::testing::Values(
        PlacementCase{
            "one_fit_smaller_centred", 0, 0, 0, build::Placement::Fit, 400, 300, 1, {{0, {97.5, 271, 400, 300}}}},
        PlacementCase{
            "one_fit_exact_page_own_size", 0, 0, 0, build::Placement::Fit, 595, 842, 1, {{0, {0, 0, 595, 842}}}},
        PlacementCase{"one_fit_landscape_search",
                      842,
                      595,
                      0,
                      build::Placement::Fit,
                      1000,
                      800,
                      1,
                      {{0, {49.5, 0.3, 743, 594.4}}}},
        PlacementCase{
            "one_fit_landscape_at_once", 600, 800, 0, build::Placement::Fit, 1200, 900, 1, {{0, {0, 175, 600, 450}}}},
        PlacementCase{"one_fit_portrait_wider",
                      600,
                      800,
                      0,
                      build::Placement::Fit,
                      650,
                      700,
                      1,
                      {{0, {(600 - 646 / (10500.0f / 9750.0f)) / 2, 0, 646 / (10500.0f / 9750.0f), 646}}}},
        PlacementCase{
            "one_fit_portrait_top", 600, 800, 0, build::Placement::Fit, 900, 1000, 1, {{0, {0.3, 0, 599.4, 666}}}},
        PlacementCase{"one_stretch", 600, 800, 0, build::Placement::Stretch, 30, 2000, 1, {{0, {5, 5, 590, 790}}}},
        PlacementCase{"two_fit_landscape",
                      600,
                      800,
                      1,
                      build::Placement::Fit,
                      1200,
                      900,
                      2,
                      {{0, {33.5, 0.125, 533, 399.75}}, {1, {33.5, 400.125, 533, 399.75}}}},
        PlacementCase{"two_fit_portrait",
                      600,
                      800,
                      1,
                      build::Placement::Fit,
                      300,
                      400,
                      2,
                      {{0, {150, 0, 300, 400}}, {1, {150, 400, 300, 400}}}},
        PlacementCase{"two_fit_portrait_narrow_page",
                      200,
                      1000,
                      1,
                      build::Placement::Fit,
                      300,
                      400,
                      2,
                      {{0, {0.25, 0, 199.5, 266}}, {1, {0.25, 500, 199.5, 266}}}},
        PlacementCase{"two_stretch",
                      600,
                      800,
                      1,
                      build::Placement::Stretch,
                      10,
                      10,
                      2,
                      {{0, {5, 5, 590, 390}}, {1, {5, 405, 590, 390}}}},
        PlacementCase{"four_fit_square",
                      800,
                      600,
                      2,
                      build::Placement::Fit,
                      50,
                      50,
                      3,
                      {{0, {50, 0, 300, 300}}, {1, {50, 300, 300, 300}}, {2, {450, 0, 300, 300}}}},
        PlacementCase{"four_fit_four_by_three",
                      600,
                      800,
                      2,
                      build::Placement::Fit,
                      400,
                      300,
                      3,
                      {{0, {0, 0, 300, 225}}, {1, {0, 400, 300, 225}}, {2, {300, 0, 300, 225}}}},
        PlacementCase{
            "four_fit_portrait", 600, 800, 2, build::Placement::Fit, 140, 150, 1, {{0, {0.2, 0, 299.6, 321}}}},
        PlacementCase{
            "four_stretch",
            600,
            800,
            2,
            build::Placement::Stretch,
            1,
            1,
            4,
            {{0, {0, 0, 300, 400}}, {1, {0, 400, 300, 400}}, {2, {300, 0, 300, 400}}, {3, {300, 400, 300, 400}}}},
        PlacementCase{"eight_fit_landscape",
                      600,
                      800,
                      3,
                      build::Placement::Fit,
                      400,
                      300,
                      3,
                      {{0, {17, 0, 266, 199.5}}, {1, {17, 200, 266, 199.5}}, {2, {17, 400, 266, 199.5}}}},
        PlacementCase{"eight_fit_square", 600, 800, 3, build::Placement::Fit, 300, 300, 1, {{0, {50, 0, 200, 200}}}},
        PlacementCase{"eight_fit_wide", 600, 800, 3, build::Placement::Fit, 1000, 100, 1, {{0, {0, 0, 300, 30}}}},
        PlacementCase{
            "eight_fit_portrait", 600, 800, 3, build::Placement::Fit, 300, 400, 3, {{2, {75, 400, 150, 200}}}},
        PlacementCase{"eight_fit_a4_slots_seven_eight",
                      0,
                      0,
                      3,
                      build::Placement::Fit,
                      400,
                      300,
                      8,
                      {{6, {306, 421, 280.5, 210.375}}, {7, {306, 631.5, 280.5, 210.375}}}},
        PlacementCase{"eight_fit_a4_portrait",
                      0,
                      0,
                      3,
                      build::Placement::Fit,
                      300,
                      400,
                      7,
                      {{6, {367.3125, 421, 157.875, 210.5}}}},
        PlacementCase{"eight_stretch_a4",
                      0,
                      0,
                      3,
                      build::Placement::Stretch,
                      5,
                      5,
                      2,
                      {{0, {2, 2, 293.5, 206.5}}, {1, {2, 212.5, 293.5, 206.5}}}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(FitSearchTest, CountsWholePointsUpToTheBoundRoundedHalfToEven) {
    EXPECT_EQ(build::SearchBound(594.5), 594);
    EXPECT_EQ(build::SearchBound(595.5), 596);
    EXPECT_EQ(build::SearchBound(210.5), 210);
    // A box that never fits within the bound places nothing.
    EXPECT_FALSE(build::FitLandscape(10, 0.5, 3, 1.0f).has_value());
    // Here k is 99, and 842-99=743 is the width in one_fit_landscape_search; its height is
    // 743/1.25=594.4.
    auto fit = build::FitLandscape(842, 595, 842, 1.25f);
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(fit->k, 99);
    // The ratio 10500/9750 equals 700/650. Here k is 154, and 800-154=646 is the height in
    // one_fit_portrait_wider.
    auto portrait = build::FitPortrait(600, 800, 800, 10500.0f / 9750.0f);
    ASSERT_TRUE(portrait.has_value());
    EXPECT_EQ(portrait->k, 154);
}

// A page-flow scenario: the layout choice, how many entries are listed, the expected page count,
// and how many images each page should carry.
struct FlowCase {
    int imagesAPage;
    int entries;
    int pages;
    std::vector<int> entriesPerPage;
};

class PageFlowTest : public buildtest::RecordedBuild, public ::testing::WithParamInterface<FlowCase> {};

// The first page needs no PDFNewPage call, so there is one fewer new-page call than pages, while
// PDFEndPage closes every page. Images must arrive as e0, e1 and so on in list order.
TEST_P(PageFlowTest, FillsPagesInListOrderWithoutATrailingEmptyPage) {
    const FlowCase& c = GetParam();
    window.settings.imagesAPage = c.imagesAPage;
    List(c.entries, 100, 80);
    builds.lblADVANCE_Click(window.settings);
    const fixtures::RecordingWriter& pdf = Writer();
    EXPECT_EQ(pdf.pages, c.pages);
    EXPECT_EQ(fixtures::CountCalls(pdf, "PDFNewPage"), c.pages - 1);
    EXPECT_EQ(fixtures::CountCalls(pdf, "PDFEndPage"), c.pages);
    std::vector<int> perPage(static_cast<size_t>(c.pages), 0);
    int next = 0;
    for (const auto& image : pdf.images) {
        EXPECT_EQ(image.file, window.settings.workFolder + "/e" + std::to_string(next++) + ".jpg");
        // at() rather than [] so that an image recorded on a page beyond the expected count throws
        // instead of writing out of range.
        ++perPage.at(static_cast<size_t>(image.page - 1));
    }
    EXPECT_EQ(perPage, c.entriesPerPage);
    // The page texts name the entry of each page's last slot.
    ASSERT_EQ(pdf.texts.size(), static_cast<size_t>(c.pages));
    for (int page = 0; page < c.pages; ++page) {
        EXPECT_EQ(pdf.texts[static_cast<size_t>(page)].text, "Page " + std::to_string(page + 1));
    }
}

// Ten entries at eight a page give pages of 8 and 2. Exactly eight entries give a single page,
// with no empty page after it. Choices 4 and -1 still open one page per entry but place no image
// on any of them.
INSTANTIATE_TEST_SUITE_P(Counts, PageFlowTest,
                         ::testing::Values(FlowCase{0, 1, 1, {1}}, FlowCase{0, 3, 3, {1, 1, 1}},
                                           FlowCase{1, 3, 2, {2, 1}}, FlowCase{2, 6, 2, {4, 2}},
                                           FlowCase{3, 10, 2, {8, 2}}, FlowCase{3, 8, 1, {8}},
                                           // An unknown choice: one empty page per entry.
                                           FlowCase{4, 3, 3, {0, 0, 0}}, FlowCase{-1, 2, 2, {0, 0}}));

} // namespace
