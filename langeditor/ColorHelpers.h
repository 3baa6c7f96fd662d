// Colour helpers of the editor's progress bar. Colours are 0xBBGGRR; a value
// with the high bit set names a system colour by the index in its low bits.
#pragma once

#include "controls/ColorMath.h"

#include <cstdint>

namespace tolvane {

using controls::CLng;

// The RGB of a system colour reference; any other value unchanged.
int32_t ResolveColor(int32_t colour);

// Moves every channel towards white by amount / 255: a + (255 - a) * ch / 255,
// the division truncated, at most 255.
int32_t LightenColor(int32_t colour, int32_t amount);

// Per channel (255 - weight) * ch2 / 255 + weight * ch1 / 255, rounded:
// `weight` is the share of colour1 in 255ths.
int32_t BlendColors(int32_t colour1, int32_t colour2, int32_t weight);

} // namespace tolvane
