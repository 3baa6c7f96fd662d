// The GIF writer's LZW encoder: variable-width codes from the minimum code
// size + 1 up to 12 bits, packed lowest bit first into data sub-blocks of at
// most 254 bytes, with an open-addressed hash of 5003 slots for the strings.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class GifLzwEncoder {
public:
    // Appends the clear code, the codes of `indexes` (each below 2 to the
    // power `minCodeSize`), the end-of-information code and the sub-blocks
    // holding them to `out`. `minCodeSize` is 2 to 8. The block terminator
    // is left to the caller.
    void Encode(std::span<const uint8_t> indexes, int32_t minCodeSize, std::vector<uint8_t>& out);

private:
    static constexpr int32_t kHashSize = 5003;
    static constexpr int32_t kMaxCodes = 4096;
    static constexpr int32_t kSubBlockData = 254;

    void ResetHash() { hashKeys_.fill(-1); }
    void WriteLZWCode(int32_t code, std::vector<uint8_t>& out);
    void Flush(std::vector<uint8_t>& out);

    std::array<int32_t, kHashSize> hashKeys_{};
    std::array<int32_t, kHashSize> hashCodes_{};
    std::array<uint8_t, 255> subBlock_{};
    int32_t position_ = 1;
    uint32_t accumulator_ = 0;
    int32_t bitCount_ = 0;
    int32_t codeSize_ = 0;
};
