// Small helpers for archive tests: files in a temporary folder and hand-built
// archive bytes.
#pragma once

#include "platform/little_endian.h"
#include "tests/support/Fixtures.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace arctest {

// The archive's numbers are signed.
inline void Put16(std::vector<uint8_t>& out, int16_t value) { platform::AppendLE16(out, uint16_t(value)); }

inline void Put32(std::vector<uint8_t>& out, int32_t value) { platform::AppendLE32(out, uint32_t(value)); }

inline std::vector<uint8_t> Header(int32_t count, int32_t total, int16_t first = 15) {
    std::vector<uint8_t> out = {'A', 'r', 'c', 1};
    Put32(out, count);
    Put16(out, first);
    Put32(out, total);
    return out;
}

// An entry with the name stored as the given bytes.
inline void AppendEntry(std::vector<uint8_t>& out, const std::string& storedName, std::vector<uint8_t> data) {
    Put16(out, int16_t(storedName.size()));
    out.insert(out.end(), storedName.begin(), storedName.end());
    Put32(out, int32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

} // namespace arctest
