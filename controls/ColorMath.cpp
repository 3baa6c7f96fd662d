/*
 * Colour arithmetic on 0xBBGGRR integers, with red in the low byte, green in the next and blue in
 * the third. Every real result is rounded through CLng, so halves go to even.
 */
#include "controls/ColorMath.h"

#include "platform/gdi/system_colors.h"

#include <algorithm>

namespace controls {

int32_t TranslateColor(int32_t colour) {
    platform::COLORREF translated = 0;
    // When the platform translation reports false the result is -1, so a caller can tell an
    // untranslatable colour from black (0).
    if (!platform::OleTranslateColor(uint32_t(colour), nullptr, &translated)) {
        return -1;
    }
    return int32_t(translated);
}

int32_t ShiftColor(int32_t colour, float factor) {
    const auto shift = [factor](int32_t channel) {
        // The factor stays a float widened to double: 0.3 stands for 0.300000011920929.
        const int32_t moved = CLng(double(channel) + double(factor) * 255.0);
        return factor > 0 ? std::min(moved, 255) : std::max(moved, 0);
    };
    // Channels are taken by division. For example, 0x00FF8040 gives r 0x40, g 0x80 and b 0xFF;
    // with factor 0.06f each channel moves by CLng(channel + 15.2999...), so 64 becomes 79 before
    // clamping.
    const int32_t r = shift(colour & 0xFF);
    const int32_t g = shift((colour / 256) & 0xFF);
    const int32_t b = shift((colour / 65536) & 0xFF);
    return r + g * 256 + b * 65536;
}

int32_t BlendColors(int32_t colour1, int32_t colour2) {
    const auto mean = [&](int32_t divisor) {
        // Each channel mean is rounded to even: 1 and 2 give 1.5, which rounds to 2, and 2 and 3
        // give 2.5, which also rounds to 2.
        return CLng((((colour1 / divisor) & 0xFF) + ((colour2 / divisor) & 0xFF)) / 2.0);
    };
    return mean(1) + mean(256) * 256 + mean(65536) * 65536;
}

} // namespace controls
