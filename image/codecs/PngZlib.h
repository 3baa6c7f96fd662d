// zlib as the PNG writer reaches it: found at run time and called through
// the dynamic caller, for chunk checksums and compression.
#pragma once

#include "image/cCdeclCaller.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class PngZlib {
public:
    // Looks for "compress2", then plain "compress", in the platform's zlib
    // libraries; False when neither is there.
    bool Probe();
    // The CRC-32 of `bytes`, continuing from the CRC of what came before them.
    uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t previous = 0);
    // Compresses `source` into `destination` (level 9 when compress2 exists);
    // `written` receives the compressed length. False when it does not fit.
    bool Compress(std::span<uint8_t> destination, size_t& written, std::span<const uint8_t> source);

private:
    std::unique_ptr<cCdeclCaller> caller_;
    std::string library_;
    bool hasCompress2_ = false;
};

// Room for the compressed form of `length` bytes: length + 1% + 12, rounded
// half to even.
size_t CompressionBound(size_t length);
