// Drop shadows: the picture's alpha channel averaged over a square box and
// filled with one colour, in an image larger than the picture by the blur
// on every side.
#include "image/cDib32.h"

#include "image/ImageConstants.h"
#include "image/PixelViews.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t MaxBlurDepth = 10;

} // namespace

std::unique_ptr<cDib32> cDib32::CreateDropShadow(int32_t blurDepth, platform::COLORREF Color) const {
    if (!bits_) return nullptr;
    const int32_t depth = std::clamp(blurDepth, 0, MaxBlurDepth);
    const int32_t growth = 2 * depth;
    const uint32_t boxArea = uint32_t(growth + 1) * uint32_t(growth + 1);

    auto shadow = std::make_unique<cDib32>();
    if (!shadow->InitializeDIB(width_ + growth, height_ + growth)) return nullptr;
    const uint8_t colour[3] = {uint8_t(Color >> 16), uint8_t(Color >> 8), uint8_t(Color)}; // blue, green, red

    // Column sums of the source alpha over the box's rows, kept up to date
    // as the box moves down: each shadow row adds one source row and drops one.
    std::vector<uint32_t> columnSums(size_t(width_), 0);
    const ByteView source = *this, target = *shadow;
    for (int32_t Y = 0; Y < shadow->Height(); ++Y) {
        if (Y < height_) {
            const uint8_t* row = source.topDownRow(Y);
            for (int32_t x = 0; x < width_; ++x) columnSums[size_t(x)] += row[size_t(x) * 4 + 3];
        }
        if (Y - growth - 1 >= 0) {
            const uint8_t* row = source.topDownRow(Y - growth - 1);
            for (int32_t x = 0; x < width_; ++x) columnSums[size_t(x)] -= row[size_t(x) * 4 + 3];
        }
        uint8_t* out = target.topDownRow(Y);
        uint32_t total = 0;
        for (int32_t X = 0; X < shadow->Width(); ++X, out += 4) {
            if (X < width_) total += columnSums[size_t(X)];
            if (X - growth - 1 >= 0) total -= columnSums[size_t(X - growth - 1)];
            const uint32_t a = total / boxArea;
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) out[c] = a == 255 ? colour[c] : uint8_t(colour[c] * a / 255);
            out[3] = uint8_t(a);
        }
    }
    shadow->Alpha(AlphaKinds::Partial);
    shadow->imageType_ = ImageTypes::Premultiplied;
    return shadow;
}

bool cDib32::RenderDropShadow_JIT(platform::HDC hDC, int32_t X, int32_t y, int32_t blurDepth, platform::COLORREF Color,
                                  int32_t Opacity, float LightAdjustment, cDib32* destHostDIB) {
    const std::unique_ptr<cDib32> shadow = CreateDropShadow(blurDepth, Color);
    if (!shadow) return false;
    return shadow->Render(hDC, X, y, shadow->Width(), shadow->Height(), 0, 0, 0, 0, Opacity, true, true, destHostDIB,
                          -1, LightAdjustment, 0, false);
}
