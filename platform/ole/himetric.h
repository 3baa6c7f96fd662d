// Conversions between device pixels (96 per inch) and hundredths of a
// millimetre, the unit picture sizes are given in.
#pragma once

#include <cstdint>

namespace platform {

int32_t PixelsToHimetric(int32_t pixels);
int32_t HimetricToPixelCount(int32_t himetric);

} // namespace platform
