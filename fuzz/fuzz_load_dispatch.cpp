// Feeds arbitrary bytes to the whole load dispatch with every codec
// registered. TGA has no signature, so whatever the other readers decline
// reaches it; the corpus holds a seed of each format the dispatch reads.
#include "image/ImageError.h"
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterCodecs(), true);
    (void)registered;
    if (size == 0) return 0;
    cDib32 image;
    try {
        image.LoadPicture_Stream(ByteArray(std::vector<uint8_t>(data, data + size)), 32, 32, 0, 0, false, 32);
    } catch (const ImageError&) {
        // A reader may raise an error to the caller; that is a clean refusal.
    }
    return 0;
}
