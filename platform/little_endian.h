// Reads little-endian numbers from untrusted bytes; a read past the end gives
// nothing rather than touching memory outside the span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

inline std::optional<uint16_t> ReadLE16(std::span<const uint8_t> bytes, size_t pos) {
    if (pos > bytes.size() || bytes.size() - pos < 2) return std::nullopt;
    return uint16_t(bytes[pos] | (bytes[pos + 1] << 8));
}

inline std::optional<uint32_t> ReadLE32(std::span<const uint8_t> bytes, size_t pos) {
    if (pos > bytes.size() || bytes.size() - pos < 4) return std::nullopt;
    return uint32_t(bytes[pos]) | (uint32_t(bytes[pos + 1]) << 8) | (uint32_t(bytes[pos + 2]) << 16) |
           (uint32_t(bytes[pos + 3]) << 24);
}

} // namespace platform
