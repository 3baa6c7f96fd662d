// Twips, the unit window places and sizes are given in: 1440 an inch, so 15
// a pixel of the 96-dpi screen (and a point of a page for a pixel).
#pragma once

#include <cmath>

namespace platform {

inline constexpr int kTwipsPerPixel = 15;

// Rounds halves to even, as the default rounding mode does.
inline int TwipsToPixels(double twips) { return int(std::nearbyint(twips / kTwipsPerPixel)); }
inline int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

} // namespace platform
