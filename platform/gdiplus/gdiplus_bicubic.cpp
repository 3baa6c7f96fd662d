/*
 * Scales a rectangle of a picture in two passes that share one row of float sums: for each output
 * row, the source rows its vertical taps name are weighted into that row of sums, which is then
 * read by the horizontal taps to make the output pixels. TapsFor builds both tap tables up front,
 * and source indices past the rectangle are clamped to its edge rows and columns when read.
 */
#include "platform/gdiplus/gdiplus_bicubic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// With a = -0.5 the kernel is 1 at distance 0, 0 at distances 1 and 2, and 0 beyond 2, so each
// output pixel reaches at most two source pixels either side at unit width.
double CubicKernel(double distance) {
    constexpr double a = -0.5;
    const double x = std::abs(distance);
    if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// The source pixels and weights one output pixel along an axis takes.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

// For each of `outCount` output pixels, its taps among `inCount` source
// pixels starting at `inStart`.
std::vector<Taps> TapsFor(int inStart, int inCount, int outCount) {
    // Example of a shrink, 4 source pixels to 2: scale 2 and widen 2, so output 0 centres at 0.5
    // and takes taps -3..4. Example of an enlargement, 2 to 4: widen 1, and output 0 centres at
    // -0.25 with taps -2..1.
    const double scale = double(inCount) / outCount;
    const double widen = std::max(scale, 1.0);
    std::vector<Taps> all(static_cast<size_t>(outCount));
    for (int out = 0; out < outCount; ++out) {
        const double centre = (out + 0.5) * scale - 0.5;
        const int first = int(std::floor(centre - 2 * widen)) + 1;
        const int last = int(std::ceil(centre + 2 * widen)) - 1;
        Taps& taps = all[size_t(out)];
        taps.first = first;
        double sum = 0;
        for (int in = first; in <= last; ++in) {
            const double weight = CubicKernel((in - centre) / widen);
            taps.weights.push_back(weight);
            sum += weight;
        }
        // The weights are normalised to sum to 1, so a flat area keeps its colour whatever the tap
        // count.
        for (double& weight : taps.weights) weight /= sum;
        // Taps may start before the rectangle or run past it; ScaleBicubic clamps each index when
        // it reads.
        taps.first += inStart;
    }
    return all;
}

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

} // namespace

QImage ScaleBicubic(const QImage& source, const QRect& from, const QSize& to) {
    // An empty source or target rectangle gives a null image.
    if (to.isEmpty() || from.isEmpty()) return {};
    const QImage in = source.format() == QImage::Format_ARGB32_Premultiplied
                          ? source
                          : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<Taps> across = TapsFor(from.x(), from.width(), to.width());
    const std::vector<Taps> down = TapsFor(from.y(), from.height(), to.height());
    QImage out(to, QImage::Format_ARGB32_Premultiplied);
    // A null output means the allocation failed.
    if (out.isNull()) return {};
    // Each output row: down the source rows it takes into one row of sums,
    // then across that row.
    std::vector<float> tall(size_t(from.width()) * 4);
    for (int y = 0; y < to.height(); ++y) {
        std::fill(tall.begin(), tall.end(), 0.0f);
        const Taps& rowTaps = down[size_t(y)];
        for (size_t i = 0; i < rowTaps.weights.size(); ++i) {
            // Rows above or below the rectangle repeat its top or bottom row.
            const int row = Clamp(rowTaps.first + int(i), from.top(), from.bottom());
            const auto* line = reinterpret_cast<const QRgb*>(in.constScanLine(row)) + from.x();
            const float weight = float(rowTaps.weights[i]);
            for (int x = 0; x < from.width(); ++x) {
                float* sum = &tall[size_t(x) * 4];
                sum[0] += weight * float(qRed(line[x]));
                sum[1] += weight * float(qGreen(line[x]));
                sum[2] += weight * float(qBlue(line[x]));
                sum[3] += weight * float(qAlpha(line[x]));
            }
        }
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < to.width(); ++x) {
            const Taps& taps = across[size_t(x)];
            double sum[4] = {};
            for (size_t i = 0; i < taps.weights.size(); ++i) {
                // The column is clamped to the rectangle, then made relative to its left edge to
                // index the row of sums.
                const float* pixel =
                    &tall[size_t(Clamp(taps.first + int(i), from.left(), from.right()) - from.x()) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += taps.weights[i] * pixel[c];
            }
            // The kernel overshoots at edges; premultiplied colour stays within alpha.
            const int alpha = Clamp(int(std::lround(sum[3])), 0, 255);
            // Clamping colour to alpha keeps the pixel valid premultiplied data after the kernel's
            // overshoot.
            const auto channel = [&](double value) { return Clamp(int(std::lround(value)), 0, alpha); };
            line[x] = qRgba(channel(sum[0]), channel(sum[1]), channel(sum[2]), alpha);
        }
    }
    return out;
}

} // namespace platform
