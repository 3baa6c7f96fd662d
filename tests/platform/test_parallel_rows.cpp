// The row splitter: every row once, on several threads, failures passed on.
#include "platform/parallel_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::ForEachRowBand;

namespace {

// One split to try: the number of rows, the pixels in each (rows times this is the work size), and
// the thread cap set for the case.
struct SplitCase {
    int64_t rows, pixelsPerRow;
    int threads;
};

TEST(ParallelRows, CoversEveryRowOnceInOrderedBands) {
    // Zero rows, one row with more threads than rows, an odd count, the same large case on one and
    // on four threads, and three very wide rows on eight threads.
    for (const SplitCase& c : {SplitCase{0, 1000, 4}, SplitCase{1, 1, 4}, SplitCase{7, 1, 4}, SplitCase{1001, 999, 4},
                               SplitCase{1001, 999, 1}, SplitCase{3, 1 << 20, 8}}) {
        platform::SetMaxRowThreadsForTesting(c.threads);
        // Atomic counters, because bands may run on several threads at once. The vector is sized
        // once, since atomics cannot be moved.
        std::vector<std::atomic<int>> seen(size_t(c.rows));
        std::atomic<bool> badBand{false};
        ForEachRowBand(c.rows, c.pixelsPerRow, [&](int64_t first, int64_t end) {
            // A band outside 0..rows or empty raises the flag, and the loop below then stops, so a
            // bad band never indexes past seen.
            if (first < 0 || end > c.rows || first >= end) badBand = true;
            for (int64_t row = first; row < end && !badBand; ++row) ++seen[size_t(row)];
        });
        platform::SetMaxRowThreadsForTesting(0);
        EXPECT_FALSE(badBand) << c.rows;
        // With zero rows nothing is counted here, but any band at all would have raised badBand,
        // so that case checks that no band is handed out.
        for (const auto& count : seen) EXPECT_EQ(count.load(), 1) << c.rows;
    }
}

TEST(ParallelRows, LargeWorkRunsOnSeveralThreadsAndSmallWorkOnTheCaller) {
    platform::SetMaxRowThreadsForTesting(4);
    std::mutex lock;
    std::set<std::thread::id> large, small;
    ForEachRowBand(4000, 4000, [&](int64_t, int64_t) {
        const std::lock_guard<std::mutex> guard(lock);
        large.insert(std::this_thread::get_id());
        // Sleeping inside each band keeps the caller busy long enough for other threads to take
        // bands, so more than one id is gathered.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // The small call's set has no lock, because the test expects all of that work to run on the
    // calling thread.
    ForEachRowBand(16, 16, [&](int64_t, int64_t) { small.insert(std::this_thread::get_id()); });
    platform::SetMaxRowThreadsForTesting(0);
    EXPECT_GT(large.size(), 1u);
    EXPECT_EQ(small, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(ParallelRows, AFailingBandReachesTheCallerAfterTheOthersEnd) {
    platform::SetMaxRowThreadsForTesting(4);
    std::atomic<int64_t> rowsDone{0};
    EXPECT_THROW(ForEachRowBand(4000, 4000,
                                [&](int64_t first, int64_t end) {
                                    // Only the band starting at row 0 fails. The others still
                                    // count their rows: more than 0 shows they ran, and fewer than
                                    // 4000 shows the failed band's rows were never added.
                                    if (first == 0) throw std::runtime_error("band failed");
                                    rowsDone += end - first;
                                }),
                 std::runtime_error);
    platform::SetMaxRowThreadsForTesting(0);
    EXPECT_GT(rowsDone.load(), 0);
    EXPECT_LT(rowsDone.load(), 4000);
}

} // namespace
