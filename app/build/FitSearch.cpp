#include "app/build/FitSearch.h"

#include <cmath>
#include <limits>

namespace build {

namespace {

// The two sides a search speaks of: the one it shrinks by k points and the
// one that follows from the picture's proportions.
struct Sides {
    int32_t k;
    double shrunk;
    double follower;
};

// Shrinks `side` by whole points, k = 0 up to the bound, until the side that
// follows (the shrunk side divided by the picture's single-precision
// proportion) is at most `limit`.
std::optional<Sides> ShrinkUntilFits(double side, double limit, double bound, float proportion) {
    const int32_t last = SearchBound(bound);
    for (int64_t k = 0; k <= last; ++k) {
        double shrunk = side - static_cast<double>(k);
        double follower = shrunk / proportion;
        if (follower <= limit) {
            return Sides{static_cast<int32_t>(k), shrunk, follower};
        }
    }
    return std::nullopt;
}

} // namespace

int32_t SearchBound(double bound) {
    if (std::isnan(bound)) {
        return -1;
    }
    double rounded = std::nearbyint(bound);
    if (rounded > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rounded < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

std::optional<FitSize> FitLandscape(double boxWidth, double boxHeight, double bound, float widthOverHeight) {
    auto fit = ShrinkUntilFits(boxWidth, boxHeight, bound, widthOverHeight);
    if (!fit) {
        return std::nullopt;
    }
    return FitSize{fit->k, fit->shrunk, fit->follower};
}

std::optional<FitSize> FitPortrait(double boxWidth, double boxHeight, double bound, float heightOverWidth) {
    auto fit = ShrinkUntilFits(boxHeight, boxWidth, bound, heightOverWidth);
    if (!fit) {
        return std::nullopt;
    }
    return FitSize{fit->k, fit->follower, fit->shrunk};
}

} // namespace build
