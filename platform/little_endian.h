// Reads little-endian numbers from untrusted bytes; a read past the end gives
// nothing rather than touching memory outside the span. The Load forms are
// for loops whose bounds the caller has already checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

inline uint16_t LoadLE16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }

inline uint32_t LoadLE32(const uint8_t* at) {
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

inline std::optional<uint16_t> ReadLE16(std::span<const uint8_t> bytes, size_t pos) {
    if (pos > bytes.size() || bytes.size() - pos < 2) return std::nullopt;
    return LoadLE16(bytes.data() + pos);
}

inline std::optional<uint32_t> ReadLE32(std::span<const uint8_t> bytes, size_t pos) {
    if (pos > bytes.size() || bytes.size() - pos < 4) return std::nullopt;
    return LoadLE32(bytes.data() + pos);
}

} // namespace platform
