// Window units of the editor: twips for places and sizes, points for fonts.
#pragma once

#include <cmath>

namespace tolvane {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kScreenDotsPerInch = 96;

inline int TwipsToPixels(double twips) { return int(std::nearbyint(twips / kTwipsPerPixel)); }
inline int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// A font's character height in pixels for its size in points, rounded.
inline int PointsToPixels(double points) { return int(std::nearbyint(points * kScreenDotsPerInch / 72.0)); }
inline double PixelsToPoints(int pixels) { return pixels * 72.0 / kScreenDotsPerInch; }

} // namespace tolvane
