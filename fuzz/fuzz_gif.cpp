// Feeds arbitrary bytes to the GIF reader; the corpus is small GIFs with
// global and local tables, transparency, interlacing and several frames.
#include "image/cDib32.h"
#include "image/codecs/cGIFparser.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cDib32 image;
    cGIFparser::LoadStream(std::span<const uint8_t>(data, size), image);
    return 0;
}
