// Converting a batch of files on several threads while the caller's thread
// keeps the window alive: every worker has a converter of its own, the
// results are handed back in the order of the batch whatever order they
// finish in, and nothing of the batch runs any more once the call returns.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quillex {

// One file of a batch: the picture read and the work copy written.
struct ConversionJob {
    std::string source;
    std::string target;
};

// Converts the picture at `source` into a JPEG file at `target`; true when written.
using JobConverter = std::function<bool(const std::string& source, const std::string& target)>;

// What the caller's thread does around the batch.
struct ConversionSteps {
    // A converter for one worker, made on the caller's thread and used only by that worker.
    std::function<JobConverter()> makeConverter;
    // Before job `index` is waited for, and once it is done; both in batch order.
    std::function<void(size_t index)> before;
    std::function<void(size_t index, bool converted)> after;
    // Runs while the caller waits for a worker (lets window events run).
    std::function<void()> idle;
};

// The number of workers this machine runs at once: its cores, at least 1.
int ConversionWorkers();

// Converts `jobs` on up to `workers` threads while the caller's thread runs
// `idle`, one job on one worker as well; with no worker (0), on the caller's
// thread alone. A converter that throws has failed. Every worker has ended
// when the call returns, also when a step throws.
void ConvertInOrder(const std::vector<ConversionJob>& jobs, int workers, const ConversionSteps& steps);

} // namespace quillex
