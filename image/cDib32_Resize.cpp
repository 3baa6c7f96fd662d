// Images of another size made from the object's pixels: trimming to the
// visible pixels.
#include "image/cDib32.h"

#include "image/modParsers_Image.h"

#include <cstring>

namespace {

using modParsers::TopDownRow;

// Trim sides of the method bits.
constexpr int32_t TrimLeft = 1;
constexpr int32_t TrimTop = 2;
constexpr int32_t TrimRight = 4;
constexpr int32_t TrimBottom = 8;
constexpr int32_t TrimAllSides = TrimLeft | TrimTop | TrimRight | TrimBottom;

bool RowHasVisiblePixel(const cDib32& image, int32_t y) {
    const uint8_t* row = TopDownRow(image, y);
    for (int32_t x = 0; x < image.Width(); ++x)
        if (row[size_t(x) * 4 + 3] != 0) return true;
    return false;
}

bool ColumnHasVisiblePixel(const cDib32& image, int32_t x, int32_t top, int32_t bottom) {
    for (int32_t y = top; y <= bottom; ++y)
        if (TopDownRow(image, y)[size_t(x) * 4 + 3] != 0) return true;
    return false;
}

void SetOut(int32_t* out, int32_t value) {
    if (out) *out = value;
}

} // namespace

bool cDib32::TrimImage(bool UpdateDIB, int32_t Method, int32_t* X, int32_t* y, int32_t* Width, int32_t* Height) {
    if (!bits_ || Method < 0) return false;
    if (Method == 0) Method = TrimAllSides;

    int32_t top = 0, bottom = height_ - 1, left = 0, right = width_ - 1;
    bool found = true;
    if (Method & TrimTop) {
        while (top < height_ && !RowHasVisiblePixel(*this, top)) ++top;
        found = top < height_;
    }
    if (found && (Method & TrimBottom)) {
        while (bottom >= top && !RowHasVisiblePixel(*this, bottom)) --bottom;
        found = bottom >= top;
    }
    if (found && (Method & TrimLeft)) {
        while (left < width_ && !ColumnHasVisiblePixel(*this, left, top, bottom)) ++left;
        found = left < width_;
    }
    if (found && (Method & TrimRight)) {
        while (right >= left && !ColumnHasVisiblePixel(*this, right, top, bottom)) --right;
        found = right >= left;
    }
    if (!found) {
        // Nothing visible at all.
        for (int32_t* out : {X, y, Width, Height}) SetOut(out, 0);
        return false;
    }

    const int32_t boxWidth = right - left + 1;
    const int32_t boxHeight = bottom - top + 1;
    SetOut(X, left);
    SetOut(y, top);
    SetOut(Width, boxWidth);
    SetOut(Height, boxHeight);
    if (!UpdateDIB || (boxWidth == width_ && boxHeight == height_)) return true;

    cDib32 cropped;
    cropped.gdiToken(gdiToken_);
    if (!cropped.InitializeDIB(boxWidth, boxHeight)) return false;
    cropped.Alpha(alpha_);
    cropped.SetImageType(imageType_);
    cropped.SetOriginalFormatBytes(sourceBytes_);
    for (int32_t row = 0; row < boxHeight; ++row)
        std::memcpy(TopDownRow(cropped, row), TopDownRow(*this, top + row) + size_t(left) * 4, size_t(boxWidth) * 4);
    SwapDIBs(&cropped);
    SetOut(X, 0);
    SetOut(y, 0);
    return true;
}
