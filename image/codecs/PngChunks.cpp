/*
 * Walks PNG chunks from two sources. Both read the 4-byte big-endian length first and check it
 * with ChunkFits before taking the rest. The memory source hands out spans into the caller's bytes
 * and advances position_. The file source reads type, data and CRC into buffer_, so each chunk it
 * gives holds only until the next call.
 */
#include "image/codecs/PngChunks.h"

#include "platform/big_endian.h"

#include "platform/kernel/kernel.h"

namespace {

constexpr int64_t kChunkOverhead = 12; // length, type and CRC
constexpr uint32_t kLargestLength = 0x7FFFFFFF;

// The length must keep its top bit clear, and the whole chunk, with its 12 bytes of length, type
// and CRC, must fit in the bytes left.
bool ChunkFits(uint32_t length, int64_t remaining) {
    return length <= kLargestLength && int64_t(length) + kChunkOverhead <= remaining;
}

} // namespace

bool PngMemoryChunks::Next(PngChunk& chunk) {
    // A span shorter than the signature stops here.
    if (position_ > bytes_.size()) return false;
    const int64_t remaining = int64_t(bytes_.size() - position_);
    if (remaining < kChunkOverhead) return false;
    const uint8_t* at = bytes_.data() + position_;
    const uint32_t length = platform::LoadBE32(at);
    if (!ChunkFits(length, remaining)) return false;
    chunk.length = length;
    chunk.typeAndData = bytes_.subspan(position_ + 4, size_t(length) + 4);
    // The CRC follows the 4 length bytes, the 4 type bytes and the data.
    chunk.storedCrc = platform::LoadBE32(at + 8 + length);
    position_ += size_t(length) + kChunkOverhead;
    return true;
}

bool PngFileChunks::Next(PngChunk& chunk) {
    if (remaining_ < kChunkOverhead) return false;
    uint8_t lengthBytes[4];
    uint32_t read = 0;
    if (!platform::ReadFile(file_, lengthBytes, 4, &read) || read != 4) return false;
    const uint32_t length = platform::LoadBE32(lengthBytes);
    if (!ChunkFits(length, remaining_)) return false;
    buffer_.resize(size_t(length) + 8);
    if (!platform::ReadFile(file_, buffer_.data(), uint32_t(buffer_.size()), &read) || read != buffer_.size())
        return false;
    chunk.length = length;
    chunk.typeAndData = std::span<const uint8_t>(buffer_.data(), size_t(length) + 4);
    chunk.storedCrc = platform::LoadBE32(buffer_.data() + 4 + length);
    // The whole chunk, overhead included, is counted off what remains.
    remaining_ -= int64_t(length) + kChunkOverhead;
    return true;
}
