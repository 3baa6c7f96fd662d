/*
 * Sets the standard font's size, which is stored as whole ten-thousandths of a point.
 */
#include "platform/ole/std_font.h"

#include <cmath>
#include <limits>

namespace platform {

void StdFont::SetSize(double points) {
    const double tenThousandths = std::nearbyint(points * 10000.0);
    // NaN and sizes beyond about 214,748 points are ignored, and the old size is kept.
    if (!(std::abs(tenThousandths) <= double(std::numeric_limits<int32_t>::max()))) return;
    sizeTenThousandths_ = int64_t(tenThousandths);
}

} // namespace platform
