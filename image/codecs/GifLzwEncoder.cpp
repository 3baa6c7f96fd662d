/*
 * Compresses palette indexes with GIF-style LZW. Encode resets the bit and sub-block state, then
 * walks the indexes one at a time, extending the current prefix code through the hash of known
 * strings. Each time a lookup misses, it emits the prefix and adds the new string. WriteLZWCode
 * packs each code lowest bit first into subBlock_, whose byte 0 is kept for the length, and Flush
 * writes out the partial last block.
 */
#include "image/codecs/GifLzwEncoder.h"

void GifLzwEncoder::WriteLZWCode(int32_t code, std::vector<uint8_t>& out) {
    accumulator_ |= uint32_t(code) << bitCount_;
    bitCount_ += codeSize_;
    // position_ runs from 1 to 254 over the data bytes; once byte 254 is written, the length byte
    // and all 254 data bytes are appended and position_ returns to 1.
    while (bitCount_ >= 8) {
        subBlock_[size_t(position_)] = uint8_t(accumulator_);
        accumulator_ >>= 8;
        bitCount_ -= 8;
        if (position_ == kSubBlockData) {
            subBlock_[0] = kSubBlockData;
            out.insert(out.end(), subBlock_.begin(), subBlock_.begin() + kSubBlockData + 1);
            position_ = 0;
        }
        ++position_;
    }
}

void GifLzwEncoder::Flush(std::vector<uint8_t>& out) {
    if (bitCount_ > 0) subBlock_[size_t(position_++)] = uint8_t(accumulator_);
    accumulator_ = 0;
    bitCount_ = 0;
    // Position 1 means no data byte is pending, so nothing is appended.
    if (position_ == 1) return;
    subBlock_[0] = uint8_t(position_ - 1);
    out.insert(out.end(), subBlock_.begin(), subBlock_.begin() + position_);
    position_ = 1;
}

void GifLzwEncoder::Encode(std::span<const uint8_t> indexes, int32_t minCodeSize, std::vector<uint8_t>& out) {
    const int32_t clearCode = 1 << minCodeSize;
    const int32_t endCode = clearCode + 1;
    accumulator_ = 0;
    bitCount_ = 0;
    position_ = 1;
    codeSize_ = minCodeSize + 1;
    int32_t maxCode = (1 << codeSize_) - 1;
    int32_t freeCode = clearCode + 2;
    ResetHash();
    WriteLZWCode(clearCode, out);
    if (indexes.empty()) {
        WriteLZWCode(endCode, out);
        Flush(out);
        return;
    }

    int32_t prefix = indexes[0];
    for (size_t i = 1; i < indexes.size(); ++i) {
        const int32_t c = indexes[i];
        // prefix is below 4096, so c * 4096 + prefix gives each pair its own key.
        const int32_t key = c * kMaxCodes + prefix;
        // With c below 256 and prefix below 4096, the slot is below 4096, inside the 5003-slot
        // table.
        int32_t slot = (c << 4) ^ prefix;
        if (hashKeys_[size_t(slot)] == key) {
            prefix = hashCodes_[size_t(slot)];
            continue;
        }
        if (hashKeys_[size_t(slot)] >= 0) {
            // Probe with a step fixed by the first slot; an empty slot, or one
            // holding key 0, ends the search.
            const int32_t step = slot == 0 ? 1 : kHashSize - slot;
            bool found = false;
            for (;;) {
                slot -= step;
                if (slot < 0) slot += kHashSize;
                if (hashKeys_[size_t(slot)] == key) {
                    found = true;
                    break;
                }
                if (hashKeys_[size_t(slot)] <= 0) break;
            }
            if (found) {
                prefix = hashCodes_[size_t(slot)];
                continue;
            }
        }
        WriteLZWCode(prefix, out);
        prefix = c;
        hashKeys_[size_t(slot)] = key;
        hashCodes_[size_t(slot)] = freeCode;
        // E.g. with minCodeSize 8, codes start at 258 with 9 bits, and storing code 512 raises the
        // size to 10 bits.
        if (freeCode > maxCode) {
            if (freeCode == kMaxCodes) {
                // The table is full: start afresh rather than emit a 13-bit code.
                WriteLZWCode(clearCode, out);
                ResetHash();
                // The increment below brings this to clearCode + 2, the first free code after a
                // clear.
                freeCode = clearCode + 1;
                codeSize_ = minCodeSize + 1;
            } else {
                ++codeSize_;
            }
            maxCode = (1 << codeSize_) - 1;
        }
        ++freeCode;
    }
    WriteLZWCode(prefix, out);
    WriteLZWCode(endCode, out);
    Flush(out);
}
