#include "langeditor/ColorHelpers.h"

#include <algorithm>
#include <array>

namespace tolvane {

namespace {

// The classic desktop scheme, by system colour index.
constexpr std::array<int32_t, 31> kSystemColours = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xC56A31, 0xC8D0D4,
};

int32_t Channel(int32_t colour, int shift) { return (colour >> shift) & 0xFF; }

int32_t FromChannels(int32_t r, int32_t g, int32_t b) { return r | (g << 8) | (b << 16); }

} // namespace

int32_t ResolveColor(int32_t colour) {
    if (colour >= 0) {
        return colour;
    }
    const auto index = uint32_t(colour) & 0x7FFFFFFFu;
    return index < kSystemColours.size() ? kSystemColours[index] : 0;
}

int32_t LightenColor(int32_t colour, int32_t amount) {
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
