#include "app/build/FitSearch.h"

#include <cmath>
#include <limits>

namespace build {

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
    const int32_t last = SearchBound(bound);
    for (int64_t k = 0; k <= last; ++k) {
        double w = boxWidth - static_cast<double>(k);
        double h = w / widthOverHeight;
        if (h <= boxHeight) {
            return FitSize{static_cast<int32_t>(k), w, h};
        }
    }
    return std::nullopt;
}

std::optional<FitSize> FitPortrait(double boxWidth, double boxHeight, double bound, float heightOverWidth) {
    const int32_t last = SearchBound(bound);
    for (int64_t k = 0; k <= last; ++k) {
        double h = boxHeight - static_cast<double>(k);
        double w = h / heightOverWidth;
        if (w <= boxWidth) {
            return FitSize{static_cast<int32_t>(k), w, h};
        }
    }
    return std::nullopt;
}

} // namespace build
