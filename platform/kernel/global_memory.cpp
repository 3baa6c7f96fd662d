// Movable global memory: heap blocks reached through handles.
#include "platform/kernel/kernel.h"

#include "platform/handle_table.h"

#include <cstdlib>

namespace platform {

namespace {

struct GlobalBlock {
    void* memory = nullptr;
    size_t size = 0;
    int locks = 0;
    ~GlobalBlock() { std::free(memory); }
};

detail::HandleTable<GlobalBlock>& Blocks() {
    static detail::HandleTable<GlobalBlock> blocks;
    return blocks;
}

} // namespace

HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes) {
    // At least one byte, so a block of size 0 still has an address to lock.
    const size_t allocated = bytes == 0 ? 1 : bytes;
    void* memory = (flags & GMEM_ZEROINIT) ? std::calloc(allocated, 1) : std::malloc(allocated);
    if (memory == nullptr) {
        return nullptr;
    }
    auto block = std::make_unique<GlobalBlock>();
    block->memory = memory;
    block->size = bytes;
    return static_cast<HGLOBAL>(Blocks().Add(std::move(block)));
}

void* GlobalLock(HGLOBAL memory) {
    GlobalBlock* block = Blocks().Find(memory);
    if (block == nullptr) {
        return nullptr;
    }
    block->locks++;
    return block->memory;
}

// True while the block is still locked after this unlock, as on the original platform.
bool GlobalUnlock(HGLOBAL memory) {
    GlobalBlock* block = Blocks().Find(memory);
    if (block == nullptr || block->locks == 0) {
        return false;
    }
    block->locks--;
    return block->locks > 0;
}

size_t GlobalSize(HGLOBAL memory) {
    const GlobalBlock* block = Blocks().Find(memory);
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) { return Blocks().Remove(memory) ? nullptr : memory; }

} // namespace platform
