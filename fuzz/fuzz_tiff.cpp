// Feeds arbitrary bytes to the TIFF decoder; the corpus is small TIFFs of
// every layout it reads: 1 to 16 bits a sample, grey, palette, RGB, CMYK and
// YCbCr, with and without alpha, strips, tiles and planes, each compression.
#include "platform/decoders/tiff_decoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::DecodeTiff(std::span<const uint8_t>(data, size));
    return 0;
}
