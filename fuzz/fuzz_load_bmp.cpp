// Feeds arbitrary bytes to the load dispatch; the corpus is BMP data of every
// depth and compression.
#include "image/ImageError.h"
#include "image/cDib32.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    cDib32 image;
    try {
        if (image.LoadPicture_Stream(ByteArray(std::vector<uint8_t>(data, data + size)))) {
            ByteArray saved;
            image.SaveToStream_Bitmap(saved, true);
        }
    } catch (const ImageError&) {
        // A reader may raise an error to the caller; that is a clean refusal.
    }
    return 0;
}
