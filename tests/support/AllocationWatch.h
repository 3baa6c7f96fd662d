// Counts the heap memory code takes, so a test can show that a decoder
// refused a picture before allocating it, whatever the machine's memory, or
// that code gave back all it took.
#pragma once

#include <cstdint>
#include <functional>

namespace alloctest {

// False where the heap cannot be watched (under a sanitizer, which owns malloc).
bool CanWatchHeap();

// The most heap bytes `work` held at once, above what was held when it began.
int64_t PeakHeapBytesDuring(const std::function<void()>& work);

// The heap bytes `work` took and had not given back when it returned.
int64_t HeapBytesKeptBy(const std::function<void()>& work);

} // namespace alloctest
