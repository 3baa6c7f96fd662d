// Large drawings split their rows among threads; what they draw must be
// exactly what drawing one row at a time draws.
#include "tests/support/RenderTestSupport.h"

#include "platform/gdi/gdi.h"
#include "platform/parallel_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace rendertest;

namespace {

// Odd sizes, so that no band of rows comes out even.
constexpr int32_t kPictureWidth = 1203, kPictureHeight = 917;
constexpr int32_t kWindowWidth = 1001, kWindowHeight = 777;

// Premultiplied pixels of every kind: opaque, transparent and partly transparent.
void FillPicture(cDib32& picture) {
    ASSERT_TRUE(picture.InitializeDIB(kPictureWidth, kPictureHeight));
    // The seed is fixed, so every case draws the same picture.
    std::mt19937 random(7);
    uint8_t* p = picture.BitsPointer();
    for (int32_t i = 0; i < kPictureWidth * kPictureHeight; ++i, p += 4) {
        const uint32_t r = random();
        // Two bits of each random number pick the alpha: 0 gives transparent, 1 gives opaque, and
        // 2 or 3 give a random byte. Colours are scaled by a / 255, so they never exceed their
        // alpha.
        const uint8_t a = (r & 3) == 0 ? 0 : (r & 3) == 1 ? 255 : uint8_t(r >> 8);
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(uint8_t(random()) * a / 255);
        p[3] = a;
    }
    picture.Alpha(2);
}

enum class Path { OwnSmooth, OwnNearest, AlphaBlend };

struct DrawCase {
    const char* name;
    Path path;
    float angle;
    int32_t grayScale;
    bool intoContext; // through the window's device context instead of into its pixels
};

// Sets the source's drawing switches for the case, draws onto a fresh window filled with one
// colour, and returns a copy of all the window's bytes. The context is released before those bytes
// are read.
std::vector<uint8_t> Draw(cDib32& source, const DrawCase& c) {
    source.isGDIplusEnabled(false);
    source.isAlphaBlendFriendly(c.path == Path::AlphaBlend);
    source.HighQualityInterpolation(c.path == Path::OwnSmooth);
    cDib32 window;
    EXPECT_TRUE(window.InitializeDIB(kWindowWidth, kWindowHeight));
    Fill(window, {40, 80, 120, 255});
    bool drawn = false;
    if (c.intoContext) {
        platform::HDC dc = window.LoadDIBinDC(true);
        // Both branches draw with the same arguments and differ only in their target, a device
        // context or the window image.
        drawn = source.Render(dc, -17, 9, kWindowWidth, kWindowHeight, 0, 0, 0, 0, 100, true, true, nullptr,
                              c.grayScale, 0, c.angle);
        window.LoadDIBinDC(false);
    } else {
        drawn = source.Render(nullptr, -17, 9, kWindowWidth, kWindowHeight, 0, 0, 0, 0, 100, true, true, &window,
                              c.grayScale, 0, c.angle);
    }
    EXPECT_TRUE(drawn) << c.name;
    const uint8_t* bits = window.BitsPointer();
    return {bits, bits + size_t(kWindowWidth) * kWindowHeight * 4};
}

TEST(ParallelDrawing, ManyThreadsDrawWhatOneRowAtATimeDraws) {
    cDib32 picture;
    FillPicture(picture);
    for (const DrawCase& c : {DrawCase{"own smooth scaled", Path::OwnSmooth, 0, -1, false},
                              DrawCase{"own nearest scaled", Path::OwnNearest, 0, -1, false},
                              DrawCase{"own smooth turned", Path::OwnSmooth, 30, -1, false},
                              DrawCase{"own nearest turned", Path::OwnNearest, -75, -1, false},
                              DrawCase{"own grey into a context", Path::OwnSmooth, 0, 0, true},
                              DrawCase{"own turned into a context", Path::OwnSmooth, 30, -1, true},
                              DrawCase{"system blend", Path::AlphaBlend, 0, -1, false}}) {
        // The same case is drawn once with a limit of 1 row thread and once with 5. The limit is
        // then set back to 0 before the next case or test.
        platform::SetMaxRowThreadsForTesting(1);
        const std::vector<uint8_t> oneThread = Draw(picture, c);
        platform::SetMaxRowThreadsForTesting(5);
        const std::vector<uint8_t> manyThreads = Draw(picture, c);
        platform::SetMaxRowThreadsForTesting(0);
        // The check requires every byte of the two windows to be equal, not just close.
        EXPECT_TRUE(oneThread == manyThreads) << c.name;
    }
}

} // namespace
