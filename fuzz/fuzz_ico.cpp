// Feeds arbitrary bytes to the icon and cursor reader, once for the directory
// alone and once decoding the entry chosen for a few sizes and depths; the
// corpus is icons and cursors with bitmap entries of every depth and PNG entries.
#include "image/cDib32.h"
#include "image/codecs/cICOparser.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    cICOparser directory;
    if (directory.LoadStream(bytes, 32, 32, nullptr, 32, 0)) {
        // An accepted directory describes every entry it counts, within the one-byte sizes.
        for (int32_t i = 1; i <= directory.IconCount(); ++i)
            if (directory.Width(i) < 1 || directory.Width(i) > 256 || directory.Height(i) < 1 ||
                directory.Height(i) > 256)
                __builtin_trap();
    }
    for (const int32_t request : {16, 48}) {
        cDib32 image;
        cICOparser().LoadStream(bytes, request, request, &image, request == 16 ? 8 : 32, 0);
    }
    return 0;
}
