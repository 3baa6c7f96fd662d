// The marker segments of a baseline JFIF file, appended to a byte buffer.
#pragma once

#include "image/codecs/JpegHuffman.h"
#include "image/codecs/JpegQuantization.h"

#include <cstdint>
#include <vector>

namespace jpeg {

constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;

void WriteMarker(std::vector<uint8_t>& out, uint8_t code);
// JFIF 1.01, no density units, density 1 x 1, no thumbnail.
void WriteAPP0(std::vector<uint8_t>& out);
// One 8-bit quantisation table in its own segment, zigzag order.
void WriteDQT(std::vector<uint8_t>& out, int tableNumber, const QuantTable& table);
// Baseline frame header: precision 8, components 1..3 sampled 1x1 with
// quantisation tables 0, 1, 1.
void WriteSOF0(std::vector<uint8_t>& out, uint16_t width, uint16_t height);
// One Huffman table in its own segment.
void WriteDHT(std::vector<uint8_t>& out, int tableNumber, bool ac, const HuffmanTable& table);
// Header of the one interleaved scan of all three components.
void WriteSOS(std::vector<uint8_t>& out);

} // namespace jpeg
