/*
 * Draws a rectangle of a premultiplied picture into a rectangle of the target in two passes.
 * TapsFor gives each target column and row its source pixels and normalised weights. RowCache
 * filters source rows along x into a ring of slots, one slot per tap of the widest row filter.
 * DrawBicubic then filters those cached rows down each column and lays the sum over the target.
 */
#include "editing/Bicubic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Catmull-Rom kernel: 1 at 0, 0 at every other whole offset, negative between 1 and 2, and 0 from
// 2 on.
double CatmullRom(double t) {
    t = std::abs(t);
    if (t < 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
    if (t < 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
    return 0;
}

// The source pixels (already held inside the picture) and weights that make
// one target pixel along one axis.
struct Taps {
    std::vector<int32_t> index;
    std::vector<float> weight;
};

// Example of enlarging from 50 to 100 pixels: scale 0.5, widen 1, support 2. For i = 0 the centre
// is 0.25, so the taps are s = -2..3, six of them, and the indices -2 and -1 clamp to 0. Shrinking
// by 2 widens the kernel to cover 9 source pixels.
std::vector<Taps> TapsFor(int32_t fromStart, int32_t fromLength, int32_t toLength, int32_t sourceSize) {
    const double scale = double(fromLength) / toLength;
    const double widen = std::max(1.0, scale);
    const double support = 2 * widen;
    std::vector<Taps> out(static_cast<size_t>(toLength));
    for (int32_t i = 0; i < toLength; ++i) {
        const double centre = fromStart + (i + 0.5) * scale;
        const auto first = int32_t(std::floor(centre - support));
        const auto last = int32_t(std::ceil(centre + support));
        Taps& taps = out[size_t(i)];
        double total = 0;
        std::vector<double> weights;
        for (int32_t s = first; s <= last; ++s) {
            // Zero weights stay, so a target pixel's source rows are always
            // consecutive and the row cache's slots never collide.
            const double w = CatmullRom((s + 0.5 - centre) / widen);
            taps.index.push_back(std::clamp(s, 0, sourceSize - 1));
            weights.push_back(w);
            total += w;
        }
        // Dividing by the total makes each target pixel's weights sum to 1, so flat areas keep
        // their value when the kernel is widened.
        for (const double w : weights) taps.weight.push_back(float(w / total));
    }
    return out;
}

// The kernel's negative lobes can push sums past 0..255, so values are rounded and then clamped.
uint8_t ToByte(float value) { return uint8_t(std::clamp(std::nearbyint(value), 0.0f, 255.0f)); }

// Source rows filtered along the row, kept for as long as the target rows
// below still need them.
class RowCache {
public:
    // -1 in every slot matches no row, because row indices are clamped to 0 or more.
    RowCache(const PixelImage& source, const std::vector<Taps>& columns, size_t rows)
        : source_(source), columns_(columns), holds_(rows, -1), rows_(rows * columns.size() * 4) {}

    // The slot is y modulo the slot count. A row is filtered only when its slot holds another row,
    // and the pointer stays valid until a later row with the same remainder takes the slot.
    const float* Row(int32_t y) {
        const size_t slot = size_t(y) % holds_.size();
        float* out = &rows_[slot * columns_.size() * 4];
        if (holds_[slot] == y) return out;
        holds_[slot] = y;
        const uint8_t* line = source_.At(0, y);
        for (size_t x = 0; x < columns_.size(); ++x) {
            const Taps& taps = columns_[x];
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < taps.index.size(); ++k) {
                const uint8_t* p = line + size_t(taps.index[k]) * 4;
                const float w = taps.weight[k];
                for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
            }
            for (int c = 0; c < 4; ++c) out[x * 4 + size_t(c)] = sum[c];
        }
        return out;
    }

private:
    // Both are references, so the source and the column taps must outlive the cache.
    const PixelImage& source_;
    const std::vector<Taps>& columns_;
    std::vector<int32_t> holds_;
    std::vector<float> rows_;
};

} // namespace

void DrawBicubic(const PixelImage& source, const ResampleRect& from, PixelImage& target, const ResampleRect& to) {
    if (source.empty() || from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
    const int32_t left = std::max(to.x, 0);
    // The sums are done in 64 bits so that x plus width cannot overflow before the clip.
    const auto right = int32_t(std::min<int64_t>(int64_t(to.x) + to.width, target.width));
    const int32_t top = std::max(to.y, 0);
    const auto bottom = int32_t(std::min<int64_t>(int64_t(to.y) + to.height, target.height));
    if (left >= right || top >= bottom) return;

    std::vector<Taps> columns = TapsFor(from.x, from.width, to.width, source.width);
    // The end is erased first so the second erase's offsets still count from to.x. For example,
    // with to.x -10, width 100 and target width 50, the columns 10..59 are kept and index from
    // left.
    columns.erase(columns.begin() + (right - to.x), columns.end());
    columns.erase(columns.begin(), columns.begin() + (left - to.x));
    const std::vector<Taps> rows = TapsFor(from.y, from.height, to.height, source.height);
    // Starting at 1 keeps the ring from having zero slots, which would make the modulo in Row
    // divide by zero.
    size_t mostTaps = 1;
    for (const Taps& taps : rows) mostTaps = std::max(mostTaps, taps.index.size());
    RowCache across(source, columns, mostTaps);

    // Down the columns from the rows filtered along, laid over the target.
    const size_t outWidth = columns.size();
    std::vector<const float*> lines;
    for (int32_t y = top; y < bottom; ++y) {
        const Taps& taps = rows[size_t(y - to.y)];
        lines.clear();
        for (const int32_t sourceRow : taps.index) lines.push_back(across.Row(sourceRow));
        uint8_t* out = target.At(left, y);
        for (size_t x = 0; x < outWidth; ++x, out += 4) {
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < lines.size(); ++k) {
                const float* p = lines[k] + x * 4;
                const float w = taps.weight[k];
                for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
            }
            // Premultiplied "over": colour is the source plus the target times (1 - alpha). At
            // alpha 255 the target is dropped; at alpha 0 it is kept whole. The written pixel is
            // always opaque.
            const float alpha = std::clamp(sum[3], 0.0f, 255.0f);
            const float behind = 1.0f - alpha / 255.0f;
            for (int c = 0; c < 3; ++c) out[c] = ToByte(sum[c] + out[c] * behind);
            out[3] = 255;
        }
    }
}
