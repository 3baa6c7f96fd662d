// The eight bytes every PNG file starts with.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace platform {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

inline bool StartsWithPngSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

} // namespace platform
