// Small data helpers: byte order of a 32-bit value and binary search.
#pragma once

#include <cstdint>
#include <span>

namespace modParsers {

uint32_t SwapLongBytes(uint32_t value);

// Binary search over list[1..count] (ascending); the index of `value`, or the
// index where it belongs with `notFound` set.
int32_t FindSortedIndex(std::span<const int32_t> list, int32_t value, int32_t count, bool& notFound);

} // namespace modParsers
