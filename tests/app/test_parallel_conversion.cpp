// Adding on several workers: the same list, names and bytes as on one, no
// worker left running, and the results in list order on the caller's thread.
#include "app/ImageList.h"
#include "app/JpegConverter.h"
#include "app/ParallelConversion.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GuiApplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

using namespace quillex;
namespace fs = std::filesystem;

namespace {

// The same quality serves the plain converter and the counting ones, so one and eight workers can
// write identical bytes.
constexpr int kQuality = 70;

// Forty small pictures of every format the adders read, metafiles among them, with clashing
// names from a second folder and a file no reader takes.
class MixedSources {
public:
    MixedSources() {
        // These are positions 0 to 9 of each round of ten: position 7 is a second PNG, and 8 and 9
        // are metafiles.
        const char* formats[] = {"bmp", "jpg", "png", "gif", "tif", "tga", "ico", "png", "wmf", "emf"};
        const char* metafiles[] = {"half.wmf", "half.emf", "half-plain.wmf", "text.emf"};
        for (int i = 0; i < 40; ++i) {
            const std::string name = "p" + std::to_string(i) + "." + formats[i % 10];
            if (i % 10 >= 8) {
                // (i / 10) % 2 * 2 picks the first or second pair of fixtures by round: i = 8
                // takes half.wmf, i = 19 takes text.emf, and i = 28 takes half.wmf again.
                paths.push_back(copyMetafile(metafiles[(i / 10) % 2 * 2 + i % 10 - 8], name));
                continue;
            }
            // The second PNG of each round has transparent parts, which are blended over white.
            const std::string picture =
                i % 10 == 7 ? "-size 48x40 xc:none -fill red -draw 'circle 20,20 20,4'"
                            : "-seed " + std::to_string(i) + " -size " + std::to_string(40 + i) + "x32 plasma:fractal";
            paths.push_back(make("one", name, picture));
        }
        // These two names clash with p1.jpg and p2.png of folder one.
        for (const std::string name : {"p1.jpg", "p2.png"}) paths.push_back(make("two", name, "-size 30x20 xc:teal"));
        fs::create_directories(dir.path() / "two");
        fixtures::WriteText(dir.path() / "two" / "broken.png", "no picture at all");
        // The unreadable file goes in at place 20, among the others, giving 43 paths in all.
        paths.insert(paths.begin() + 20, dir.file("two/broken.png"));
    }
    fixtures::TempDir dir;
    std::vector<std::string> paths;

private:
    std::string copyMetafile(const std::string& fixture, const std::string& name) {
        fs::create_directories(dir.path() / "one");
        const std::string path = dir.file("one/" + name);
        fs::copy_file(fs::path(QUILLEX_TEST_DATA) / "../image/metafiles" / fixture, path);
        return path;
    }
    std::string make(const std::string& folder, const std::string& name, const std::string& picture) {
        fs::create_directories(dir.path() / folder);
        const std::string path = dir.file(folder + "/" + name);
        EXPECT_TRUE(fixtures::RunCommand("convert " + picture + " " + fixtures::Quote(path))) << path;
        return path;
    }
};

const MixedSources& Sources() {
    fixtures::GuiApplication(); // text of metafiles is drawn inside an application, as in the program
    // The sources are built once on first use and shared by every test here, so the pictures are
    // made only once.
    static const MixedSources sources;
    return sources;
}

ConverterFactory CountingConverters(std::atomic<int>& running) {
    // Each worker gets its own converter; the counter rises around every call, so a nonzero value
    // after add means a conversion was still running.
    return [&running]() -> Converter {
        Converter inner = WorkerConversion(kQuality, {});
        return [&running, inner](const std::string& source, const std::string& target) {
            ++running;
            const bool converted = inner(source, target);
            --running;
            return converted;
        };
    };
}

// The work folder's files by name, with their bytes.
std::map<std::string, std::vector<uint8_t>> FolderContents(const fs::path& folder) {
    // A map orders by file name, so contents compare alike whatever order the workers wrote in.
    std::map<std::string, std::vector<uint8_t>> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = fixtures::ReadFile(entry.path());
    return contents;
}

struct Outcome {
    std::vector<std::string> entries;
    std::vector<std::string> rows; // number, name and source
    AddResult result;
    std::map<std::string, std::vector<uint8_t>> copies;
};

Outcome AddOn(int workers, AddSource source) {
    fixtures::TempDir work;
    std::atomic<int> running{0};
    // Besides the parallel factory, the list also gets a plain converter at the same quality.
    ImageList list(work.path().string(), WorkerConversion(kQuality, {}));
    list.setParallelConversion(CountingConverters(running), workers);
    Outcome outcome;
    outcome.result = list.add(source, Sources().paths, nullptr);
    EXPECT_EQ(running, 0);
    outcome.entries = list.entries();
    for (const ListRow& row : list.rows()) outcome.rows.push_back(row.number + "|" + row.name + "|" + row.source);
    outcome.copies = FolderContents(work.path());
    return outcome;
}

} // namespace

TEST(ParallelAdd, EightWorkersGiveTheListNamesAndBytesOfOne) {
    for (const AddSource source : {AddSource::Drop, AddSource::SeveralChosenFiles}) {
        const Outcome one = AddOn(1, source);
        const Outcome eight = AddOn(8, source);
        // 40 generated pictures plus 2 clashing ones; the broken file among the 43 paths is left
        // out.
        ASSERT_EQ(one.entries.size(), 42u);
        EXPECT_EQ(eight.entries, one.entries);
        EXPECT_EQ(eight.rows, one.rows);
        EXPECT_EQ(eight.copies, one.copies);
        EXPECT_EQ(eight.copies.size(), one.entries.size());
        // The clashing names from the second folder get their prefix in list order.
        EXPECT_EQ(eight.entries[40], "41p1.jpg");
        EXPECT_EQ(eight.entries[41], "42p2.png");
        // The file nothing could read is named; every other file is listed.
        EXPECT_EQ(eight.result.added, 42);
        EXPECT_EQ(eight.result.skipped, std::vector<std::string>{Sources().dir.file("two/broken.png")});
    }
}

TEST(ParallelAdd, FolderOnEightWorkersMatchesOne) {
    auto addFolder = [](int workers) {
        fixtures::TempDir work;
        std::atomic<int> running{0};
        ImageList list(work.path().string(), WorkerConversion(kQuality, {}));
        list.setParallelConversion(CountingConverters(running), workers);
        // Folder one holds just the 40 pictures, with no clashes and no broken file.
        const AddResult result = list.loadfolder(Sources().dir.file("one"), nullptr);
        EXPECT_EQ(result.added, 40);
        return std::make_pair(list.entries(), FolderContents(work.path()));
    };
    // The entries and the folder contents must match as a pair.
    EXPECT_EQ(addFolder(8), addFolder(1));
}

// Results come back in order on the caller's thread; the conversions run on
// workers whenever there is one, a single job too, and only without any on
// the caller's thread.
TEST(ConvertInOrder, ReportsEveryJobInOrderOnTheCallersThread) {
    fixtures::TempDir work;
    std::vector<ConversionJob> jobs;
    // A job's source is its number as text, which the converter below reads back.
    for (int i = 0; i < 24; ++i) jobs.push_back({std::to_string(i), work.file(std::to_string(i))});
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::string> events;
    std::atomic<int> onCaller{0}, onWorkers{0};
    ConversionSteps steps;
    steps.makeConverter = [&] {
        return [&](const std::string& source, const std::string& target) -> bool {
            // Counts whether each conversion ran on the calling thread or elsewhere.
            ++(std::this_thread::get_id() == caller ? onCaller : onWorkers);
            const int number = std::stoi(source);
            // Later jobs finish first.
            std::this_thread::sleep_for(std::chrono::milliseconds((24 - number) % 5));
            // Jobs 3, 10 and 17 throw and jobs 4, 9, 14 and 19 return false; both must be reported
            // as failed, in order, as the expected list below builds them.
            if (number % 7 == 3) throw std::runtime_error("no picture");
            fixtures::WriteText(target, source);
            return number % 5 != 4;
        };
    };
    steps.before = [&](size_t index) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        events.push_back("before " + std::to_string(index));
    };
    steps.after = [&](size_t index, bool converted) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        events.push_back("after " + std::to_string(index) + (converted ? " ok" : " failed"));
    };
    steps.idle = [] {};
    // With 0 workers every job runs on the caller; with 1 and 6 none may run there.
    for (const int workers : {0, 1, 6}) {
        events.clear();
        onCaller = onWorkers = 0;
        ConvertInOrder(jobs, workers, steps);
        EXPECT_EQ(onCaller, workers == 0 ? 24 : 0) << workers << " workers";
        EXPECT_EQ(onWorkers, workers == 0 ? 0 : 24) << workers << " workers";
        std::vector<std::string> expected;
        for (int i = 0; i < 24; ++i) {
            const bool converted = i % 7 != 3 && i % 5 != 4;
            expected.push_back("before " + std::to_string(i));
            expected.push_back("after " + std::to_string(i) + (converted ? " ok" : " failed"));
        }
        EXPECT_EQ(events, expected) << workers << " workers";
    }
}

TEST(ConvertInOrder, OneJobGoesToAWorkerWhileTheCallerIdles) {
    fixtures::TempDir work;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> onCaller{false}, released{false};
    int idles = 0;
    std::vector<std::string> events;
    ConversionSteps steps;
    steps.makeConverter = [&] {
        return [&](const std::string&, const std::string&) {
            onCaller = std::this_thread::get_id() == caller;
            // On the caller's thread nothing could release it: it gives up at once.
            if (!onCaller) released.wait(false);
            return !onCaller;
        };
    };
    steps.before = [&](size_t index) { events.push_back("before " + std::to_string(index)); };
    steps.after = [&](size_t index, bool converted) {
        events.push_back("after " + std::to_string(index) + (converted ? " ok" : " failed"));
    };
    steps.idle = [&] {
        ++idles;
        released = true;
        released.notify_all();
    };
    // A single job: run on the caller it would return false at once and fail the checks below.
    ConvertInOrder({{"big.png", work.file("big.png")}}, ConversionWorkers(), steps);
    EXPECT_FALSE(onCaller);
    // At least one idle call was needed to release the worker.
    EXPECT_GE(idles, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"before 0", "after 0 ok"}));
}
