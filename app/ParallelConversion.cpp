#include "app/ParallelConversion.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace quillex {

namespace {

// How long the caller waits for a result before it lets window events run.
constexpr std::chrono::milliseconds kIdleInterval{15};

enum class JobState : uint8_t { Waiting, Converted, Failed };

bool Convert(const JobConverter& convert, const ConversionJob& job) {
    // A worker must never take the program down: a throwing conversion failed.
    try {
        return convert(job.source, job.target);
    } catch (...) {
        return false;
    }
}

// The workers of one batch and the states of its jobs. The destructor stops
// and joins the workers, whatever way the caller leaves.
class WorkerPool {
public:
    explicit WorkerPool(const std::vector<ConversionJob>& jobs)
        : jobs_(jobs), states_(jobs.size(), JobState::Waiting) {}
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }

    void start(JobConverter convert) {
        threads_.emplace_back([this, convert = std::move(convert)]() mutable {
            work(convert);
            // The converter goes on the thread that used it.
            convert = nullptr;
        });
    }

    // Whether job `index` was converted, once it is done.
    bool await(size_t index, const std::function<void()>& idle) {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                if (done_.wait_for(lock, kIdleInterval, [&] { return states_[index] != JobState::Waiting; }))
                    return states_[index] == JobState::Converted;
            }
            idle();
        }
    }

private:
    void work(const JobConverter& convert) {
        while (!stop_) {
            const size_t index = next_++;
            if (index >= jobs_.size()) return;
            const bool converted = Convert(convert, jobs_[index]);
            {
                const std::lock_guard lock(mutex_);
                states_[index] = converted ? JobState::Converted : JobState::Failed;
            }
            done_.notify_all();
        }
    }

    const std::vector<ConversionJob>& jobs_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<JobState> states_; // guarded by mutex_
    std::vector<std::thread> threads_;
};

} // namespace

int ConversionWorkers() { return int(std::max(1u, std::thread::hardware_concurrency())); }

void ConvertInOrder(const std::vector<ConversionJob>& jobs, int workers, const ConversionSteps& steps) {
    if (jobs.empty()) return;
    if (workers <= 0) {
        const JobConverter convert = steps.makeConverter();
        for (size_t index = 0; index < jobs.size(); ++index) {
            steps.before(index);
            steps.after(index, Convert(convert, jobs[index]));
        }
        return;
    }
    const size_t threads = std::min<size_t>(size_t(workers), jobs.size());
    WorkerPool pool(jobs);
    for (size_t i = 0; i < threads; ++i) pool.start(steps.makeConverter());
    for (size_t index = 0; index < jobs.size(); ++index) {
        steps.before(index);
        steps.after(index, pool.await(index, steps.idle));
    }
}

} // namespace quillex
