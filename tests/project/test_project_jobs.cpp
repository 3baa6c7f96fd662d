// The project window's save and load jobs over a temporary work folder and
// the main window's fake: what a save packs, that a load gives back the same
// list and work copies, and that failed saves and loads and hostile archives
// change nothing the user keeps.
#include "project/dFileArc.h"
#include "project/window/ProjectJobs.h"
#include "tests/support/ArcTestSupport.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace quillex;
using arctest::AppendEntry;
using arctest::Header;
using fixtures::ReadText;
using fixtures::TempDir;
using fixtures::WriteText;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

class RecordedProgress : public ProjectProgress {
public:
    void begin(int max) override { maximum = max; }
    void packed(const std::string& name, int32_t size, int value) override {
        rows.push_back(name + " " + std::to_string(size));
        values.push_back(value);
    }
    void yield() override { ++yields; }
    int maximum = -1;
    std::vector<std::string> rows;
    std::vector<int> values;
    int yields = 0;
};

// Every file under a folder with its contents, by path below it.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? ReadText(entry.path()) : "/";
    return files;
}

std::vector<std::string> EntryNames(const std::string& archive) {
    dFileArc arc;
    arc.Filename(archive);
    arc.OpenAchive();
    std::vector<std::string> names;
    for (const cFileInfo& info : arc.ListEntries()) names.push_back(info.Filename());
    return names;
}

// A work folder inside a scratch folder, so a test sees whatever lands beside it.
class ProjectJobsTest : public ::testing::Test {
protected:
    fs::path work() const { return root / "Temp"; }
    void SetUp() override {
        fs::create_directories(work());
        main = std::make_unique<fixtures::FakeMainWindow>(work().string());
    }
    // A picture file put into the work folder and listed, as a capture is.
    void list(const std::string& name, const std::string& contents) {
        WriteText(work() / name, contents);
        main->List1().capt((work() / name).string(), name);
    }
    ProjectJobOutcome save(const std::string& target) {
        ProjectJobs jobs(*main);
        return jobs.savepdf(target, progress);
    }
    ProjectJobOutcome load(fixtures::FakeMainWindow& into, const std::string& source) {
        ProjectJobs jobs(into);
        return jobs.lodpdf(source, progress);
    }

    TempDir root;
    std::unique_ptr<fixtures::FakeMainWindow> main;
    RecordedProgress progress;
};

TEST_F(ProjectJobsTest, SaveThenLoadInAFreshStartGivesTheSameListAndWorkCopies) {
    list("c.jpg", "third picture");
    list("a.jpg", "first");
    std::string large(2500000, '\0'); // more than one piece of a copy, and not a whole number of them
    for (size_t i = 0; i < large.size(); ++i) large[i] = char(i * 7 % 251);
    list("b.jpg", large);
    WriteText(work() / "notes.txt", "not listed, left out");
    WriteText(work() / ".hidden", "left out");
    const std::string project = (root / "holiday.QLXP").string();

    const ProjectJobOutcome saved = save(project);
    ASSERT_TRUE(saved.done) << saved.failure;
    EXPECT_EQ(EntryNames(project), (std::vector<std::string>{"c.jpg", "a.jpg", "b.jpg", "List.lst"}));
    EXPECT_EQ(ReadText(work() / "List.lst"), "c.jpg\r\na.jpg\r\nb.jpg\r\n");
    EXPECT_EQ(progress.maximum, 4);
    EXPECT_EQ(progress.values, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(progress.rows[2], "b.jpg 2500000");
    EXPECT_EQ(main->List1().entries().size(), 3u); // the list itself is not changed

    TempDir freshRoot;
    fs::create_directories(freshRoot / "Temp");
    fixtures::FakeMainWindow fresh((freshRoot / "Temp").string());
    const ProjectJobOutcome loaded = load(fresh, project);
    ASSERT_TRUE(loaded.done) << loaded.failure;
    EXPECT_TRUE(loaded.skippedEntries.empty());
    EXPECT_EQ(fresh.List1().entries(), main->List1().entries());
    ASSERT_EQ(fresh.List1().rows().size(), 3u);
    EXPECT_EQ(fresh.List1().rows()[0].number, "1");
    EXPECT_EQ(fresh.List1().rows()[2].name, "b.jpg");
    auto original = Snapshot(work());
    original.erase(".hidden");
    original.erase("notes.txt");
    EXPECT_EQ(Snapshot(freshRoot / "Temp"), original);
}

TEST_F(ProjectJobsTest, LoadingOverAnotherListReplacesTheListAndTheNextSaveLeavesTheOldCopiesOut) {
    list("b.jpg", "bee");
    list("a.jpg", "ay");
    const std::string project = (root / "p.QLXP").string();
    ASSERT_TRUE(save(project).done);

    TempDir otherRoot;
    fs::create_directories(otherRoot / "Temp");
    fixtures::FakeMainWindow other((otherRoot / "Temp").string());
    WriteText(otherRoot / "Temp" / "x.jpg", "old picture");
    WriteText(otherRoot / "Temp" / "a.jpg", "older a");
    other.List1().capt((otherRoot / "Temp" / "x.jpg").string(), "x.jpg");
    ASSERT_TRUE(load(other, project).done);
    EXPECT_EQ(other.List1().entries(), (std::vector<std::string>{"b.jpg", "a.jpg"}));
    EXPECT_EQ(ReadText(otherRoot / "Temp" / "x.jpg"), "old picture");
    EXPECT_EQ(ReadText(otherRoot / "Temp" / "a.jpg"), "ay");

    // x.jpg is no longer listed, so a project saved now does not carry it.
    const std::string shared = (otherRoot / "shared.QLXP").string();
    ProjectJobs jobs(other);
    ASSERT_TRUE(jobs.savepdf(shared, progress).done);
    EXPECT_EQ(EntryNames(shared), (std::vector<std::string>{"b.jpg", "a.jpg", "List.lst"}));
}

// A list as a project load or the adders may leave it: repeats, a copy that
// is missing, one whose name starts with a dot, one that is a link out of
// the folder, the list file's own name, and beside them files no entry names.
TEST_F(ProjectJobsTest, ASavePacksTheListedCopiesOnceAndNothingElse) {
    WriteText(work() / "a.jpg", "ay");
    WriteText(work() / "b.jpg", "bee");
    WriteText(work() / ".dot.jpg", "a listed picture with a dot in front");
    WriteText(work() / "removed.jpg", "removed from the list long ago");
    WriteText(work() / ".stray", "hidden and not listed");
    WriteText(root / "outside.jpg", "not in the work folder");
    fs::create_symlink(root / "outside.jpg", work() / "link.jpg");
    const fs::path order = root / "order.lst";
    WriteText(order,
              "b.jpg\r\n../outside.jpg\r\na.jpg\r\nmissing.jpg\r\nb.jpg\r\n.dot.jpg\r\nlink.jpg\r\nList.lst\r\n");
    main->List1().replaceFromListFile(order.string());
    const std::vector<std::string> listed = main->List1().entries();
    ASSERT_EQ(listed.size(), 7u);
    const std::string project = (root / "p.QLXP").string();

    const ProjectJobOutcome saved = save(project);
    ASSERT_TRUE(saved.done) << saved.failure;
    EXPECT_EQ(EntryNames(project), (std::vector<std::string>{"b.jpg", "a.jpg", ".dot.jpg", "List.lst"}));
    EXPECT_EQ(progress.maximum, 4);

    TempDir freshRoot;
    fs::create_directories(freshRoot / "Temp");
    fixtures::FakeMainWindow fresh((freshRoot / "Temp").string());
    ASSERT_TRUE(load(fresh, project).done);
    EXPECT_EQ(fresh.List1().entries(), listed);
    auto packed = Snapshot(work());
    for (const char* left : {"removed.jpg", ".stray", "../outside.jpg" /* the link, resolved */}) packed.erase(left);
    EXPECT_EQ(Snapshot(freshRoot / "Temp"), packed);
}

TEST_F(ProjectJobsTest, AFailedSaveKeepsTheOldProjectFileAndSaysWhy) {
    list("a.jpg", "ay");
    list("\xE7\x85\xA7\xE7\x89\x87.jpg", "a name no project file can store");
    const fs::path project = root / "kept.QLXP";
    WriteText(project, "the project saved yesterday");

    const ProjectJobOutcome outcome = save(project.string());
    EXPECT_FALSE(outcome.done);
    EXPECT_NE(outcome.failure.find("cannot store"), std::string::npos) << outcome.failure;
    EXPECT_EQ(ReadText(project), "the project saved yesterday");
    const auto beside = Snapshot(root.path());
    EXPECT_EQ(std::count_if(beside.begin(), beside.end(), [](const auto& file) { return file.first[0] == '.'; }), 0);

    const ProjectJobOutcome nowhere = save((root / "no such folder" / "p.QLXP").string());
    EXPECT_FALSE(nowhere.done);
    EXPECT_FALSE(nowhere.failure.empty());
}

TEST_F(ProjectJobsTest, AProjectSavedIntoTheWorkFolderIsNotPackedIntoItself) {
    list("a.jpg", "ay");
    const std::string project = (work() / "inside.QLXP").string();
    ASSERT_TRUE(save(project).done);
    ASSERT_TRUE(save(project).done); // the first save now lies in the folder being packed
    EXPECT_EQ(EntryNames(project), (std::vector<std::string>{"a.jpg", "List.lst"}));
}

// Archives this program did not write. Each leaves the list, the work folder
// and everything beside it as they were, and says why.
TEST_F(ProjectJobsTest, HostileArchivesChangeNothing) {
    const auto withList = [](Bytes bytes) {
        AppendEntry(bytes, "List.lst", {'a', '.', 'j', 'p', 'g', '\r', '\n'});
        return bytes;
    };
    Bytes pastTheEnd = withList(Header(2, 0));
    AppendEntry(pastTheEnd, "a.jpg", {1, 2, 3});
    pastTheEnd.resize(pastTheEnd.size() - 1);
    Bytes gigabytes = withList(Header(2, 0));
    arctest::Put16(gigabytes, 5);
    for (char ch : std::string("a.jpg")) gigabytes.push_back(uint8_t(ch));
    arctest::Put32(gigabytes, 0x7FFFFFF0);
    gigabytes.resize(gigabytes.size() + 100);
    Bytes foldersOnly = Header(3, 0);
    for (const char* name : {"../escape.jpg", "sub/x.jpg", "/tmp/absolute.jpg"}) AppendEntry(foldersOnly, name, {7});
    Bytes countTooLarge = withList(Header(1000000, 0));
    Bytes negativeName = Header(1, 0);
    arctest::Put16(negativeName, -3);
    const std::map<std::string, Bytes> archives = {
        {"data past the end", pastTheEnd},        {"an entry claiming 2 GB", gigabytes},
        {"only names with folders", foldersOnly}, {"more entries counted than stored", countTooLarge},
        {"a negative name length", negativeName}, {"not a project file at all", Bytes(5, 'x')},
    };
    list("mine.jpg", "my picture");
    WriteText(work() / "List.lst", "mine.jpg\r\n");
    for (const auto& [what, bytes] : archives) {
        const fs::path source = root / "hostile.QLXP";
        fixtures::WriteFile(source, bytes);
        const auto before = Snapshot(root.path());
        const ProjectJobOutcome outcome = load(*main, source.string());
        EXPECT_FALSE(outcome.done) << what;
        EXPECT_FALSE(outcome.failure.empty()) << what;
        EXPECT_EQ(Snapshot(root.path()), before) << what;
        EXPECT_EQ(main->List1().entries(), std::vector<std::string>{"mine.jpg"}) << what;
        EXPECT_FALSE(fs::exists("/tmp/absolute.jpg")) << what;
    }
}

TEST_F(ProjectJobsTest, OnlyPlainNamesAreUnpackedAndTheOthersAreReportedOnce) {
    Bytes bytes = Header(5, 0);
    AppendEntry(bytes, "../escape.jpg", {1});
    AppendEntry(bytes, "a.jpg", {'f', 'i', 'r', 's', 't'});
    AppendEntry(bytes, "sub\\x.jpg", {2});
    AppendEntry(bytes, "a.jpg", {'s', 'e', 'c', 'o', 'n', 'd'});
    AppendEntry(bytes, "List.lst", {'a', '.', 'j', 'p', 'g', '\r', '\n', '.', '.', '/', 'e', '\r', '\n'});
    const fs::path source = root / "mixed.QLXP";
    fixtures::WriteFile(source, bytes);

    const ProjectJobOutcome outcome = load(*main, source.string());
    EXPECT_TRUE(outcome.done) << outcome.failure;
    ASSERT_EQ(outcome.skippedEntries.size(), 2u);
    EXPECT_EQ(outcome.skippedEntries[0].rfind("../escape.jpg", 0), 0u);
    EXPECT_EQ(outcome.skippedEntries[1].rfind("sub\\x.jpg", 0), 0u);
    EXPECT_EQ(ReadText(work() / "a.jpg"), "first"); // the first entry of a name counts
    EXPECT_EQ(main->List1().entries(), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(Snapshot(root.path()).size(), 4u); // Temp, the two files in it, the archive
}

TEST_F(ProjectJobsTest, AnOldListFileNeverStandsInForTheProjectsOwn) {
    WriteText(work() / "old.jpg", "old");
    WriteText(work() / "List.lst", "old.jpg\r\n");
    WriteText(work() / "keep.jpg", "an older copy of the name");
    Bytes bytes = Header(2, 0);
    AppendEntry(bytes, "keep.jpg", {});
    AppendEntry(bytes, "List.lst", {});
    const fs::path source = root / "empty.QLXP";
    fixtures::WriteFile(source, bytes);

    ASSERT_TRUE(load(*main, source.string()).done);
    EXPECT_TRUE(main->List1().entries().empty());
    EXPECT_FALSE(fs::exists(work() / "List.lst"));
    EXPECT_FALSE(fs::exists(work() / "keep.jpg")); // an empty entry leaves no file behind
    EXPECT_TRUE(fs::exists(work() / "old.jpg"));
}

// Loads that stop part of the way: a picture or the list that cannot be
// written (as on a full disk), and a folder standing where a picture goes
// once another picture has already taken its place. Each leaves the list,
// the work folder and everything beside it as they were, the old list file
// and the copies of the same names included, and says why.
TEST_F(ProjectJobsTest, ALoadThatStopsPartOfTheWayChangesNothing) {
    const Bytes tooLarge(2 << 20, 'x'); // past the file size limit below
    const auto text = [](const std::string& chars) { return Bytes(chars.begin(), chars.end()); };
    const auto archive = [](std::vector<std::pair<std::string, Bytes>> entries) {
        Bytes bytes = Header(int32_t(entries.size()), 0);
        for (const auto& [name, data] : entries) AppendEntry(bytes, name, data);
        return bytes;
    };
    Bytes longList = text("a.jpg\r\nb.jpg\r\n");
    longList.resize(tooLarge.size(), '\n');
    const std::map<std::string, Bytes> archives = {
        {"a picture too large to write",
         archive({{"a.jpg", text("new a")}, {"b.jpg", tooLarge}, {"List.lst", text("a.jpg\r\nb.jpg\r\n")}})},
        {"a list too large to write", archive({{"a.jpg", text("new a")}, {"List.lst", longList}})},
        {"a folder where a picture goes",
         archive({{"a.jpg", text("new a")}, {"sub", text("new sub")}, {"List.lst", text("a.jpg\r\nsub\r\n")}})},
    };
    list("a.jpg", "my a");
    WriteText(work() / "List.lst", "a.jpg\r\n");
    fs::create_directories(work() / "sub");
    WriteText(work() / "sub" / "inside.jpg", "kept");
    for (const auto& [what, bytes] : archives) {
        const fs::path source = root / "p.QLXP";
        fixtures::WriteFile(source, bytes);
        const auto before = Snapshot(root.path());
        ProjectJobOutcome outcome;
        {
            fixtures::FileSizeLimit limit(1 << 20);
            outcome = load(*main, source.string());
        }
        EXPECT_FALSE(outcome.done) << what;
        EXPECT_TRUE(outcome.restored) << what;
        EXPECT_FALSE(outcome.failure.empty()) << what;
        EXPECT_EQ(Snapshot(root.path()), before) << what << ": " << outcome.failure;
        EXPECT_EQ(main->List1().entries(), std::vector<std::string>{"a.jpg"}) << what;
    }
}

// A work folder that may not be written, or a folder beside it where nothing
// can be unpacked: the load says so and changes nothing.
TEST_F(ProjectJobsTest, ALoadWhereNothingMayBeWrittenChangesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into any folder";
    list("a.jpg", "my a");
    WriteText(work() / "List.lst", "a.jpg\r\n");
    Bytes bytes = Header(2, 0);
    AppendEntry(bytes, "a.jpg", {'n', 'e', 'w'});
    AppendEntry(bytes, "List.lst", {'a', '.', 'j', 'p', 'g', '\r', '\n'});
    const fs::path source = root / "p.QLXP";
    fixtures::WriteFile(source, bytes);
    for (const fs::path& locked : {work(), root.path()}) {
        const auto before = Snapshot(root.path());
        fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
        const ProjectJobOutcome outcome = load(*main, source.string());
        fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_FALSE(outcome.done) << locked;
        EXPECT_TRUE(outcome.restored) << locked;
        EXPECT_EQ(Snapshot(root.path()), before) << locked << ": " << outcome.failure;
        EXPECT_EQ(main->List1().entries(), std::vector<std::string>{"a.jpg"}) << locked;
    }
}

} // namespace
