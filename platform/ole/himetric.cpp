#include "platform/ole/himetric.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

double HimetricToPixels(int64_t himetric) { return double(himetric) * 96.0 / 2540.0; }

int32_t HimetricToPixelCount(int32_t himetric) { return int32_t(std::nearbyint(HimetricToPixels(himetric))); }

int32_t PixelsToHimetric(int32_t pixels) {
    // 2540 hundredths of a millimetre an inch, 96 pixels an inch; halves to even.
    const double himetric = std::nearbyint(double(pixels) * 2540.0 / 96.0);
    return int32_t(std::clamp<double>(himetric, INT32_MIN, INT32_MAX));
}

} // namespace platform
