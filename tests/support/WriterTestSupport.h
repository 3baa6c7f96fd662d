// Helpers of the writer tests: images made from straight colours, and the
// straight colours a reader should get back from a written file.
#pragma once

#include "image/cDib32.h"
#include "image/modParsers.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace writertest {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << '(' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a) << ')';
}

using PixelFunction = std::function<Rgba(int x, int y)>;

// An image whose pixel (x, y from the top) holds the colour premultiplied by
// its alpha, with the alpha kind measured from the pixels.
inline void MakeImage(cDib32& image, int width, int height, const PixelFunction& pixel) {
    ASSERT_TRUE(image.InitializeDIB(width, height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.BitsPointer() + size_t(height - 1 - y) * size_t(image.scanWidth());
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixel(x, y);
            row[x * 4 + 0] = modParsers::PremultiplyChannel(c.b, c.a);
            row[x * 4 + 1] = modParsers::PremultiplyChannel(c.g, c.a);
            row[x * 4 + 2] = modParsers::PremultiplyChannel(c.r, c.a);
            row[x * 4 + 3] = c.a;
        }
    }
    int32_t alphaKind = 0;
    int32_t imageType = 0;
    modParsers::ValidateAlphaChannel(modParsers::OverlayDIBBits(image), false, alphaKind, imageType);
    image.Alpha(alphaKind);
}

// The stored pixel (x, y from the top) made straight again, as a writer that
// un-premultiplies stores it: colour x 255 / alpha, truncated; alpha 0 is 0, 0, 0, 0.
inline Rgba StraightPixel(const cDib32& image, int x, int y) {
    const uint8_t* p = image.BitsPointer() + size_t(image.Height() - 1 - y) * size_t(image.scanWidth()) + size_t(x) * 4;
    const int a = p[3];
    if (a == 0) return {0, 0, 0, 0};
    return {uint8_t(p[2] * 255 / a), uint8_t(p[1] * 255 / a), uint8_t(p[0] * 255 / a), uint8_t(a)};
}

// ImageMagick's decoding turned upright: it keeps a file's bottom-up origin
// as an orientation instead of applying it.
inline fixtures::Decoded DecodeUpright(const std::string& path) {
    fixtures::Decoded decoded = fixtures::DecodeWithImageMagick(path);
    decoded.rgba = fixtures::Capture("convert " + fixtures::Quote(path + "[0]") + " -auto-orient -depth 8 rgba:-");
    return decoded;
}

inline Rgba DecodedPixel(const fixtures::Decoded& decoded, int x, int y) {
    const uint8_t* p = &decoded.rgba[(size_t(y) * size_t(decoded.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Every pixel of the decoding equals the image's straight colour; fully
// transparent pixels compare by their alpha alone.
inline void ExpectStraightEqual(const cDib32& image, const fixtures::Decoded& decoded) {
    ASSERT_EQ(decoded.width, image.Width());
    ASSERT_EQ(decoded.height, image.Height());
    ASSERT_EQ(decoded.rgba.size(), size_t(decoded.width) * size_t(decoded.height) * 4);
    int mismatches = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            Rgba expected = StraightPixel(image, x, y);
            Rgba got = DecodedPixel(decoded, x, y);
            if (expected.a == 0) got = {0, 0, 0, got.a};
            if (got != expected && ++mismatches <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << " instead of " << expected;
        }
    EXPECT_EQ(mismatches, 0);
}

// An opaque colour that looks random from pixel to pixel.
inline Rgba Noise(int x, int y) {
    uint32_t h = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u * 2246822519u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return {uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), 255};
}

} // namespace writertest
