#include "platform/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Below this many pixels for each thread, another thread does not pay for its start.
constexpr int64_t kPixelsPerThread = 64 * 1024;
// Bands are handed out a few at a time so that threads whose rows are cheap
// (the empty corners of a turned picture) take more of them.
constexpr int64_t kBandsPerThread = 8;

std::atomic<int> testThreads{0};

} // namespace

int MaxRowThreads() {
    const int set = testThreads.load();
    if (set > 0) return set;
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void SetMaxRowThreadsForTesting(int threads) { testThreads.store(std::max(threads, 0)); }

void ForEachRowBand(int64_t rows, int64_t pixelsPerRow, const std::function<void(int64_t, int64_t)>& band) {
    if (rows < 1) return;
    const int64_t work = rows * std::max<int64_t>(pixelsPerRow, 1);
    const int64_t threads = std::min<int64_t>({MaxRowThreads(), rows, std::max<int64_t>(work / kPixelsPerThread, 1)});
    if (threads <= 1) {
        band(0, rows);
        return;
    }
    const int64_t bands = std::min(rows, threads * kBandsPerThread);
    const int64_t bandRows = (rows + bands - 1) / bands;
    std::atomic<int64_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto takeBands = [&] {
        for (int64_t first = next.fetch_add(bandRows); first < rows; first = next.fetch_add(bandRows)) {
            try {
                band(first, std::min(rows, first + bandRows));
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int64_t i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(takeBands);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the others share the rows
        }
    }
    takeBands();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace platform
