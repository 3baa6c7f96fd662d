// The Fit search: the largest size, in whole-point steps, at which an image
// keeps its proportions inside a box. The shrunk side is the box's side less
// k points; the search counts k from 0 up to the bound rounded half to even.
#pragma once

#include <cstdint>
#include <optional>

namespace build {

struct FitSize {
    int32_t k = 0;
    double w = 0;
    double h = 0;
};

// Landscape form: width BW - k, height (BW - k) / (W/H), the first that is
// at most BH high. widthOverHeight is the single-precision quotient of the
// picture's twip sizes.
std::optional<FitSize> FitLandscape(double boxWidth, double boxHeight, double bound, float widthOverHeight);

// Portrait form: height BH - k, width (BH - k) / (H/W), the first that is at
// most BW wide.
std::optional<FitSize> FitPortrait(double boxWidth, double boxHeight, double bound, float heightOverWidth);

// A bound rounded to a whole number, halves to the even neighbour, kept in
// the 32-bit range.
int32_t SearchBound(double bound);

} // namespace build
