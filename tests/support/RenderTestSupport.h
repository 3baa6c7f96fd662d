// Images with chosen pixels for the drawing tests, addressed from the top-left.
#pragma once

#include "cDib32_Friends.h"
#include "image/cDib32.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace rendertest {

using Bgra = std::array<uint8_t, 4>;

inline uint8_t* PixelAt(const cDib32& image, int32_t x, int32_t y) {
    return image.BitsPointer() + (size_t(image.Height() - 1 - y) * size_t(image.Width()) + size_t(x)) * 4;
}

inline Bgra Get(const cDib32& image, int32_t x, int32_t y) {
    Bgra pixel;
    std::memcpy(pixel.data(), PixelAt(image, x, y), 4);
    return pixel;
}

inline void Set(cDib32& image, int32_t x, int32_t y, Bgra pixel) { std::memcpy(PixelAt(image, x, y), pixel.data(), 4); }

// Both images of one size with every pixel equal.
inline bool SamePixels(const cDib32& a, const cDib32& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.BitsPointer(), b.BitsPointer(), size_t(a.scanWidth()) * size_t(a.Height())) == 0;
}

inline void Fill(cDib32& image, Bgra pixel) {
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) Set(image, x, y, pixel);
}

// An opaque picture whose every pixel tells where it came from: blue = x, green = y.
inline void MakeCoordinateImage(cDib32& image, int32_t width, int32_t height) {
    ASSERT_TRUE(image.InitializeDIB(width, height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) Set(image, x, y, {uint8_t(x), uint8_t(y), 0, 255});
    image.Alpha(0);
    cDib32Friends::SetImageType(image, 1);
}

// An image drawn only by the image's own routines.
inline void UseOwnPathOnly(cDib32& image, bool highQuality) {
    image.isGDIplusEnabled(false);
    image.isAlphaBlendFriendly(false);
    image.HighQualityInterpolation(highQuality);
}

} // namespace rendertest
