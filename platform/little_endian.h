// Reads and writes little-endian numbers. A read of untrusted bytes past the
// end gives nothing rather than touching memory outside the span; the Load
// forms are for loops whose bounds the caller has already checked. Store
// writes into room the caller made, Append grows a byte vector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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

inline void StoreLE16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

inline void StoreLE32(uint8_t* at, uint32_t value) {
    StoreLE16(at, uint16_t(value));
    StoreLE16(at + 2, uint16_t(value >> 16));
}

inline void AppendLE16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void AppendLE32(std::vector<uint8_t>& out, uint32_t value) {
    AppendLE16(out, uint16_t(value));
    AppendLE16(out, uint16_t(value >> 16));
}

} // namespace platform
