#include "platform/handle_table.h"

namespace platform::detail {

uintptr_t NextHandleKey() {
    // Steps of 4 keep keys looking like aligned addresses; starting well above
    // 0 keeps small integers (and booleans mistaken for handles) out.
    static uintptr_t next = 0x10000;
    next += 4;
    return next;
}

} // namespace platform::detail
