// Views over pixel memory and rows of pixels that own their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    // Row `y` counted from the top of an image, whose row 0 is the bottom row.
    uint8_t* topDownRow(int32_t y) const { return row(rows_ - 1 - y); }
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
