#include "RegisterCodecs.h"

#include "CodecSlots.h"

void RegisterCodecs() {
    [[maybe_unused]] CodecSlots& slots = codecSlots();
}
