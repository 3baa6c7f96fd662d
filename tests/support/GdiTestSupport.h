// Small builders shared by the GDI tests: bitmap descriptions and a memory
// context with a DIB section selected.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace gditest {

using namespace platform;

inline BITMAPINFO MakeInfo(int32_t width, int32_t height, uint16_t bitsPerPixel,
                           std::initializer_list<RGBQUAD> palette = {}) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = bitsPerPixel;
    info.bmiHeader.biClrUsed = uint32_t(palette.size());
    size_t i = 0;
    for (const RGBQUAD& colour : palette) {
        info.bmiColors[i++] = colour;
    }
    return info;
}

inline BITMAPINFO MakeBitfieldInfo(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t red, uint32_t green,
                                   uint32_t blue) {
    BITMAPINFO info = MakeInfo(width, height, bitsPerPixel);
    info.bmiHeader.biCompression = BI_BITFIELDS;
    const uint32_t masks[3] = {red, green, blue};
    std::memcpy(info.bmiColors, masks, sizeof masks);
    return info;
}

inline size_t RowBytes(int32_t width, int bitsPerPixel) { return size_t((width * bitsPerPixel + 31) / 32 * 4); }

// A DIB section selected into its own memory context; both go at the end of the scope.
class DibInDC {
public:
    explicit DibInDC(const BITMAPINFO& info) : info_(info) {
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info_, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~DibInDC() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    DibInDC(const DibInDC&) = delete;
    DibInDC& operator=(const DibInDC&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    uint8_t* bits() const { return static_cast<uint8_t*>(bits_); }
    int32_t width() const { return info_.bmiHeader.biWidth; }
    int32_t height() const { return std::abs(info_.bmiHeader.biHeight); }
    size_t stride() const { return RowBytes(width(), info_.bmiHeader.biBitCount); }

    // The memory of the row `y` counted from the top of the picture.
    uint8_t* RowFromTop(int32_t y) const {
        const bool topDown = info_.bmiHeader.biHeight < 0;
        return bits() + stride() * size_t(topDown ? y : height() - 1 - y);
    }
    // Pixel (x, y) from the top-left of a 32-bit section as 0xAARRGGBB.
    uint32_t Pixel32(int32_t x, int32_t y) const {
        uint32_t value;
        std::memcpy(&value, RowFromTop(y) + size_t(x) * 4, 4);
        return value;
    }
    void SetPixel32(int32_t x, int32_t y, uint32_t value) const {
        std::memcpy(RowFromTop(y) + size_t(x) * 4, &value, 4);
    }
    void Fill32(uint32_t value) const {
        for (int32_t y = 0; y < height(); ++y) {
            for (int32_t x = 0; x < width(); ++x) {
                SetPixel32(x, y, value);
            }
        }
    }

private:
    BITMAPINFO info_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

} // namespace gditest
