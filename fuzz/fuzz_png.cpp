// Feeds arbitrary bytes to the PNG reader, with zlib and with the own
// inflater; GDI+ is kept out so the own decoder always runs.
#include "image/cDib32.h"
#include "image/codecs/cPNGparser.h"

#include "platform/kernel/dynlib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::SetLibraryAbsentForTesting("gdiplus.dll", true);
    for (bool zlib : {true, false}) {
        platform::SetLibraryAbsentForTesting("zlib1.dll", !zlib);
        cDib32 image;
        cPNGparser().LoadStream(std::span<const uint8_t>(data, size), image, 0);
    }
    platform::SetLibraryAbsentForTesting("zlib1.dll", false);
    return 0;
}
