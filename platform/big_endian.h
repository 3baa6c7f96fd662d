// Reads big-endian (network order) numbers from untrusted bytes, as the
// little-endian readers do: the Read forms check the bounds, the Load forms
// are for code that has already checked them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

inline uint16_t LoadBE16(const uint8_t* at) { return uint16_t((at[0] << 8) | at[1]); }

inline uint32_t LoadBE32(const uint8_t* at) {
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

inline std::optional<uint16_t> ReadBE16(std::span<const uint8_t> bytes, size_t pos) {
    if (pos > bytes.size() || bytes.size() - pos < 2) return std::nullopt;
    return LoadBE16(bytes.data() + pos);
}

inline std::optional<uint32_t> ReadBE32(std::span<const uint8_t> bytes, size_t pos) {
    if (pos > bytes.size() || bytes.size() - pos < 4) return std::nullopt;
    return LoadBE32(bytes.data() + pos);
}

} // namespace platform
