// Conversions between device pixels (96 per inch) and hundredths of a
// millimetre, the unit picture sizes are given in.
#pragma once

#include <cstdint>

namespace platform {

int32_t PixelsToHimetric(int32_t pixels);
int32_t HimetricToPixelCount(int32_t himetric);
// Unrounded, for sizes that may lie beyond what the counts hold.
double HimetricToPixels(int64_t himetric);

} // namespace platform
