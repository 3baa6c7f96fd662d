// Writes entropy-coded bits at the end of a growing byte buffer, most
// significant bit first, with a 0x00 stuffed after every 0xFF byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jpeg {

class JpegBitWriter {
public:
    explicit JpegBitWriter(std::vector<uint8_t>& out) : out_(out), position_(out.size()) {}

    // Makes room for at least `bytes` more output bytes; PutBits relies on
    // its caller having done so.
    void Reserve(size_t bytes) {
        if (out_.size() - position_ < bytes)
            out_.resize(std::max({position_ + bytes, out_.size() + out_.size() / 2, out_.capacity()}));
    }

    // Writes the `count` (at most 32) low bits of `value`; the bits above
    // them must be 0.
    void PutBits(uint32_t value, int count) {
        accumulator_ = (accumulator_ << count) | value;
        filled_ += count;
        if (filled_ >= 32) {
            filled_ -= 32;
            EmitWord(uint32_t(accumulator_ >> filled_));
        }
    }

    // Completes the last byte with 1 bits, writes what is pending and trims
    // the buffer to the bytes written.
    void FlushBits() {
        Reserve(16);
        int padding = (8 - filled_ % 8) % 8;
        PutBits((1u << padding) - 1, padding);
        while (filled_ > 0) {
            filled_ -= 8;
            EmitByte(uint8_t(accumulator_ >> filled_));
        }
        out_.resize(position_);
    }

private:
    void EmitByte(uint8_t byte) {
        out_[position_++] = byte;
        if (byte == 0xFF) out_[position_++] = 0x00;
    }

    void EmitWord(uint32_t word) {
        // A zero byte in ~word marks an 0xFF byte in word.
        uint32_t inverted = ~word;
        if (((inverted - 0x01010101u) & ~inverted & 0x80808080u) == 0) {
            uint8_t* p = out_.data() + position_;
            p[0] = uint8_t(word >> 24);
            p[1] = uint8_t(word >> 16);
            p[2] = uint8_t(word >> 8);
            p[3] = uint8_t(word);
            position_ += 4;
        } else {
            for (int shift = 24; shift >= 0; shift -= 8) EmitByte(uint8_t(word >> shift));
        }
    }

    std::vector<uint8_t>& out_;
    size_t position_;
    uint64_t accumulator_ = 0;
    int filled_ = 0; // pending bits in the low end of the accumulator (< 32 between calls)
};

} // namespace jpeg
