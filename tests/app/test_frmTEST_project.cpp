// The main window's "Save image list" and "Open image list" commands with the
// project window running its job: the dialogs they show, the list saved and
// given back, and what the user is told when a job fails.
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

#include "WindowFixture.h"
#include "platform/services/services.h"
#include "tests/support/ArcTestSupport.h"
#include "tests/support/FileSizeLimit.h"

using namespace quillex;
using namespace quillex::testing;
namespace fs = std::filesystem;

namespace {

// Each test starts with the main window already loaded; the pictures it makes go in their own
// temporary folder, apart from the window's work folder, so checks on the work folder only see the
// copies the window made.
class ProjectCommands : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        load();
    }
    // The work folder of the window's list is where added pictures are copied; the tests read and
    // delete files there to see what a command did to the copies.
    std::string work() const { return window->List1().workFolder(); }
    // Each colour becomes a 40x30 PNG drawn by ImageMagick's convert; all the paths are then
    // queued as one answer to the next file dialog and command 0 is clicked, so they are added in
    // a single pick.
    void addPictures(const std::vector<std::string>& colours) {
        std::vector<std::string> chosen;
        for (const std::string& colour : colours) {
            chosen.push_back(sources.file(colour + ".png"));
            ASSERT_TRUE(
                fixtures::RunCommand("convert -size 40x30 xc:" + colour + " " + fixtures::Quote(chosen.back())));
        }
        env.services.fileDialogs.choices.push_back(chosen);
        window->a_Click(0);
    }
    // Returns null when no message box has been shown yet, so a test can check that a command told
    // the user nothing; the pointer aims into the fake's vector and is only read before the next
    // message is shown.
    const fixtures::ShownMessage* lastMessage() const {
        const auto& shown = env.services.messageBoxes.shown;
        return shown.empty() ? nullptr : &shown.back();
    }
    fixtures::TempDir sources;
};

TEST_F(ProjectCommands, ASavedListOpensAgainAfterTheListWasCleared) {
    addPictures({"red", "green", "blue"});
    ASSERT_EQ(window->List1().entries().size(), 3u);
    const std::vector<std::string> listed = window->List1().entries();
    // The work copy's bytes are kept so that, after the clear and the reopen, the test can show
    // the project gave back the same copy byte for byte.
    const std::vector<uint8_t> greenCopy = fixtures::ReadFile(work() + "/green.png");
    const std::string project = sources.file("colours.QLXP");

    // The queued path answers the save dialog that command 36 shows; the request recorded for that
    // dialog is checked next.
    env.services.fileDialogs.choices.push_back({project});
    window->a_Click(36);
    const platform::FileDialogRequest& saveAsked = env.services.fileDialogs.requests.back();
    EXPECT_TRUE(saveAsked.save);
    EXPECT_EQ(saveAsked.filter, "Quillex File|*.QLXP");
    EXPECT_TRUE(saveAsked.confirmOverwrite);
    EXPECT_EQ(saveAsked.defaultSuffix, "QLXP");
    EXPECT_EQ(saveAsked.fileName, "");
    // The file exists, no message was shown and the window is idle as soon as the click returns,
    // so the job has ended by then.
    EXPECT_TRUE(fs::exists(project));
    EXPECT_EQ(lastMessage(), nullptr);
    EXPECT_FALSE(window->busy());

    window->a_Click(38); // clear: the work copies go too
    ASSERT_TRUE(window->List1().entries().empty());
    // With the copy gone, the green.png found after the reopen can only have come out of the
    // project file.
    ASSERT_FALSE(fs::exists(work() + "/green.png"));

    env.services.fileDialogs.choices.push_back({project});
    window->a_Click(37);
    EXPECT_FALSE(env.services.fileDialogs.requests.back().save);
    EXPECT_EQ(env.services.fileDialogs.requests.back().filter, "Quillex File|*.QLXP");
    EXPECT_EQ(window->List1().entries(), listed);
    EXPECT_EQ(fixtures::ReadFile(work() + "/green.png"), greenCopy);
    auto* view = get<QTreeWidget>("lv");
    ASSERT_EQ(view->topLevelItemCount(), 3);
    // Column 0 holds the row number and column 1 the name: the third row reads "3" and "blue.png".
    EXPECT_EQ(view->topLevelItem(2)->text(0), "3");
    EXPECT_EQ(view->topLevelItem(2)->text(1), "blue.png");
    EXPECT_EQ(lastMessage(), nullptr);
}

TEST_F(ProjectCommands, WhileTheProjectWindowIsUpNoOtherCommandRunsAndTheWindowStaysOpen) {
    addPictures({"red", "green"});
    // Starts true so the check below also fails if the timer never fired while the job ran.
    bool closed = true;
    // Before the job's timer fires, a user reaches for "clear" and closes the main window.
    QTimer::singleShot(50, [&] {
        EXPECT_TRUE(window->busy());
        // The clear must be turned away while busy: after the job the list still holds both
        // entries.
        window->a_Click(38);
        closed = window->close();
    });
    env.services.fileDialogs.choices.push_back({sources.file("p.QLXP")});
    // The timer's callback runs while this click is still in progress, which shows the save job
    // keeps the event loop turning.
    window->a_Click(36);
    EXPECT_FALSE(closed);
    EXPECT_EQ(window->List1().entries().size(), 2u);
    EXPECT_TRUE(fs::exists(sources.file("p.QLXP")));
    EXPECT_FALSE(window->busy());
}

// An empty list stops the save before any dialog is shown, with a stop-icon message; a cancelled
// dialog ends its command without any message.
TEST_F(ProjectCommands, CancelledDialogsAndAnEmptyListDoNothing) {
    window->a_Click(36); // nothing listed
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_EQ(lastMessage()->prompt, "[114]");
    EXPECT_EQ(lastMessage()->title, "[115]");
    EXPECT_EQ(lastMessage()->style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_TRUE(env.services.fileDialogs.requests.empty());

    addPictures({"red"});
    const size_t messages = env.services.messageBoxes.shown.size();
    window->a_Click(36); // the save dialog, cancelled
    window->a_Click(37); // the open dialog, cancelled
    // One request from addPictures, one from the save and one from the open: 1 + 1 + 1 = 3; with
    // no answer queued, the last two count as cancelled.
    EXPECT_EQ(env.services.fileDialogs.requests.size(), 3u);
    EXPECT_EQ(env.services.messageBoxes.shown.size(), messages);
    EXPECT_EQ(window->List1().entries().size(), 1u);
}

TEST_F(ProjectCommands, AFailedJobIsReportedAndLeavesTheListAlone) {
    addPictures({"red"});
    const std::string damaged = sources.file("damaged.QLXP");
    // A short file that is not a whole project, so the open job fails while reading it.
    fixtures::WriteText(damaged, "Arc\x01 not much more");
    env.services.fileDialogs.choices.push_back({damaged});
    window->a_Click(37);
    ASSERT_NE(lastMessage(), nullptr);
    // An rfind from position 0 that returns 0 means the prompt starts with this text; the damaged
    // file's path must also appear in it.
    EXPECT_EQ(lastMessage()->prompt.rfind("The project file could not be loaded.", 0), 0u) << lastMessage()->prompt;
    EXPECT_NE(lastMessage()->prompt.find(damaged), std::string::npos);
    EXPECT_EQ(lastMessage()->style, platform::MB_OK | platform::MB_ICONSTOP);
    // The failed load leaves the one earlier entry as it was.
    EXPECT_EQ(window->List1().entries(), std::vector<std::string>{"red.png"});

    // The folder in the chosen path does not exist, so the save fails; the window must still end
    // up idle.
    env.services.fileDialogs.choices.push_back({sources.file("no folder/x.QLXP")});
    window->a_Click(36);
    EXPECT_EQ(lastMessage()->prompt.rfind("The image list could not be saved.", 0), 0u) << lastMessage()->prompt;
    EXPECT_FALSE(window->busy());
}

// Thirteen entries are appended, as many as the first Header argument: twelve whose names climb
// out of the work folder, then an empty List.lst.
TEST_F(ProjectCommands, EntriesLeftOutAreToldInOneMessage) {
    std::vector<uint8_t> bytes = arctest::Header(13, 0);
    for (int i = 0; i < 12; ++i) arctest::AppendEntry(bytes, "../up" + std::to_string(i) + ".jpg", {1});
    arctest::AppendEntry(bytes, "List.lst", {});
    const std::string project = sources.file("odd.QLXP");
    fixtures::WriteFile(project, bytes);
    env.services.fileDialogs.choices.push_back({project});
    window->a_Click(37);
    // Exactly one message for all twelve left-out names, not one per entry.
    ASSERT_EQ(env.services.messageBoxes.shown.size(), 1u);
    const std::string& told = lastMessage()->prompt;
    EXPECT_EQ(told.rfind("These files of the project were not unpacked:\n../up0.jpg", 0), 0u) << told;
    EXPECT_NE(told.find("../up9.jpg"), std::string::npos);
    EXPECT_EQ(told.find("../up10.jpg"), std::string::npos);
    // The first ten names are listed (up0 to up9), and the other 12 - 10 = 2 are only counted.
    EXPECT_NE(told.find("\nand 2 more"), std::string::npos);
    EXPECT_EQ(lastMessage()->style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // Nothing named up0.jpg may land in the folder above the work folder, where "../up0.jpg" would
    // lead.
    EXPECT_FALSE(fs::exists(fs::path(work()).parent_path() / "up0.jpg"));
}

// Whatever name is typed, the project lands where the open dialog's filter
// shows it; the open dialog takes any file picked, with that ending or not.
TEST_F(ProjectCommands, ASavedProjectCarriesItsEndingAndAnyPickedFileOpens) {
    addPictures({"red"});
    // "album" and "album.v2" get the ending added; "Trip.qlxp" is kept as typed, since its ending
    // differs only in case.
    const std::vector<std::pair<std::string, std::string>> typedAndWritten = {
        {"album", "album.QLXP"}, {"album.v2", "album.v2.QLXP"}, {"Trip.qlxp", "Trip.qlxp"}};
    for (const auto& [typed, written] : typedAndWritten) {
        env.services.fileDialogs.choices.push_back({sources.file(typed)});
        window->a_Click(36);
        EXPECT_TRUE(env.services.fileDialogs.requests.back().confirmOverwrite) << typed;
        EXPECT_TRUE(fs::exists(sources.file(written))) << typed;
    }
    // Only the names with the ending were written, never the bare typed ones.
    EXPECT_FALSE(fs::exists(sources.file("album")));
    EXPECT_FALSE(fs::exists(sources.file("album.v2")));
    EXPECT_EQ(lastMessage(), nullptr);

    window->a_Click(38);
    // A project file without the ending still opens when the user picks it.
    fs::rename(sources.file("album.QLXP"), sources.file("renamed"));
    env.services.fileDialogs.choices.push_back({sources.file("renamed")});
    window->a_Click(37);
    // The open dialog asks for no overwrite check and adds no default ending.
    EXPECT_FALSE(env.services.fileDialogs.requests.back().confirmOverwrite);
    EXPECT_EQ(env.services.fileDialogs.requests.back().defaultSuffix, "");
    EXPECT_EQ(window->List1().entries(), std::vector<std::string>{"red.png"});
    EXPECT_EQ(lastMessage(), nullptr);
}

// The project's pictures unpack, but its list cannot be written (as on a full
// disk): the message says the list was not changed, and neither were the
// work copies of the same names, nor anything beside the work folder.
TEST_F(ProjectCommands, ALoadThatCannotWriteItsListSaysSoAndChangesNothing) {
    addPictures({"red"});
    // The folder holding the work folder; a sorted recursive listing of it, taken before and
    // after, shows that the failed load left no folders or files behind.
    const fs::path projects = fs::path(work()).parent_path();
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(projects)) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    const std::vector<uint8_t> redCopy = fixtures::ReadFile(work() + "/red.png");
    std::vector<uint8_t> bytes = arctest::Header(2, 0);
    // The project's red.png holds different bytes, so a load that wrongly went ahead would change
    // the work copy checked below.
    arctest::AppendEntry(bytes, "red.png", {'n', 'e', 'w'});
    std::vector<uint8_t> list = {'r', 'e', 'd', '.', 'p', 'n', 'g', '\r', '\n'};
    // 2 << 20 is 2,097,152 bytes, twice the 1 << 20 (1,048,576-byte) limit set below, so writing
    // the list cannot succeed.
    list.resize(2 << 20, '\n'); // past the file size limit below
    arctest::AppendEntry(bytes, "List.lst", list);
    const std::string project = sources.file("full.QLXP");
    fixtures::WriteFile(project, bytes);

    env.services.fileDialogs.choices.push_back({project});
    {
        // The limit lasts only for the block around the open command, so the file reads and writes
        // after it are not held to it.
        fixtures::FileSizeLimit limit(1 << 20);
        window->a_Click(37);
    }
    ASSERT_NE(lastMessage(), nullptr);
    const std::string& told = lastMessage()->prompt;
    EXPECT_EQ(told.rfind("The project file could not be loaded.", 0), 0u) << told;
    EXPECT_TRUE(told.ends_with("The image list was not changed.")) << told;
    // The message names the list file and the work folder it was meant for.
    EXPECT_NE(told.find("List.lst could not be unpacked into " + work()), std::string::npos) << told;
    EXPECT_EQ(told.find("unpacking-"), std::string::npos) << told; // no name of a scratch folder
    // The copy with the clashing name still holds its old bytes.
    EXPECT_EQ(fixtures::ReadFile(work() + "/red.png"), redCopy);
    EXPECT_EQ(window->List1().entries(), std::vector<std::string>{"red.png"});
    EXPECT_EQ(listing(), before);
}

} // namespace
