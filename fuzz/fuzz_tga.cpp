// Feeds arbitrary bytes to the TGA reader; the corpus is TGAs of every type it
// reads, raw and run-length encoded, with and without a footer.
#include "image/cDib32.h"
#include "image/codecs/cTGAparser.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cDib32 image;
    cTGAparser::LoadStream(std::span<const uint8_t>(data, size), image);
    return 0;
}
