// Feeds arbitrary bytes to the picture loader's metafile roads: the
// structure checks, the conversion libraries (libwmf for Windows metafiles,
// libemf2svg for enhanced ones) and the playing into an image. The corpus is
// small placeable and plain Windows metafiles and enhanced metafiles.
#include "image/ImageError.h"
#include "image/cDib32.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    cDib32 image;
    try {
        image.LoadPicture_Stream(ByteArray(std::vector<uint8_t>(data, data + size)));
    } catch (const ImageError&) {
        // A reader may raise an error to the caller; that is a clean refusal.
    }
    return 0;
}
