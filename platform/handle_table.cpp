#include "platform/handle_table.h"

#include <atomic>

namespace platform::detail {

uintptr_t NextHandleKey() {
    // Steps of 4 keep keys looking like aligned addresses; starting well above
    // 0 keeps small integers (and booleans mistaken for handles) out.
    static std::atomic<uintptr_t> next = 0x10000;
    return next += 4;
}

} // namespace platform::detail
