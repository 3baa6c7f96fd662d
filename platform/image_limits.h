// How large a picture may be: the most pixel memory one image may take, and
// how much one byte of a format's stored data can stand for at most, so that
// a few bytes claiming a vast picture are refused before its memory is taken.
#pragma once

#include <climits>
#include <cstdint>

namespace platform {

// The largest pixel memory of one image: the platform's sizes are signed 32-bit.
constexpr int64_t kLargestImageBytes = INT32_MAX;

// The pixel memory one image may take at most: kLargestImageBytes unless a
// test lowered it.
int64_t MaxImageBytes();

// Lowers the limit for the whole process, so that fuzz targets spend little
// on each input; a value outside 1 to kLargestImageBytes restores the default.
void SetMaxImageBytesForTesting(int64_t bytes);

// The most values (pixels or bytes) one stored byte can yield:
// an LZW code stands for at most 4096 values, and takes 12 bits once its
// table holds strings that long,
constexpr int64_t kLzwMostPerByte = 2731;
// a deflate copy of 258 bytes takes at least 2 bits,
constexpr int64_t kDeflateMostPerByte = 1032;
// a PackBits run of 128 bytes takes 2 bytes,
constexpr int64_t kPackBitsMostPerByte = 64;
// and uncompressed pixels take at least 1 bit each.
constexpr int64_t kRawMostPixelsPerByte = 8;

// True when `dataBytes` stored bytes, each yielding at most `mostPerByte`
// values, could yield `needed` values.
constexpr bool DataCanFill(uint64_t needed, uint64_t dataBytes, uint64_t mostPerByte) {
    return needed / mostPerByte + (needed % mostPerByte != 0) <= dataBytes;
}

} // namespace platform
