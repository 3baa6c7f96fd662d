/*
 * The program's single set of codec slots, created on first call as a function-local static.
 */
#include "CodecSlots.h"

CodecSlots& codecSlots() {
    static CodecSlots slots;
    return slots;
}
