/*
 * Splits 0xBBGGRR colours into channels by shifting, works on each channel and packs them back.
 * BlendColors resolves system colour references first; LightenColor takes its colour as given.
 */
#include "langeditor/ColorHelpers.h"

#include "platform/gdi/system_colors.h"

#include <algorithm>

namespace tolvane {

namespace {

int32_t Channel(int32_t colour, int shift) { return (colour >> shift) & 0xFF; }

int32_t FromChannels(int32_t r, int32_t g, int32_t b) { return r | (g << 8) | (b << 16); }

} // namespace

int32_t ResolveColor(int32_t colour) {
    if (colour >= 0) {
        return colour;
    }
    // Clearing the high bit leaves the index, e.g. 0x80000005 asks GetSysColor for index 5.
    return int32_t(platform::GetSysColor(int(uint32_t(colour) & 0x7FFFFFFFu)));
}

int32_t LightenColor(int32_t colour, int32_t amount) {
    // E.g. amount 100 and channel 128 give 100 + 155 * 128 / 255 = 100 + 77 = 177.
    const auto lighten = [amount](int32_t channel) { return std::min(amount + (255 - amount) * channel / 255, 255); };
    return FromChannels(lighten(Channel(colour, 0)), lighten(Channel(colour, 8)), lighten(Channel(colour, 16)));
}

int32_t BlendColors(int32_t colour1, int32_t colour2, int32_t weight) {
    const int32_t first = ResolveColor(colour1);
    const int32_t second = ResolveColor(colour2);
    const auto blend = [&](int shift) {
        return CLng((255.0 - weight) * Channel(second, shift) / 255.0 + double(weight) * Channel(first, shift) / 255.0);
    };
    return FromChannels(blend(0), blend(8), blend(16));
}

} // namespace tolvane
