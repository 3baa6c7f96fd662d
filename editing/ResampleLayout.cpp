/*
 * Works out which source rectangle goes onto which target rectangle. With keepAspect off it is
 * whole onto whole. Otherwise the whole source is fitted and centred in the target, or, for fill,
 * a source rectangle grows from the fitted size onto the whole target. Each computed number passes
 * through Round32, so an out-of-range value gives nothing.
 */
#include "editing/ResampleLayout.h"

#include <cmath>

namespace {

// Half to even into 32 bits, or nothing.
std::optional<int32_t> Round32(double value) {
    const double rounded = std::nearbyint(value);
    // The negated range test also refuses NaN, for which every comparison is false.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return std::nullopt;
    return int32_t(rounded);
}

} // namespace

std::optional<ResampleLayout> LayoutResample(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                                             bool keepAspect, bool fill) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) return std::nullopt;
    const ResampleRect wholeSource{0, 0, sourceWidth, sourceHeight};
    const ResampleRect wholeTarget{0, 0, width, height};
    if (!keepAspect) return ResampleLayout{wholeSource, wholeTarget};

    const double srcRatio = double(sourceWidth) / double(sourceHeight);
    const double dstRatio = double(width) / double(height);
    std::optional<int32_t> fitW = width;
    std::optional<int32_t> fitH = height;
    // Example: source 200 x 100 (ratio 2) into 100 x 100 (ratio 1) gives fitH 50 and fitW 100;
    // without fill the target is {0, 25, 100, 50}.
    if (dstRatio < srcRatio) {
        fitH = Round32(width / srcRatio);
    } else {
        fitW = Round32(height * srcRatio);
    }
    if (!fitW || !fitH) return std::nullopt;
    if (!fill) {
        const auto offX = Round32((double(width) - *fitW) / 2);
        const auto offY = Round32((double(height) - *fitH) / 2);
        if (!offX || !offY) return std::nullopt;
        return ResampleLayout{wholeSource, {*offX, *offY, *fitW, *fitH}};
    }

    // The source rectangle grows from the fitted size, one row at a time and
    // the target's proportion in columns, until it reaches a source edge.
    double grownW = *fitW;
    double grownH = *fitH;
    // Same example with fill: each step adds 1 row and 1 column, stopping at 150 x 100, so the
    // source is {25, 0, 150, 100}.
    while (grownW < sourceWidth && grownH < sourceHeight) {
        grownH += 1;
        grownW += dstRatio;
    }
    // A size that has grown past the source edge takes an offset of 0 on that side.
    const auto srcX = grownW <= sourceWidth ? Round32((sourceWidth - grownW) / 2) : 0;
    const auto srcY = grownH <= sourceHeight ? Round32((sourceHeight - grownH) / 2) : 0;
    const auto srcW = Round32(grownW);
    const auto srcH = Round32(grownH);
    if (!srcX || !srcY || !srcW || !srcH) return std::nullopt;
    return ResampleLayout{{*srcX, *srcY, *srcW, *srcH}, wholeTarget};
}
