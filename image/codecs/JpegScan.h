// The entropy-coded data of the one interleaved scan.
#pragma once

#include "image/codecs/JpegHuffman.h"
#include "image/codecs/JpegSampling.h"

#include <cstdint>
#include <vector>

namespace jpeg {

// Appends the scan header and the coded MCUs (one block of Y, Cb and Cr
// each), the last byte completed with 1 bits.
void EncodeScanInterleaved(const JpegCoefficients& image, const JpegHuffmanTables& tables, std::vector<uint8_t>& out);

} // namespace jpeg
