// Runs independent rows of pixel work on several threads at once. Large
// drawings (scaling a photograph to a window, turning it) spend their time in
// loops whose rows do not depend on one another; small ones stay on the
// calling thread, where starting threads would cost more than it saves.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Calls `band(first, end)` for consecutive bands of the rows 0 to rows - 1
// that together cover each row once, possibly on several threads at the same
// time (the caller's and helpers from Qt's global thread pool, which it may
// enlarge to the thread count), and returns when all are done. `pixelsPerRow` tells how much work a
// row is. An exception thrown by a band reaches the caller once every band
// has ended.
void ForEachRowBand(int64_t rows, int64_t pixelsPerRow, const std::function<void(int64_t first, int64_t end)>& band);

// The most threads ForEachRowBand uses: the processor count unless a test
// set it; a value below 1 restores the default.
int MaxRowThreads();
void SetMaxRowThreadsForTesting(int threads);

} // namespace platform
