// How large a picture may be: the most pixel memory one image may take, and
// how much one byte of a format's stored data can stand for at most, so that
// a few bytes claiming a vast picture are refused before its memory is taken.
#pragma once

#include <climits>
#include <cmath>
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

// The most pixels a drawing (a metafile) is drawn on at its own size. A
// drawing has no pixels of its own to bound it: its header alone says how
// large it is, so a file of a hundred bytes could otherwise ask for the
// largest image there is, gigabytes of memory and a minute of drawing. An A0
// page at 96 pixels an inch is 14 megapixels; this holds it twice over, at
// 128 MB of pixels. A drawing that claims more is drawn smaller.
constexpr int64_t kMostDrawnPixels = 32'000'000;

// The longest side of a drawing's canvas of at most `pixels`: twice the side
// of the square of that many (11,313 pixels for kMostDrawnPixels), so that
// the whole budget is there for a drawing up to four times as long as wide.
// Qt's antialiasing rasterizer walks, in each band of a few dozen rows, every
// row a line spans: a line down a canvas costs the square of its height, and
// a canvas of the whole budget in one column would take days for one line.
inline double LongestDrawnSide(int64_t pixels) { return 2 * std::sqrt(double(pixels)); }

// The most values (pixels or bytes) one stored byte can yield:
// an LZW code stands for at most 4096 values, and takes 12 bits once its
// table holds strings that long,
constexpr int64_t kLzwMostPerByte = 2731;
// a deflate copy of 258 bytes takes at least 2 bits,
constexpr int64_t kDeflateMostPerByte = 1032;
// a PackBits run of 128 bytes takes 2 bytes,
constexpr int64_t kPackBitsMostPerByte = 64;
// uncompressed pixels take at least 1 bit each,
constexpr int64_t kRawMostPixelsPerByte = 8;
// a JPEG block of 8 x 8 pixels takes at least one bit (its DC code),
constexpr int64_t kJpegMostPixelsPerByte = 512;
// and run-length bitmap data may end a row, or the picture, in one two-byte
// record, so it has no true bound: rows of 32768 pixels ended at once are the
// most it may stand for, which leaves a file of 1 KB at 16 megapixels.
constexpr int64_t kRunLengthBitmapMostPixelsPerByte = 16384;

// True when `dataBytes` stored bytes, each yielding at most `mostPerByte`
// values, could yield `needed` values.
constexpr bool DataCanFill(uint64_t needed, uint64_t dataBytes, uint64_t mostPerByte) {
    return needed / mostPerByte + (needed % mostPerByte != 0) <= dataBytes;
}

// True when a picture of `width` x `height` pixels is one that `dataBytes`
// stored bytes could fill: neither side 0 (a size of 0 is a damaged field,
// never an empty picture) and DataCanFill for its pixels.
constexpr bool PictureDataCanFill(uint64_t width, uint64_t height, uint64_t dataBytes, uint64_t mostPerByte) {
    return width != 0 && height != 0 && width <= UINT32_MAX && height <= UINT32_MAX &&
           DataCanFill(width * height, dataBytes, mostPerByte);
}

} // namespace platform
