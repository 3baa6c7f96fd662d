// The two builds as a whole: their set-up, the page sizes, the end message,
// and what happens when a step fails or the window acts during a yield.
#include "tests/app/build/BuildTestSupport.h"

#include "app/build/DecimalText.h"
#include "app/build/OutputNames.h"
#include "pdf/PDFError.h"
#include "platform/services/services.h"
#include "tests/support/PdfTestSupport.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using buildtest::RecordedBuild;

// Checks how the options map onto the writer. hideMenuBar gives viewer preferences 2, layoutIndex
// 1 gives layout mode 3, zoomIndex 7 gives zoom 100, and a hidden bookmark pane turns outlines
// off.
TEST_F(RecordedBuild, SetsUpTheDocumentFromTheOptionsAndOffersToOpenIt) {
    window.settings.title = "Trip";
    window.settings.author = "Ann";
    window.settings.subject = "Alps";
    window.settings.producer = "Us";
    window.settings.keywords = "snow";
    window.settings.hideMenuBar = true;
    window.settings.layoutIndex = 1;
    window.settings.zoomIndex = 7;
    window.settings.showBookmarkPane = false;
    List(2, 100, 80);
    // The queued IDYES answers the end prompt, which makes the build open the output through the
    // shell.
    services.messageBoxes.answers = {platform::IDYES};

    builds.lblADVANCE_Click(window.settings);

    ASSERT_EQ(writers.size(), 1u);
    const fixtures::RecordingWriter& pdf = Writer();
    EXPECT_EQ(pdf.title, "Trip");
    EXPECT_EQ(pdf.author, "Ann");
    EXPECT_EQ(pdf.creator, "Velmarind Quillex 1.0");
    EXPECT_EQ(pdf.subject, "Alps");
    EXPECT_EQ(pdf.producer, "Us");
    EXPECT_EQ(pdf.keywords, "snow");
    EXPECT_EQ(pdf.fileName, window.settings.outputfn);
    EXPECT_EQ(pdf.viewerPreferences, 2);
    EXPECT_EQ(pdf.layoutMode, 3);
    EXPECT_EQ(pdf.zoomMode, 100);
    EXPECT_FALSE(pdf.useOutlines);
    // The first sixteen calls are the document set-up in a fixed order; page calls follow them,
    // and the last call must end the document.
    const std::vector<std::string> setUp(pdf.calls.begin(), pdf.calls.begin() + 16);
    EXPECT_EQ(setUp, (std::vector<std::string>{"PDFTitle", "PDFAuthor", "PDFCreator", "PDFSubject", "PDFProducer",
                                               "PDFKeywords", "PDFFileName", "PDFLoadAfm", "PDFSetViewerPreferences",
                                               "PDFSetLayoutMode", "PDFFormatPage", "PDFOrientation", "PDFSetUnit",
                                               "PDFSetZoomMode", "PDFUseOutlines", "PDFView"}));
    EXPECT_EQ(pdf.calls.back(), "PDFEndDoc");

    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(services.messageBoxes.shown[0].prompt, "[107] " + window.settings.outputfn + " [108]");
    EXPECT_EQ(services.messageBoxes.shown[0].style, platform::MB_YESNO | platform::MB_ICONINFORMATION);
    EXPECT_EQ(services.shell.opened, std::vector<std::string>{window.settings.outputfn});
    EXPECT_EQ(window.statusCaptions,
              (std::vector<std::string>{"Creating PDF File, Please Wait ...", "PDF Created Successfully."}));
    // Each of these is switched on at the start and off at the end, so the window is put back
    // after the build.
    EXPECT_EQ(window.waitPointers, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window.panelVisible);
    EXPECT_EQ(window.buildRunning, (std::vector<bool>{true, false}));
    // One yield a page and one in the slot.
    EXPECT_EQ(window.yields, 4);
}

TEST_F(RecordedBuild, TheProgressPanelCountsTheEntriesAsTheyArePlaced) {
    struct Case {
        int pictureWidth;
        build::Placement placement;
        std::vector<int> values;
    };
    const Case cases[] = {
        {100, build::Placement::Fit, {0, 1, 0, 2, 1, 3, 2}},     // placed at its own size: the bar then shows i
        {100, build::Placement::Stretch, {0, 1, 0, 2, 1, 3, 2}}, // stretched: the same
        {2000, build::Placement::Fit, {0, 1, 2, 3}},             // fitted by the search: it stays at i + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureWidth);
        // Resetting the window clears the recorded lists and the settings, so the settings this
        // run needs are set again.
        window = fixtures::FakeBuildWindow();
        window.settings.workFolder = dir.file("work");
        window.settings.outputfn = dir.file("out.pdf");
        window.settings.placement = c.placement;
        List(3, c.pictureWidth, 100);
        builds.lblADVANCE_Click(window.settings);
        EXPECT_EQ(window.progressValues, c.values);
        // The count and the next entry's name are shown once before anything is placed (both
        // blank) and once after each entry. After the last entry the name is empty.
        EXPECT_EQ(window.counts, (std::vector<std::string>{"", "[118] 1 / 3", "[118] 2 / 3", "[118] 3 / 3"}));
        EXPECT_EQ(window.nextNames, (std::vector<std::string>{"", "[117] e1.jpg", "[117] e2.jpg", "[117] "}));
    }
}

// pageSizeIndex 0 takes each picture's own size, and orientation 1 then swaps the sides. So 300 x
// 200 ends as 200 x 300 and 100 x 400 as 400 x 100.
TEST_F(RecordedBuild, TurnsEveryPageAfterItsSizeIsSetAlsoForThePicturesOwnSize) {
    window.settings.orientation = 1;
    window.settings.pageSizeIndex = 0;
    window.settings.entries = {"wide.jpg", "tall.jpg"};
    window.pictures = {{"wide.jpg", {300, 200}}, {"tall.jpg", {100, 400}}};
    builds.lblADVANCE_Click(window.settings);
    EXPECT_EQ(Writer().endedPageSizes, (std::vector<std::pair<double, double>>{{200, 300}, {400, 100}}));

    writers.clear();
    window.settings.pageSizeIndex = 15; // LETTER
    builds.lblADVANCE_Click(window.settings);
    // Letter is 612 x 792 points; turned, both pages end at 792 x 612.
    EXPECT_EQ(Writer().endedPageSizes, (std::vector<std::pair<double, double>>{{792, 612}, {792, 612}}));
}

TEST_F(RecordedBuild, BookmarksAndPageTextsFollowTheirBoxesAtTheMomentOfUse) {
    // Twelve pages with two bookmarks each give 24; the last two and the last page text read Page
    // 12.
    List(12, 10, 10);
    builds.lblADVANCE_Click(window.settings);
    const auto& bookmarks = Writer().bookmarks;
    ASSERT_EQ(bookmarks.size(), 24u);
    EXPECT_EQ(bookmarks[22].text, "Page 12");
    EXPECT_EQ(bookmarks[23].text, "Page 12");
    EXPECT_EQ(Writer().texts.back().text, "Page 12");

    writers.clear();
    // With both boxes off, the same list gives no bookmarks and no page texts.
    window.settings.addBookmark = false;
    window.settings.addPageNumber = false;
    builds.lblADVANCE_Click(window.settings);
    EXPECT_TRUE(Writer().bookmarks.empty());
    EXPECT_TRUE(Writer().texts.empty());
}

TEST_F(RecordedBuild, ATargetThatCannotBeCreatedIsReportedAndTheWindowPutBack) {
    window.settings.outputfn = dir.file("missing/out.pdf");
    List(2, 10, 10);
    builds.lblADVANCE_Click(window.settings);
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    const fixtures::ShownMessage& message = services.messageBoxes.shown[0];
    EXPECT_NE(message.prompt.find(window.settings.outputfn), std::string::npos);
    EXPECT_NE(message.prompt.find("No output file"), std::string::npos);
    EXPECT_EQ(message.style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_TRUE(services.shell.opened.empty());
    EXPECT_EQ(window.Status(), "Ready");
    EXPECT_FALSE(window.waitPointers.back());
    EXPECT_FALSE(window.panelVisible);
    EXPECT_EQ(window.buildRunning, (std::vector<bool>{true, false}));
    // The writer is released even when the file cannot be created, so the recording still reaches
    // the list.
    EXPECT_EQ(writers.size(), 1u); // released
}

TEST_F(RecordedBuild, ADocumentThatFailsToEndIsAFailureNotASuccess) {
    // Only the final PDFEndDoc fails. The message names that call, and nothing is opened.
    failing = {"PDFEndDoc"};
    List(2, 10, 10);
    builds.lblADVANCE_Click(window.settings);
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_NE(services.messageBoxes.shown[0].prompt.find("PDFEndDoc failed"), std::string::npos);
    EXPECT_EQ(services.messageBoxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_TRUE(services.shell.opened.empty());
    EXPECT_EQ(window.Status(), "Ready");
    EXPECT_FALSE(window.panelVisible);
}

TEST_F(RecordedBuild, FailingPageStepsAreSkippedAndTheDocumentStillEnds) {
    // Every page step fails, yet each of the three pictures is still tried once and each page is
    // still ended.
    failing = {"PDFImage", "PDFSetBookmark", "PDFNewPage"};
    List(3, 10, 10);
    builds.lblADVANCE_Click(window.settings);
    EXPECT_EQ(fixtures::CountCalls(Writer(), "PDFImage"), 3);
    EXPECT_EQ(fixtures::CountCalls(Writer(), "PDFEndPage"), 3);
    EXPECT_TRUE(Writer().ended);
    EXPECT_EQ(window.Status(), "PDF Created Successfully.");
}

TEST_F(RecordedBuild, AnInvalidCustomSizeIsRefusedBeforeAnythingStarts) {
    List(2, 10, 10);
    // Each pair is parsed as the boxes' text would be, and every one is refused by both builds
    // before a writer exists.
    for (auto [width, height] :
         {std::pair{"", "100"}, std::pair{"0", "100"}, std::pair{"100", "-3"}, std::pair{"abc", "100"},
          std::pair{"100", "12x"}, std::pair{"40000", "100"}, std::pair{"100", "0.4"}, std::pair{"0.71", "100"}}) {
        SCOPED_TRACE(std::string(width) + " x " + height);
        services.messageBoxes.shown.clear();
        window.settings.pageSizeIndex = 18;
        window.settings.customWidth = build::ParseDecimal(width);
        window.settings.customHeight = build::ParseDecimal(height);
        // The unit named is the one the boxes show.
        ExpectBothBuildsRefuse(
            "The custom page size needs a width and a height in inches, each at least 0.01 and at most 455.");
    }
    // The smallest and largest sides accepted still make a page of their size.
    CustomPage(0.72, 32767);
    builds.lblADVANCE_Click(window.settings);
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_EQ(Writer().endedPageSizes, (std::vector<std::pair<double, double>>{{1, 32767}, {1, 32767}}));
}

TEST_F(RecordedBuild, AListLongerThanTheBuildsCountIsRefusedBeforeAnythingStarts) {
    // The list positions and the page counter are 16-bit: one entry more
    // would wrap them, into an empty document or a build that never ends.
    List(40000, 10, 10);
    for (size_t entries : {40000u, 32768u}) {
        SCOPED_TRACE(entries);
        services.messageBoxes.shown.clear();
        // The first pass leaves all 40000 entries; the second cuts them to 32768, one over the
        // limit.
        window.settings.entries.resize(entries);
        ExpectBothBuildsRefuse("A PDF can be built of at most 32767 pictures; the list holds " +
                               std::to_string(entries) + ".");
        EXPECT_EQ(window.buildRunning.back(), false);
    }
    // The longest list the builds count is built whole, eight pictures a page.
    window.settings.entries.resize(32767);
    window.settings.imagesAPage = 3;
    builds.lblADVANCE_Click(window.settings);
    ASSERT_EQ(writers.size(), 1u);
    // Eight pictures a page: 32767 / 8 is 4095.875, so the last partly filled page makes 4096.
    EXPECT_EQ(Writer().pages, 4096);
    EXPECT_EQ(Writer().images.size(), 32767u);
}

TEST_F(RecordedBuild, APictureThatCannotBeReadLeavesItsSlotEmptyAndKeepsThePageSize) {
    // Size 0 takes the picture's own size. An unreadable picture leaves the page as it was: the
    // starting A4 on page 1, and page 2's 300 x 200 on page 3.
    window.settings.pageSizeIndex = 0;
    window.settings.entries = {"broken.jpg", "good.jpg", "broken2.jpg"};
    window.pictures = {{"good.jpg", {300, 200}}};
    builds.lblADVANCE_Click(window.settings);
    const fixtures::RecordingWriter& pdf = Writer();
    ASSERT_EQ(pdf.images.size(), 1u);
    EXPECT_EQ(pdf.images[0].file, window.settings.workFolder + "/good.jpg");
    EXPECT_EQ(pdf.images[0].page, 2);
    // Page 1 keeps A4, page 3 the size of page 2.
    EXPECT_EQ(pdf.endedPageSizes, (std::vector<std::pair<double, double>>{{595, 842}, {300, 200}, {300, 200}}));
}

TEST_F(RecordedBuild, PicturesThatCannotBeReadAreNamedAtTheEndNotPassedOverInSilence) {
    window.settings.entries = {"broken.jpg", "good.jpg", "broken2.jpg"};
    window.pictures = {{"good.jpg", {300, 200}}};
    window.settings.imagesAPage = 1; // the first page reads broken.jpg twice; it is named once
    // IDNO answers the end prompt, so the output is not opened.
    services.messageBoxes.answers = {platform::IDNO};
    builds.lblADVANCE_Click(window.settings);
    EXPECT_EQ(window.Status(), "PDF Created, but these pictures could not be read: broken.jpg, broken2.jpg");
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    const fixtures::ShownMessage& end = services.messageBoxes.shown[0];
    EXPECT_EQ(end.prompt, "These pictures could not be read; their places in the PDF stay empty:\nbroken.jpg\n"
                          "broken2.jpg\n\n[107] " +
                              window.settings.outputfn + " [108]");
    EXPECT_EQ(end.style, platform::MB_YESNO | platform::MB_ICONEXCLAMATION);

    // The page-group build names them too.
    fs::create_directories(dir.path() / "Velmarind Brevant" / "Projects");
    services.messageBoxes.shown.clear();
    // The page-group run uses one picture a page and still reports the same two names in its
    // message.
    window.settings.imagesAPage = 0;
    builds.Command6(window.settings);
    EXPECT_EQ(window.Status(), "PDF Created, but these pictures could not be read: broken.jpg, broken2.jpg");
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(services.messageBoxes.shown[0].prompt.rfind("These pictures could not be read", 0), 0u);
}

TEST_F(RecordedBuild, AnOptionChangedWhileABuildRunsWaitsForTheNextBuild) {
    List(3, 100, 80);
    window.settings.imageLink = "https://before.example";
    // Runs at each yield and changes the settings the build was handed. The results show the build
    // keeps using the values it started with: the old link, three page texts, the default title
    // and all three entries.
    window.onYield = [&] {
        window.settings.imageLink = "https://after.example";
        window.settings.addPageNumber = false;
        window.settings.title = "Changed";
        window.settings.entries.clear();
    };
    builds.lblADVANCE_Click(window.settings);
    const fixtures::RecordingWriter& pdf = Writer();
    EXPECT_EQ(pdf.title, "MY PDF");
    ASSERT_EQ(pdf.images.size(), 3u);
    for (const fixtures::PlacedImage& image : pdf.images) {
        EXPECT_EQ(image.link, "https://before.example");
    }
    EXPECT_EQ(pdf.texts.size(), 3u);
}

TEST_F(RecordedBuild, APictureTheWindowCannotLoadTakesItsSizeFromTheJpegHeader) {
    window.settings.pageSizeIndex = 0;
    fs::create_directories(window.settings.workFolder);
    // The picture is missing from the window's sizes, so 320 x 240 can come only from the file's
    // own header.
    pdftest::MakeJpeg(fs::path(window.settings.workFolder) / "only.jpg", 320, 240);
    window.settings.entries = {"only.jpg"};
    builds.lblADVANCE_Click(window.settings);
    const fixtures::RecordingWriter& pdf = Writer();
    ASSERT_EQ(pdf.images.size(), 1u);
    EXPECT_DOUBLE_EQ(pdf.images[0].w, 320);
    EXPECT_DOUBLE_EQ(pdf.images[0].h, 240);
    EXPECT_EQ(pdf.endedPageSizes, (std::vector<std::pair<double, double>>{{320, 240}}));
}

TEST_F(RecordedBuild, ASecondBuildDuringAYieldIsRefused) {
    List(3, 10, 10);
    int nestedRuns = 0;
    // Both entry points are called during each yield. Neither starts a second writer, and the
    // running flag is set on and off exactly once.
    window.onYield = [&] {
        EXPECT_TRUE(builds.Running());
        builds.lblADVANCE_Click(window.settings);
        builds.Command6(window.settings);
        ++nestedRuns;
    };
    builds.lblADVANCE_Click(window.settings);
    EXPECT_GT(nestedRuns, 0);
    EXPECT_EQ(writers.size(), 1u);
    EXPECT_EQ(Writer().images.size(), 3u);
    EXPECT_FALSE(builds.Running());
    EXPECT_EQ(window.buildRunning, (std::vector<bool>{true, false}));
}

// The checks and the save dialog are the window's; the builds run what the
// settings they are handed choose.
TEST_F(RecordedBuild, StartRunsTheBuildOfTheChosenOutputType) {
    List(2, 10, 10);
    build::BuildSettings settings = window.settings;
    settings.outputfn = dir.file("chosen.pdf");
    // Start runs the single-document build when pageGroups is off. The page-group run then adds
    // one writer for each of the two pictures, three writers in all, and no file dialog is opened.
    builds.Start(settings);
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_EQ(Writer().fileName, settings.outputfn);

    fs::create_directories(dir.path() / "Velmarind Brevant" / "Projects");
    settings.pageGroups = true;
    builds.Start(settings);
    EXPECT_EQ(writers.size(), 3u);
    EXPECT_TRUE(services.fileDialogs.requests.empty());
}

class PageGroupBuild : public RecordedBuild {
protected:
    // The clock is fixed so the dated folder names can be predicted.
    void SetUp() override {
        fs::create_directories(dir.path() / "Velmarind Brevant" / "Projects");
        // 5 March 2026, 09:04:07 local time.
        std::tm moment{};
        // std::tm counts years from 1900 and months from 0.
        moment.tm_year = 126;
        moment.tm_mon = 2;
        moment.tm_mday = 5;
        moment.tm_hour = 9;
        moment.tm_min = 4;
        moment.tm_sec = 7;
        // -1 lets mktime decide on daylight saving, so the moment stays in local time on any
        // machine.
        moment.tm_isdst = -1;
        services.clock.now = std::chrono::system_clock::from_time_t(std::mktime(&moment));
        window.settings.entries = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"};
        for (const std::string& name : window.settings.entries) {
            window.pictures[name] = {40, 30};
        }
    }
    fs::path Projects() const { return dir.path() / "Velmarind Brevant" / "Projects"; }
    // Matches the stamp format: title, an underscore, then day-month-year-hour-minute-second.
    fs::path Folder(const std::string& title) const { return Projects() / (title + "_05-03-26-09-04-07"); }
};

TEST_F(PageGroupBuild, WritesOneSinglePageFilePerGroupIntoADatedFolder) {
    struct Case {
        int imagesAPage;
        std::vector<std::string> files;
        std::vector<std::vector<std::string>> groups;
    };
    // Six entries at two a page (imagesAPage 1) make three groups; at four a page (imagesAPage 2)
    // they make two, the last holding only e and f.
    const Case cases[] = {
        {1, {"a.jpg.pdf", "c.jpg.pdf", "e.jpg.pdf"}, {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {2, {"a.jpg.pdf", "e.jpg.pdf"}, {{"a", "b", "c", "d"}, {"e", "f"}}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imagesAPage);
        writers.clear();
        // A new title for each run gives a new folder even though the clock does not move.
        window.settings.title = "Run" + std::to_string(++run);
        window.settings.imagesAPage = c.imagesAPage;
        services.messageBoxes.answers = {platform::IDYES};
        builds.Command6(window.settings);
        ASSERT_EQ(writers.size(), c.groups.size());
        for (size_t n = 0; n < writers.size(); ++n) {
            const fixtures::RecordingWriter& pdf = writers[n];
            EXPECT_EQ(pdf.fileName, (Folder(window.settings.title) / c.files[n]).string());
            EXPECT_EQ(pdf.pages, 1);
            EXPECT_EQ(fixtures::CountCalls(pdf, "PDFNewPage"), 0);
            EXPECT_TRUE(pdf.bookmarks.empty());
            EXPECT_TRUE(pdf.texts.empty());
            std::vector<std::string> placed;
            for (const auto& image : pdf.images) {
                placed.push_back(fs::path(image.file).stem().string());
            }
            EXPECT_EQ(placed, c.groups[n]);
        }
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(Folder(window.settings.title))) {
            written.push_back(entry.path().filename().string());
        }
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.files);
        ASSERT_FALSE(services.messageBoxes.shown.empty());
        EXPECT_EQ(services.messageBoxes.shown.back().prompt,
                  "[107] " + Folder(window.settings.title).string() + " [116]");
        EXPECT_EQ(services.shell.opened.back(), Folder(window.settings.title).string());
    }
}

TEST_F(PageGroupBuild, AGroupThatFailsIsNamedAndTheOthersAreStillWritten) {
    window.settings.imagesAPage = 1;
    int made = 0;
    // The second writer cannot end its document.
    prepare = [&](fixtures::RecordingWriter& writer) {
        if (++made == 2) {
            writer.failing = {"PDFEndDoc"};
        }
    };
    builds.Command6(window.settings);
    EXPECT_TRUE(fs::exists(Folder("MY PDF") / "a.jpg.pdf"));
    EXPECT_FALSE(fs::exists(Folder("MY PDF") / "c.jpg.pdf"));
    EXPECT_TRUE(fs::exists(Folder("MY PDF") / "e.jpg.pdf"));
    // The failure report naming only c.jpg comes first, then the end message for the folder.
    ASSERT_EQ(services.messageBoxes.shown.size(), 2u);
    const std::string& report = services.messageBoxes.shown[0].prompt;
    EXPECT_NE(report.find("c.jpg"), std::string::npos);
    EXPECT_EQ(report.find("a.jpg"), std::string::npos);
    EXPECT_EQ(services.messageBoxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_NE(window.Status(), "PDF Created Successfully.");
    EXPECT_FALSE(window.panelVisible);
}

TEST_F(PageGroupBuild, TheTitleNeverLeavesTheProjectsFolder) {
    const std::pair<const char*, const char*> titles[] = {
        {"../../x", ".._.._x"}, {"a/b\\c", "a_b_c"}, {"", ""}, {"line\nbreak", "line_break"}};
    int second = 0;
    for (const auto& [title, folderTitle] : titles) {
        SCOPED_TRACE(title);
        // Moving the clock a second per title gives each run a new folder, since a folder that
        // already exists is refused.
        services.clock.now += std::chrono::seconds(1);
        ++second;
        window.settings.title = title;
        builds.Command6(window.settings);
        std::string stamp = build::TimeStamp(services.clock.now);
        EXPECT_TRUE(fs::is_directory(Projects() / (std::string(folderTitle) + "_" + stamp)));
    }
    EXPECT_EQ(second, 4);
    // Nothing was made beside the projects folder.
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        top.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(top, std::vector<std::string>{"Velmarind Brevant"});
    // Separators and line breaks become underscores while dots stay, so .. and . on their own are
    // turned into underscores too.
    EXPECT_EQ(build::SafeFolderName(".."), "__");
    EXPECT_EQ(build::SafeFolderName("."), "_");
}

TEST_F(PageGroupBuild, AFolderThatCannotBeMadeIsReportedAndNothingWritten) {
    builds.Command6(window.settings);
    // With the clock unchanged, the second run finds its dated folder already there. It writes
    // nothing, so the six writers are all from the first run, one for each picture.
    builds.Command6(window.settings); // the same second: the folder exists already
    ASSERT_EQ(writers.size(), 6u);
    const fixtures::ShownMessage& message = services.messageBoxes.shown.back();
    EXPECT_NE(message.prompt.find(Folder("MY PDF").string()), std::string::npos);
    EXPECT_EQ(message.style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_EQ(window.Status(), "PDF Created Successfully.");
    EXPECT_FALSE(window.waitPointers.back());
}

} // namespace
