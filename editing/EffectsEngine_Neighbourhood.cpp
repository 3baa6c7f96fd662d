// Effects whose output pixel depends on more than the source pixel at the
// same place, and the dot drawing that paints straight into the box.
#include "editing/EffectsEngine.h"

#include "editing/ChannelMath.h"
#include "image/ImageError.h"

#include <array>
#include <cmath>
#include <cstdlib>

using channel::Clamp;
using channel::Round16;

namespace {

constexpr int32_t kInvalidProcedureCall = 5;

// round(sum / 2) half to even, for the sums of two channel values.
const std::array<uint8_t, 511>& Halves() {
    static const auto table = [] {
        std::array<uint8_t, 511> out{};
        for (int sum = 0; sum < 511; ++sum) out[size_t(sum)] = uint8_t(*Round16(sum / 2.0));
        return out;
    }();
    return table;
}

} // namespace

// The scan-order effects carry, for each channel, the previous pixel's value
// p (and the one before, q) across row ends; along row 0 they look back at
// the pixel itself.
int32_t EffectsEngine::Blur(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    const auto& half = Halves();
    int p[3] = {0, 0, 0};
    ScanChannels(Cadence::Never, [&](int32_t y, int i, int c) {
        if (y == 0) p[i] = c;
        const uint8_t result = half[size_t(p[i] + c)];
        p[i] = c;
        return result;
    });
    return EndEffect(destination);
}

int32_t EffectsEngine::BlurPlus(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    // round(((p + c) / 2 + q) / 2) with one rounding is round((p + c + 2q) / 4).
    std::array<uint8_t, 1021> quarter{};
    for (int sum = 0; sum < 1021; ++sum) quarter[size_t(sum)] = uint8_t(*Round16(sum / 4.0));
    int p[3] = {0, 0, 0};
    int q[3] = {0, 0, 0};
    ScanChannels(Cadence::EveryRow, [&](int32_t y, int i, int c) {
        if (y == 0) p[i] = q[i] = c;
        const uint8_t result = quarter[size_t(p[i] + c + 2 * q[i])];
        q[i] = p[i];
        p[i] = c;
        return result;
    });
    return EndEffect(destination);
}

int32_t EffectsEngine::Silk(PictureBox& source, PictureBox& destination) {
    if (!BeginTolerantEffect(source, destination)) return 0;
    // The 16-bit product c x p overflows from 182 x 182 on: that step is
    // skipped and v keeps its value from the previous pixel, unclamped.
    int p[3] = {0, 0, 0};
    int v[3] = {0, 0, 0};
    ScanChannels(Cadence::EveryRow, [&](int32_t y, int i, int c) {
        if (y == 0) p[i] = c;
        const int product = c * p[i];
        if (product <= 32767) v[i] = *Round16(std::abs(255 - product / 10.0));
        p[i] = c;
        return uint8_t(v[i] > 255 ? 255 : v[i]);
    });
    return EndEffect(destination);
}

int32_t EffectsEngine::Silhouette(PictureBox& source, PictureBox& destination) {
    if (!BeginTolerantEffect(source, destination)) return 0;
    // No step can fail on channel values; v runs along the scan, floored at 0.
    int p[3] = {0, 0, 0};
    int v[3] = {0, 0, 0};
    ScanChannels(Cadence::Never, [&](int32_t y, int i, int c) {
        if (y == 0) p[i] = c;
        v[i] = *Round16((std::abs(v[i] - 100) / 2.0 + c - p[i]) / 2.0);
        p[i] = c;
        if (v[i] < 0) v[i] = 0;
        return uint8_t(v[i]);
    });
    return EndEffect(destination);
}

int32_t EffectsEngine::Flatten(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    for (int32_t y = 4; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const uint8_t* a = source_.At(x, y - 3);
            const uint8_t* b = source_.At(x, y - 1);
            uint8_t* outA = output_.At(x, y - 3);
            uint8_t* outB = output_.At(x, y - 1);
            for (int i = 0; i < 3; ++i) {
                const int16_t aPrime = *Round16((a[i] - b[i]) * 2.5);
                const int16_t bPrime = *Round16((b[i] - aPrime) * 2.5);
                outA[i] = uint8_t(Clamp(aPrime));
                outB[i] = uint8_t(Clamp(bPrime));
            }
            std::fill_n(output_.At(x, y - 2), 3, 0);
            std::fill_n(output_.At(x, y), 3, 0);
        }
    }
    return EndEffect(destination);
}

// Flatten2 and Emboss compare each pixel with its lower-right neighbour.
// Beyond the last column or row the read fails and is skipped: the
// neighbour keeps the value read for the previous pixel in scan order (0
// before any read).
void EffectsEngine::DiagonalDifference(int16_t depth, bool emboss) {
    int n[3] = {0, 0, 0};
    int v[3] = {0, 0, 0};
    TimedYield yield(services_);
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const uint8_t* c = source_.At(x, y);
            if (x + 1 < width_ && y + 1 < height_) {
                const uint8_t* neighbour = source_.At(x + 1, y + 1);
                for (int i = 0; i < 3; ++i) n[i] = neighbour[i];
            }
            uint8_t* out = output_.At(x, y);
            for (int i = 0; i < 3; ++i) {
                if (!emboss) {
                    out[i] = uint8_t(*Round16(std::abs(c[i] - n[i]) / 2.0 + 100));
                    continue;
                }
                // The 16-bit difference may overflow for extreme depths: v
                // then keeps its previous value. A v above 255 cannot be
                // written, so that channel stays 0.
                const int32_t difference = c[i] - n[i] - depth;
                if (difference > -32768 && difference <= 32767) v[i] = std::abs(difference);
                if (v[i] <= 255) out[i] = uint8_t(v[i]);
            }
        }
        if (emboss) yield.Step(width_);
    }
}

int32_t EffectsEngine::Flatten2(PictureBox& source, PictureBox& destination) {
    if (!BeginTolerantEffect(source, destination)) return 0;
    DiagonalDifference(0, false);
    return EndEffect(destination);
}

int32_t EffectsEngine::Emboss(PictureBox& source, PictureBox& destination, const int16_t& depth) {
    if (!BeginTolerantEffect(source, destination)) return 0;
    DiagonalDifference(depth, true);
    return EndEffect(destination);
}

int32_t EffectsEngine::Pixelate(PictureBox& source, PictureBox& destination) {
    if (!BeginTolerantEffect(source, destination)) return 0;
    // Blocks of 3 x 3 around every pixel with even x and y overlap on the odd
    // rows and columns, and later blocks win: each pixel ends up averaged
    // with the last centre that reached it. Neighbours outside the picture
    // are neither read nor written.
    const auto& half = Halves();
    const auto centreOf = [](int32_t i, int32_t size) { return i % 2 == 0 ? i : i + 1 < size ? i + 1 : i - 1; };
    TimedYield yield(services_);
    for (int32_t y = 0; y < height_; ++y) {
        const int32_t cy = centreOf(y, height_);
        for (int32_t x = 0; x < width_; ++x) {
            const int32_t cx = centreOf(x, width_);
            const uint8_t* s = source_.At(x, y);
            const uint8_t* centre = source_.At(cx, cy);
            uint8_t* out = output_.At(x, y);
            for (int i = 0; i < 3; ++i) out[i] = cx == x && cy == y ? s[i] : half[size_t(s[i] + centre[i])];
        }
        yield.Step(width_);
    }
    return EndEffect(destination);
}

int32_t EffectsEngine::Pointillism(PictureBox& source, PictureBox& destination, const int16_t& r,
                                   const PixelImage& blank) {
    // A radius below 1 would never advance the dot loops.
    if (r < 1) throw ImageError(kInvalidProcedureCall, "Invalid procedure call or argument");
    if (2 * int32_t(r) > 32767) throw ImageError(ImageError::Overflow, "Overflow");
    constexpr double kTwips = PictureBox::kTwipsPerPixel;
    const auto boxPixels = [](double twips) {
        const double pixels = std::nearbyint(twips / kTwips);
        if (!(pixels >= -2147483648.0 && pixels <= 2147483647.0)) throw ImageError(ImageError::Overflow, "Overflow");
        return int32_t(pixels);
    };
    const int32_t wd = boxPixels(destination.Width());
    const int32_t ht = boxPixels(destination.Height());
    BeginTiming(destination);
    destination.FillStyleSolid(true);
    destination.Picture(blank);

    const int32_t step = 2 * r;
    int32_t dots = 0;
    TimedYield yield(services_);
    for (int32_t x = r; x < wd; x += step) {
        for (int32_t y = r; y < ht; y += step) {
            if (++dots == 4000) {
                dots = 0;
                yield.Check();
            }
            int16_t red = 0;
            int16_t green = 0;
            int16_t blue = 0;
            SplitRGB(source.Point(double(x) * kTwips, double(y) * kTwips), red, green, blue);
            const int32_t colour = red + 256 * green + 65536 * blue;
            if (colour < 0) continue; // a point outside the source box has no colour to draw
            destination.FillColor(uint32_t(colour));
            destination.Circle(double(x) * kTwips, double(y) * kTwips, double(r) * kTwips, uint32_t(colour));
        }
    }
    return EndTiming();
}
