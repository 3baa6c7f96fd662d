/*
 * Holds the process-wide image memory limit as an atomic, so every thread reads the last value a
 * test stored.
 */
#include "platform/image_limits.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<int64_t> maxImageBytes{kLargestImageBytes};

} // namespace

int64_t MaxImageBytes() { return maxImageBytes.load(std::memory_order_relaxed); }

void SetMaxImageBytesForTesting(int64_t bytes) {
    maxImageBytes.store(bytes >= 1 && bytes <= kLargestImageBytes ? bytes : kLargestImageBytes,
                        std::memory_order_relaxed);
}

} // namespace platform
