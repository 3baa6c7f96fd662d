// Feeds arbitrary bytes to the PNG reader's own inflater and checks it
// against zlib: whatever zlib inflates, the own inflater must inflate to the
// same bytes.
#include "image/codecs/PngInflater.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kLimit = 1 << 16;
    std::vector<uint8_t> expected(kLimit);
    uLongf expectedSize = kLimit;
    const bool zlibOk = uncompress(expected.data(), &expectedSize, data, uLong(size)) == Z_OK;

    std::vector<uint8_t> output(kLimit, 0);
    const bool ownOk = PngInflater::Inflate(output, std::span<const uint8_t>(data, size));
    if (zlibOk) {
        if (!ownOk || !std::equal(expected.begin(), expected.begin() + long(expectedSize), output.begin()) ||
            std::any_of(output.begin() + long(expectedSize), output.end(), [](uint8_t b) { return b != 0; }))
            __builtin_trap();
    }
    return 0;
}
