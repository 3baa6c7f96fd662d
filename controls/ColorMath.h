// Colour helpers of the owner-drawn controls: OLE colour translation, the
// brightness shift and the half-way blend behind their shades, and the
// rounding every real-to-integer conversion uses.
#pragma once

#include <cmath>
#include <cstdint>

namespace controls {

// Nearest integer, halves to even.
inline int32_t CLng(double value) { return int32_t(std::nearbyint(value)); }

// RGB of an OLE colour (system colours resolved); -1 when it cannot be translated.
int32_t TranslateColor(int32_t colour);

// Every channel moved by factor x 255 and limited to 255 (factor above 0) or 0.
int32_t ShiftColor(int32_t colour, float factor);

// The channel-wise mean of two colours, halves to even.
int32_t BlendColors(int32_t colour1, int32_t colour2);

} // namespace controls
