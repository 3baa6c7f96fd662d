// Counts the heap memory code takes, so a test can show that a decoder
// refused a picture before allocating it, whatever the machine's memory.
#pragma once

#include <cstdint>
#include <functional>

namespace alloctest {

// False where the heap cannot be watched (under a sanitizer, which owns malloc).
bool CanWatchHeap();

// The most heap bytes `work` held at once, above what was held when it began.
int64_t PeakHeapBytesDuring(const std::function<void()>& work);

} // namespace alloctest
