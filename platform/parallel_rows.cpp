#include "platform/parallel_rows.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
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

// What the caller and its helpers share. Helpers hold it until they are
// done with it, which may be after the caller has returned.
struct Bands {
    const std::function<void(int64_t, int64_t)>* band = nullptr;
    int64_t rows = 0;
    int64_t bandRows = 0;
    std::atomic<int64_t> next{0};

    std::mutex lock;
    std::condition_variable helperDone;
    int helpersDone = 0;
    std::exception_ptr failure;

    void TakeBands() {
        for (int64_t first = next.fetch_add(bandRows); first < rows; first = next.fetch_add(bandRows)) {
            try {
                (*band)(first, std::min(rows, first + bandRows));
            } catch (...) {
                const std::lock_guard<std::mutex> guard(lock);
                if (!failure) failure = std::current_exception();
            }
        }
    }
};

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
    auto shared = std::make_shared<Bands>();
    shared->band = &band;
    shared->rows = rows;
    const int64_t bands = std::min(rows, threads * kBandsPerThread);
    shared->bandRows = (rows + bands - 1) / bands;

    // Helpers come from the process's thread pool, which keeps its threads
    // between calls; the caller works through the bands as well.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::max(pool->maxThreadCount(), int(threads - 1)));
    std::vector<QRunnable*> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int64_t i = 1; i < threads; ++i) {
        QRunnable* helper = QRunnable::create([shared] {
            shared->TakeBands();
            const std::lock_guard<std::mutex> guard(shared->lock);
            ++shared->helpersDone;
            shared->helperDone.notify_one();
        });
        helpers.push_back(helper);
        pool->start(helper);
    }
    shared->TakeBands();

    // A helper that has not started yet is taken back, so the call never
    // waits for a pool that is busy (a band may itself run in the pool).
    int started = 0;
    for (QRunnable* helper : helpers) {
        if (pool->tryTake(helper)) delete helper;
        else ++started;
    }
    std::unique_lock<std::mutex> guard(shared->lock);
    shared->helperDone.wait(guard, [&] { return shared->helpersDone == started; });
    if (shared->failure) std::rethrow_exception(shared->failure);
}

} // namespace platform
