/*
 * Byte reversal of a 32-bit word and a binary search over an ascending list whose entries start at
 * index 1.
 */
#include "image/modParsers_Data.h"

#include <algorithm>

namespace modParsers {

uint32_t SwapLongBytes(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

int32_t FindSortedIndex(std::span<const int32_t> list, int32_t value, int32_t count, bool& notFound) {
    notFound = true;
    count = std::min<int32_t>(count, int32_t(list.size()) - 1);
    if (count <= 0) return 1;
    int32_t low = 1, high = count, mid = 1;
    while (low <= high) {
        mid = low + (high - low) / 2;
        if (list[mid] == value) {
            notFound = false;
            return mid;
        }
        if (list[mid] > value) high = mid - 1;
        else low = mid + 1;
    }
    // Insertion point: list {_, 10, 20, 30}, count 3, value 25 ends with mid 3 holding 30, which
    // is not below 25, so 3.
    return value > list[mid] ? mid + 1 : mid;
}

} // namespace modParsers
