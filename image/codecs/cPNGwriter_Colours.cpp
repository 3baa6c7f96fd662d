// The PNG writer's colour analysis: a palette or grey file when the image
// has at most 256 distinct pixel values, otherwise RGB with a transparent
// colour when one can be found, or RGBA. Pixels are made straight here.
#include "cPNGwriter_SaveState.h"

#include "image/cDib32.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>

namespace {

// Most distinct pixel values a palette or grey file can index with one byte.
constexpr size_t kMaxPaletteEntries = 256;

// Pixels are stored B, G, R, A, so blue lands in bits 0-7, green in 8-15, red in 16-23 and alpha
// in 24-31.
int32_t PixelValue(const uint8_t* p) { return int32_t(platform::LoadLE32(p)); }

uint8_t AlphaOf(int32_t value) { return uint8_t(uint32_t(value) >> 24); }
uint8_t BlueOf(int32_t value) { return uint8_t(value); }
uint8_t GreenOf(int32_t value) { return uint8_t(value >> 8); }
uint8_t RedOf(int32_t value) { return uint8_t(value >> 16); }

// Index where the value is, or where it would be inserted to keep the list sorted.
size_t PlaceOf(const std::vector<int32_t>& values, int32_t value) {
    return size_t(std::lower_bound(values.begin(), values.end(), value) - values.begin());
}

} // namespace

// Builds the distinct-value list by binary search and insertion, and answers False as soon as a
// 257th value turns up, so no palette or grey rows are produced.
bool cPNGwriter::TryPalette(SaveState& save, int32_t alphaKind) const {
    // The distinct pixel values, ascending as signed numbers.
    std::vector<int32_t> values;
    values.reserve(kMaxPaletteEntries);
    bool havePrevious = false;
    int32_t previous = 0;
    for (int32_t y = 0; y < save.height; ++y) {
        const uint8_t* p = save.view.row(y);
        for (int32_t x = 0; x < save.width; ++x, p += 4) {
            const int32_t value = PixelValue(p);
            // A pixel equal to the one before it skips the search, which makes runs of one colour
            // cheap.
            if (havePrevious && value == previous) continue;
            havePrevious = true;
            previous = value;
            const size_t place = PlaceOf(values, value);
            if (place < values.size() && values[place] == value) continue;
            // The list is full at 256 entries, so a new value means too many colours.
            if (values.size() == kMaxPaletteEntries) return false;
            values.insert(values.begin() + std::ptrdiff_t(place), value);
        }
    }
    const size_t m = values.size();

    // An image said to have no alpha is written opaque whatever its alpha bytes hold.
    std::vector<uint8_t> alphas(m, 255);
    if (alphaKind > 0)
        for (size_t i = 0; i < m; ++i) alphas[i] = AlphaOf(values[i]);
    const size_t notOpaque = size_t(std::count_if(alphas.begin(), alphas.end(), [](uint8_t a) { return a != 255; }));
    const bool anyPartial = std::any_of(alphas.begin(), alphas.end(), [](uint8_t a) { return a != 0 && a != 255; });
    // For a palette, 0 only marks that a tRNS chunk is needed; -1 means every entry is opaque.
    save.transparencyKey = notOpaque == 0 ? -1 : 0;
    save.colourType = PngColourTypes::Palette;

    // Grey files hold transparency only as one fully transparent level, so a
    // partly transparent entry keeps the palette, where tRNS stores it exactly.
    const bool allGrey = std::all_of(values.begin(), values.end(),
                                     [](int32_t v) { return BlueOf(v) == GreenOf(v) && GreenOf(v) == RedOf(v); });
    // Grey needs all values grey, no partial alpha and at most one non-opaque value.
    if (notOpaque <= 1 && !anyPartial && allGrey) {
        save.colourType = PngColourTypes::Grey;
        save.transparencyKey = -1;
        if (alphaKind > 0) {
            std::bitset<256> used;
            for (size_t i = 0; i < m; ++i)
                if (!(alphas[i] == 0 && (values[i] & 0xFFFFFF) == 0)) used.set(BlueOf(values[i]));
            // Level 0 is preferred, else the first free level below m. A transparent value marks
            // no level, so one is free: e.g. opaque greys 0 and 1 plus a transparent value give m
            // 3, levels {0,1} used, key 2.
            if (!used[0]) {
                save.transparencyKey = 0;
            } else {
                for (size_t level = 1; level < m; ++level)
                    if (!used[level]) {
                        save.transparencyKey = int32_t(level);
                        break;
                    }
            }
        }
        // Grey rows are one byte per pixel, packed without padding, in the view's row order.
        save.rows.resize(size_t(save.width) * size_t(save.height));
        uint8_t* out = save.rows.data();
        for (int32_t y = 0; y < save.height; ++y) {
            const uint8_t* p = save.view.row(y);
            for (int32_t x = 0; x < save.width; ++x, p += 4) {
                // An opaque grey pixel's blue byte is its level.
                if (p[3] != 0) {
                    *out++ = p[0];
                } else if (save.transparencyKey < 0) {
                    return false; // no level is free for the transparent pixels
                } else {
                    *out++ = uint8_t(save.transparencyKey);
                }
            }
        }
        return true;
    }

    // Palette order: the entries that are not fully opaque first, in table
    // order; the opaque ones fill the palette from its end.
    std::vector<uint8_t> position(m);
    if (save.transparencyKey == -1) {
        for (size_t i = 0; i < m; ++i) position[i] = uint8_t(i);
    } else {
        size_t front = 0, back = m;
        // E.g. alphas 255, 0, 128, 255 give positions 3, 0, 1, 2: non-opaque entries take 0 and 1,
        // and opaque ones count down from 3.
        for (size_t i = 0; i < m; ++i) position[i] = uint8_t(alphas[i] != 255 ? front++ : --back);
    }
    // Fully transparent entries keep black RGB from this zero fill.
    save.palette.assign(3 * m, 0);
    save.transparency.clear();
    std::vector<uint8_t> alphaAt(m);
    for (size_t i = 0; i < m; ++i) {
        uint8_t* entry = &save.palette[3 * size_t(position[i])];
        const uint8_t a = alphas[i];
        alphaAt[position[i]] = a;
        if (a == 255) {
            entry[0] = RedOf(values[i]), entry[1] = GreenOf(values[i]), entry[2] = BlueOf(values[i]);
        } else if (a != 0) {
            // Partly transparent entries are stored unpremultiplied, since palette colours in the
            // file are straight.
            entry[0] = UnpremultiplyOrThrow(RedOf(values[i]), a);
            entry[1] = UnpremultiplyOrThrow(GreenOf(values[i]), a);
            entry[2] = UnpremultiplyOrThrow(BlueOf(values[i]), a);
        }
    }
    if (save.transparencyKey != -1) {
        // tRNS needs only the alphas up to the first opaque entry; the example above stores 0 and
        // 128.
        const size_t leading = size_t(std::find(alphaAt.begin(), alphaAt.end(), 255) - alphaAt.begin());
        save.transparency.assign(alphaAt.begin(), alphaAt.begin() + std::ptrdiff_t(leading));
    }

    save.rows.resize(size_t(save.width) * size_t(save.height));
    uint8_t* out = save.rows.data();
    // The index is looked up again only when the pixel value changes.
    havePrevious = false;
    uint8_t previousIndex = 0;
    for (int32_t y = 0; y < save.height; ++y) {
        const uint8_t* p = save.view.row(y);
        for (int32_t x = 0; x < save.width; ++x, p += 4) {
            const int32_t value = PixelValue(p);
            if (!havePrevious || value != previous) {
                previous = value;
                havePrevious = true;
                previousIndex = position[PlaceOf(values, value)];
            }
            *out++ = previousIndex;
        }
    }
    return true;
}

void cPNGwriter::ChooseTrueColor(SaveState& save, int32_t alphaKind) const {
    save.transparencyKey = -1;
    save.colourType = alphaKind == 0 ? PngColourTypes::Rgb : PngColourTypes::Rgba;
    if (alphaKind != 0) {
        // A grey that no opaque pixel has can stand for the transparent
        // pixels, when none is partly transparent: look for a value unused in
        // the blue channel, then green, then red.
        bool partial = false;
        // The search stops for good at the first partly transparent pixel, because one key colour
        // cannot express partial alpha.
        for (int channel = 0; channel < 3 && !partial && save.transparencyKey < 0; ++channel) {
            std::bitset<256> used;
            for (int32_t y = 0; y < save.height && !partial; ++y) {
                const uint8_t* p = save.view.row(y);
                for (int32_t x = 0; x < save.width; ++x, p += 4) {
                    if (p[3] == 255) {
                        used.set(p[channel]);
                    } else if (p[3] != 0) {
                        partial = true;
                        break;
                    }
                }
            }
            // A channel that uses all 256 values offers no key, so the next channel is tried.
            if (partial || used.all()) continue;
            int32_t v = 0;
            while (used[size_t(v)]) ++v;
            // The key is grey v in all three channels; no opaque pixel can equal it, since none
            // has v in the tried channel.
            save.transparencyKey = v | v << 8 | v << 16;
            // With a key, the alpha channel is dropped.
            save.colourType = PngColourTypes::Rgb;
        }
    }

    const bool rgb = save.colourType == PngColourTypes::Rgb;
    // RGB rows are padded to a multiple of 4 bytes, e.g. width 5 gives 15 bytes padded to 16; RGBA
    // rows take 4 bytes per pixel.
    const size_t stride = rgb ? size_t(modParsers::ByteAlignOnDword(24, save.width)) : size_t(save.width) * 4;
    // Without a key, transparent pixels in an RGB file are written as white.
    const uint32_t key = save.transparencyKey < 0 ? 0xFFFFFFu : uint32_t(save.transparencyKey);
    const uint8_t keyRgb[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
    save.rows.assign(stride * size_t(save.height), 0);
    for (int32_t y = 0; y < save.height; ++y) {
        const uint8_t* p = save.view.row(y);
        uint8_t* out = save.rows.data() + stride * size_t(y);
        for (int32_t x = 0; x < save.width; ++x, p += 4) {
            const uint8_t a = p[3];
            if (a == 255) {
                // Bytes go from the view's B, G, R order to the file's R, G, B order.
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
            } else if (a == 0) {
                // In RGBA, transparent pixels carry black with alpha 0.
                if (rgb) std::memcpy(out, keyRgb, 3);
                else std::memset(out, 0, 3);
            } else {
                out[0] = UnpremultiplyOrThrow(p[2], a);
                out[1] = UnpremultiplyOrThrow(p[1], a);
                out[2] = UnpremultiplyOrThrow(p[0], a);
            }
            if (rgb) {
                out += 3;
            } else {
                out[3] = a;
                out += 4;
            }
        }
    }
}
