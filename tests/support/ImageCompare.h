// Comparing a loaded image with ImageMagick's decoding of the same file.
#pragma once

#include "image/cDib32.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The largest difference of any channel between the image (premultiplied,
// bottom-up) and the reference (straight RGBA, top row first), compared
// after premultiplying the reference.
inline int MaxDifference(const cDib32& image, const fixtures::Decoded& reference) {
    int worst = 0;
    for (int y = 0; y < reference.height; ++y) {
        const uint8_t* row = image.BitsPointer() + size_t(reference.height - 1 - y) * size_t(image.scanWidth());
        for (int x = 0; x < reference.width; ++x) {
            const uint8_t* ref = &reference.rgba[(size_t(y) * reference.width + x) * 4];
            const int a = ref[3];
            const int expected[4] = {ref[2] * a / 255, ref[1] * a / 255, ref[0] * a / 255, a};
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(row[x * 4 + c] - expected[c]));
        }
    }
    return worst;
}

inline void ExpectMatchesImageMagick(const cDib32& image, const std::string& path, int tolerance) {
    const fixtures::Decoded reference = fixtures::DecodeWithImageMagick(path);
    ASSERT_EQ(image.Width(), reference.width) << path;
    ASSERT_EQ(image.Height(), reference.height) << path;
    ASSERT_EQ(reference.rgba.size(), size_t(reference.width) * reference.height * 4) << path;
    EXPECT_LE(MaxDifference(image, reference), tolerance) << path;
}
