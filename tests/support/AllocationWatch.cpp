// The C allocation functions of the test program, passed on to the C
// library's own and counted while a watch runs. Everything the decoders
// allocate (new, Qt's pixel memory, libtiff, libjpeg, giflib) comes here.
#include "tests/support/AllocationWatch.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer supplies malloc and free itself, so the replacements below are compiled out and
// CanWatchHeap returns false.
#define QUILLEX_HEAP_OWNED_BY_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLEX_HEAP_OWNED_BY_SANITIZER 1
#endif
#endif

namespace {

// Counting happens only while watching is set; held is the byte total taken minus given since
// Watch reset it, and peak is the highest total seen.
std::atomic<bool> watching{false};
std::atomic<int64_t> held{0};
std::atomic<int64_t> peak{0};

// Counts the block's usable size, which can exceed the size asked for, so the same figure comes
// back when Given sees the block; the compare-exchange loop raises peak only while now is larger,
// reloading before on each failed try.
[[maybe_unused]] void Taken(void* block) {
    if (!block || !watching.load(std::memory_order_relaxed)) return;
    const int64_t now = held += int64_t(malloc_usable_size(block));
    int64_t before = peak.load(std::memory_order_relaxed);
    while (now > before && !peak.compare_exchange_weak(before, now)) {}
}

// A block taken before the watch began and freed during it drives held below zero.
[[maybe_unused]] void Given(void* block) {
    if (block && watching.load(std::memory_order_relaxed)) held -= int64_t(malloc_usable_size(block));
}

} // namespace

#ifndef QUILLEX_HEAP_OWNED_BY_SANITIZER
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    Taken(block);
    return block;
}

void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    Taken(block);
    return block;
}

void* realloc(void* old, size_t size) {
    // The old block is counted out before the call because realloc may move or free it.
    Given(old);
    void* block = __libc_realloc(old, size);
    Taken(block ? block : (size ? old : nullptr)); // a failed realloc keeps the old block
    return block;
}

void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    Taken(block);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* block = memalign(alignment, size);
    if (!block && size) return ENOMEM;
    *out = block;
    return 0;
}

void free(void* block) {
    Given(block);
    __libc_free(block);
}
}
#endif

namespace alloctest {

bool CanWatchHeap() {
#ifdef QUILLEX_HEAP_OWNED_BY_SANITIZER
    return false;
#else
    return true;
#endif
}

namespace {

// Both totals are reset before counting is turned on, so each result covers only this work.
void Watch(const std::function<void()>& work) {
    held = 0;
    peak = 0;
    watching = true;
    work();
    watching = false;
}

} // namespace

int64_t PeakHeapBytesDuring(const std::function<void()>& work) {
    Watch(work);
    return peak.load();
}

int64_t HeapBytesKeptBy(const std::function<void()>& work) {
    Watch(work);
    return held.load();
}

} // namespace alloctest
