#include "editing/Bicubic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double CatmullRom(double t) {
    t = std::abs(t);
    if (t < 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
    if (t < 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
    return 0;
}

// The source pixels and weights that make one target pixel along one axis.
struct Taps {
    int32_t first = 0;
    std::vector<float> weights; // for first, first + 1, ... (indexes clamped when read)
};

std::vector<Taps> TapsFor(int32_t fromStart, int32_t fromLength, int32_t toLength) {
    const double scale = double(fromLength) / toLength;
    const double widen = std::max(1.0, scale);
    const double support = 2 * widen;
    std::vector<Taps> out(static_cast<size_t>(toLength));
    for (int32_t i = 0; i < toLength; ++i) {
        const double centre = fromStart + (i + 0.5) * scale;
        const auto first = int32_t(std::floor(centre - support));
        const auto last = int32_t(std::ceil(centre + support));
        Taps& taps = out[size_t(i)];
        taps.first = first;
        double total = 0;
        for (int32_t s = first; s <= last; ++s) {
            const double w = CatmullRom((s + 0.5 - centre) / widen);
            taps.weights.push_back(float(w));
            total += w;
        }
        for (float& w : taps.weights) w = float(w / total);
    }
    return out;
}

uint8_t ToByte(float value) {
    return uint8_t(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
}

} // namespace

void DrawBicubic(const PixelImage& source, const ResampleRect& from, PixelImage& target, const ResampleRect& to) {
    if (source.empty() || from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
    const int32_t left = std::max(to.x, 0);
    const int32_t right = std::min<int64_t>(int64_t(to.x) + to.width, target.width);
    const int32_t top = std::max(to.y, 0);
    const int32_t bottom = std::min<int64_t>(int64_t(to.y) + to.height, target.height);
    if (left >= right || top >= bottom) return;

    const std::vector<Taps> columns = TapsFor(from.x, from.width, to.width);
    const std::vector<Taps> rows = TapsFor(from.y, from.height, to.height);
    const auto clampX = [&](int32_t x) { return std::clamp(x, 0, source.width - 1); };
    const auto clampY = [&](int32_t y) { return std::clamp(y, 0, source.height - 1); };

    // First along the rows: every source row the target needs, at the
    // target's columns.
    const int32_t firstRow = clampY(rows[size_t(top - to.y)].first);
    const Taps& lastTaps = rows[size_t(bottom - 1 - to.y)];
    const int32_t lastRow = clampY(lastTaps.first + int32_t(lastTaps.weights.size()) - 1);
    const int32_t outWidth = right - left;
    std::vector<float> across(size_t(lastRow - firstRow + 1) * size_t(outWidth) * 4);
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        float* out = &across[size_t(y - firstRow) * size_t(outWidth) * 4];
        for (int32_t x = left; x < right; ++x, out += 4) {
            const Taps& taps = columns[size_t(x - to.x)];
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const uint8_t* p = source.At(clampX(taps.first + int32_t(k)), y);
                const float w = taps.weights[k];
                for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
            }
            for (int c = 0; c < 4; ++c) out[c] = sum[c];
        }
    }
    // Then down the columns, laid over the target.
    for (int32_t y = top; y < bottom; ++y) {
        const Taps& taps = rows[size_t(y - to.y)];
        uint8_t* out = target.At(left, y);
        for (int32_t x = 0; x < outWidth; ++x, out += 4) {
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const float* p = &across[(size_t(clampY(taps.first + int32_t(k)) - firstRow) * size_t(outWidth) + size_t(x)) * 4];
                const float w = taps.weights[k];
                for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
            }
            const float alpha = std::clamp(sum[3], 0.0f, 255.0f);
            const float behind = 1.0f - alpha / 255.0f;
            for (int c = 0; c < 3; ++c) out[c] = ToByte(sum[c] + out[c] * behind);
            out[3] = 255;
        }
    }
}
