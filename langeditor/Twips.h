// Window units of the editor: twips for places and sizes, points for fonts.
#pragma once

#include "platform/twips.h"

#include <cmath>

namespace tolvane {

using platform::kTwipsPerPixel;
using platform::PixelsToTwips;
using platform::TwipsToPixels;

inline constexpr int kScreenDotsPerInch = 96;

// A font's character height in pixels for its size in points, rounded.
inline int PointsToPixels(double points) { return int(std::nearbyint(points * kScreenDotsPerInch / 72.0)); }
inline double PixelsToPoints(int pixels) { return pixels * 72.0 / kScreenDotsPerInch; }

} // namespace tolvane
