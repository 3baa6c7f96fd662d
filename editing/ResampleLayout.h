// Where the resampler draws: which rectangle of the source goes to which
// rectangle of the target, stretched, fitted inside with its proportions
// (centred, strips left in the background colour) or filling the target.
#pragma once

#include <cstdint>
#include <optional>

struct ResampleRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const ResampleRect&) const = default;
};

struct ResampleLayout {
    ResampleRect source;
    ResampleRect target;
    bool operator==(const ResampleLayout&) const = default;
};

// Nothing when a size is not positive or a computed value does not fit 32
// bits: there is then no sensible picture to draw.
std::optional<ResampleLayout> LayoutResample(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                                             bool keepAspect, bool fill);
