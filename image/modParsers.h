// Shared routines of the image readers, writers and operations: views over
// pixel memory, row arithmetic, alpha classification and repair, flattening
// over a colour, picture objects from bytes or handles, library probes and
// file access.
#pragma once

#include "platform/ole/ole_picture.h"
#include "platform/types.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class cDib32;

// A two-dimensional view of bytes laid over memory it does not own: element
// (x, y) is byte x of row y. For an image, row 0 is the bottom row.
class ByteView {
public:
    ByteView() = default;
    ByteView(uint8_t* base, int32_t rowLength, int32_t rows) : base_(base), rowLength_(rowLength), rows_(rows) {}

    bool attached() const { return base_ != nullptr; }
    int32_t rowLength() const { return rowLength_; }
    int32_t rows() const { return rows_; }
    size_t size() const { return size_t(rowLength_) * size_t(rows_); }
    uint8_t* data() const { return base_; }
    uint8_t* row(int32_t y) const { return base_ + size_t(y) * size_t(rowLength_); }
    uint8_t& operator()(int32_t x, int32_t y) const { return row(y)[x]; }
    void detach() { *this = ByteView(); }

private:
    uint8_t* base_ = nullptr;
    int32_t rowLength_ = 0;
    int32_t rows_ = 0;
};

// Rows of bytes that own their memory, as BlendToBackground produces them.
struct PixelRows {
    int32_t rowLength = 0;
    int32_t rows = 0;
    std::vector<uint8_t> bytes;

    uint8_t* row(int32_t y) { return bytes.data() + size_t(y) * size_t(rowLength); }
    const uint8_t* row(int32_t y) const { return bytes.data() + size_t(y) * size_t(rowLength); }
};

namespace modParsers {

// Bytes of one row of `bitDepth` bits a pixel padded to a multiple of 4;
// raises an overflow error beyond the signed 32-bit range.
int32_t ByteAlignOnDword(uint8_t bitDepth, int32_t width);

// An image view over the host's pixels: Height rows of scanWidth bytes.
// An empty host gives a detached view.
ByteView OverlayDIBBits(const cDib32& host);

// Classifies the alpha channel of a 32-bit image view and, with `repair`,
// makes its pixels valid premultiplied data. `imageType` comes in as 0 to
// scan, or -1 to treat the image as having no alpha at all.
void ValidateAlphaChannel(const ByteView& view, bool repair, int32_t& alphaKind, int32_t& imageType);

// The host's pixels flattened over `colour` (0x00BBGGRR): rows bottom-up,
// 24-bit rows padded to 4 bytes or 32-bit rows with alpha 255.
PixelRows BlendToBackground(const cDib32& host, platform::COLORREF colour, bool output24Bit);

struct GrayScaleWeights {
    float red;
    float green;
    float blue;
};
GrayScaleWeights GetGrayScaleWeights(int32_t formula);

platform::PicturePtr ArrayToPicture(std::span<const uint8_t> bytes);
platform::PicturePtr HandleToPicture(platform::HGDIOBJ handle, int16_t pictureType);

uint32_t SwapLongBytes(uint32_t value);
bool IsDllFunctionAvailable(const std::string& library, const std::string& exportName);

// File access by UTF-8 name; wide calls are used whenever the system offers them.
platform::HANDLE OpenFileHandle(const std::string& Filename, bool forReading, bool useWideCalls);
bool DeleteFileEx(const std::string& Filename, bool useWideCalls);
bool FileExists(const std::string& Filename, bool useWideCalls);

// Binary search over list[1..count] (ascending); the index of `value`, or the
// index where it belongs with `notFound` set.
int32_t FindSortedIndex(std::span<const int32_t> list, int32_t value, int32_t count, bool& notFound);

} // namespace modParsers
