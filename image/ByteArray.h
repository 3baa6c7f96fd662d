// A byte array with a lower bound of its own, as readers and writers exchange
// byte streams: a stream is the array plus a start index and a length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct ByteArray {
    int32_t lowerBound = 0;
    std::vector<uint8_t> bytes;

    ByteArray() = default;
    explicit ByteArray(std::vector<uint8_t> data, int32_t lower = 0) : lowerBound(lower), bytes(std::move(data)) {}

    bool hasStorage() const { return !bytes.empty(); }
    int64_t upperBound() const { return int64_t(lowerBound) + int64_t(bytes.size()) - 1; }
    void clear() {
        bytes.clear();
        lowerBound = 0;
    }

    // The bytes from index `start` (in the array's own index space) for
    // `length` bytes, or nothing when that slice does not lie wholly inside.
    std::optional<std::span<const uint8_t>> slice(int64_t start, int64_t length) const {
        if (length < 0 || start < lowerBound || start - lowerBound + length > int64_t(bytes.size()))
            return std::nullopt;
        return std::span<const uint8_t>(bytes.data() + (start - lowerBound), size_t(length));
    }
};
