// Huffman tables built from each image's own statistics: symbol counting,
// code lengths limited to 16 bits with one code point reserved so that no
// code is all 1 bits, and canonical code assignment.
#pragma once

#include "image/codecs/JpegSampling.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace jpeg {

// Counts of symbols 0..255; entry 256 belongs to the reserved code point.
using FrequencyArray = std::array<int64_t, 257>;

struct HuffmanTable {
    std::array<uint8_t, 16> bits{};     // number of codes of each length 1..16
    std::array<uint8_t, 256> huffval{}; // symbols by increasing code length
    std::array<uint16_t, 256> code{};   // per symbol, right-aligned
    std::array<uint8_t, 256> length{};  // per symbol; 0 = no code

    size_t SymbolCount() const;
};

// The tables of one image: index 0 serves Y, index 1 Cb and Cr.
struct JpegHuffmanTables {
    HuffmanTable dc[2];
    HuffmanTable ac[2];
    size_t estimatedBytes = 0; // code and value bits of the scan, rounded up
};

// Bits a value needs: 0 for 0, else the smallest s with |v| < 2^s.
inline int Category(int32_t value) {
    uint32_t magnitude = uint32_t(value < 0 ? -value : value);
    return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
}

// Counts the DC difference categories of one component, blocks in coding order.
void CountDCFrequencies(const JpegCoefficients& image, int component, FrequencyArray& frequencies);
// Counts the AC symbols (run x 16 + category, ZRL 0xF0, EOB 0x00) of one component.
void CountACFrequencies(const JpegCoefficients& image, int component, FrequencyArray& frequencies);

// Code lengths from the frequencies, folded to at most 16 bits: fills BITS
// and HUFFVAL.
void OptimizeHuffmanLengths(HuffmanTable& table, FrequencyArray frequencies);
// Assigns canonical codes from BITS and HUFFVAL. False when the table is not
// a valid one (too many codes of a length, a symbol above `largestSymbol` or
// listed twice, no symbols).
bool BuildHuffmanCodes(HuffmanTable& table, int largestSymbol);

// Builds the four tables of an image from its coefficients; nothing when a
// table comes out invalid.
std::optional<JpegHuffmanTables> PrepareTables(const JpegCoefficients& image);

} // namespace jpeg
