#include "image/codecs/cGIFparser_Save.h"

#include "image/cDib32.h"
#include "image/codecs/GifLzwEncoder.h"
#include "image/codecs/OctreeQuantizer.h"
#include "image/codecs/WriterOutput.h"
#include "image/modParsers.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace cGIFparser {

namespace {

constexpr int32_t kLargestSide = 65535;
constexpr int32_t kTransparentKey = -1;
// Sorts after every colour; written as white.
constexpr int32_t kTransparentSlot = 0x7FFFFFFF;
constexpr int32_t kOctreeDepth = 6;

struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    int32_t alphaKind = 0;
    // One key a pixel, rows as stored (bottom row first): -1 transparent,
    // else red + green x 256 + blue x 65536.
    std::vector<int32_t> keys;
};

Pixels PrepareAlpha(const cDib32& host, uint8_t OpaquenessTolerance) {
    Pixels pixels;
    pixels.width = host.Width();
    pixels.height = host.Height();
    const ByteView view = modParsers::OverlayDIBBits(host);
    int32_t imageType = 0;
    modParsers::ValidateAlphaChannel(view, false, pixels.alphaKind, imageType);
    pixels.keys.resize(size_t(pixels.width) * size_t(pixels.height));
    int32_t* key = pixels.keys.data();
    bool anyOpaque = false;
    for (int32_t y = 0; y < pixels.height; ++y) {
        const uint8_t* p = view.row(y);
        for (int32_t x = 0; x < pixels.width; ++x, p += 4) {
            const uint8_t a = p[3];
            if (a == 0 || a < OpaquenessTolerance) {
                *key++ = kTransparentKey;
                continue;
            }
            anyOpaque = true;
            if (a == 255) {
                *key++ = p[2] | p[1] << 8 | p[0] << 16;
                continue;
            }
            // A colour byte above its alpha is no valid premultiplied pixel;
            // it is taken as full intensity rather than spilling into the next channel.
            auto straight = [a](uint8_t c) { return std::min(255, c * 255 / a); };
            *key++ = straight(p[2]) | straight(p[1]) << 8 | straight(p[0]) << 16;
        }
    }
    // A wholly transparent image measures as having no alpha, yet has no
    // colour to write: it becomes one transparent entry.
    if (!anyOpaque && !pixels.keys.empty()) pixels.alphaKind = AlphaKinds::Simple;
    return pixels;
}

// The distinct colours ascending, then the transparent slot when there is
// transparency; nothing when they do not fit 256 entries.
std::optional<std::vector<int32_t>> CollectExactPalette(const Pixels& pixels) {
    const size_t limit = pixels.alphaKind > 0 ? 255 : 256;
    std::vector<int32_t> palette;
    int32_t previous = kTransparentKey;
    for (int32_t key : pixels.keys) {
        if (key == kTransparentKey || key == previous) continue;
        previous = key;
        const auto place = std::lower_bound(palette.begin(), palette.end(), key);
        if (place != palette.end() && *place == key) continue;
        if (palette.size() == limit) return std::nullopt;
        palette.insert(place, key);
    }
    if (pixels.alphaKind > 0) palette.push_back(kTransparentSlot);
    return palette;
}

// The 6 x 6 x 6 colour cube, 31 greys and black, plus a black transparent slot.
std::vector<int32_t> BuildFixedPalette(int32_t alphaKind) {
    std::vector<int32_t> palette;
    for (int32_t r = 0; r <= 255; r += 51)
        for (int32_t g = 0; g <= 255; g += 51)
            for (int32_t b = 0; b <= 255; b += 51) palette.push_back(r | g << 8 | b << 16);
    for (int32_t v = 8; v <= 248; v += 8) palette.push_back(v | v << 8 | v << 16);
    palette.push_back(0);
    if (alphaKind > 0) palette.push_back(0);
    return palette;
}

std::optional<std::vector<int32_t>> BuildOctreePalette(const Pixels& pixels) {
    std::optional<std::vector<int32_t>> palette =
        OctreeQuantizer().BuildPalette(pixels.keys, pixels.alphaKind == AlphaKinds::Partial ? 255 : 256, kOctreeDepth);
    // With partial alpha a black slot is added for the transparent pixels; with
    // simple alpha the last leaf serves as that slot.
    if (palette && pixels.alphaKind == AlphaKinds::Partial) palette->push_back(0);
    if (palette && palette->empty()) return std::nullopt;
    return palette;
}

// Maps colours to the nearest of the first `count` entries: squared RGB
// distance, the lowest index on ties, each colour looked up once.
class NearestColour {
public:
    NearestColour(const std::vector<int32_t>& palette, size_t count) : palette_(palette.begin(), palette.begin() + std::ptrdiff_t(count)) {}

    uint8_t operator()(int32_t key) {
        const auto cached = cache_.find(key);
        if (cached != cache_.end()) return cached->second;
        const int r = key & 0xFF, g = key >> 8 & 0xFF, b = key >> 16 & 0xFF;
        int best = 0;
        int bestDistance = 1 << 30;
        for (size_t i = 0; i < palette_.size(); ++i) {
            const int dr = r - (palette_[i] & 0xFF), dg = g - (palette_[i] >> 8 & 0xFF), db = b - (palette_[i] >> 16 & 0xFF);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = int(i);
                if (distance == 0) break;
            }
        }
        cache_.emplace(key, uint8_t(best));
        return uint8_t(best);
    }

private:
    std::vector<int32_t> palette_;
    std::unordered_map<int32_t, uint8_t> cache_;
};

int32_t ColourTableBits(size_t n) {
    int32_t bits = 2;
    while ((size_t(1) << bits) < n) ++bits;
    return bits;
}

void Put16(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

std::vector<uint8_t> BuildGIF(const cDib32& host, bool& AdaptivePalette, uint8_t OpaquenessTolerance) {
    const Pixels pixels = PrepareAlpha(host, OpaquenessTolerance);
    std::optional<std::vector<int32_t>> exact = CollectExactPalette(pixels);
    std::vector<int32_t> palette;
    if (exact) {
        palette = std::move(*exact);
        AdaptivePalette = false;
    } else {
        std::optional<std::vector<int32_t>> octree;
        if (AdaptivePalette) octree = BuildOctreePalette(pixels);
        palette = octree ? std::move(*octree) : BuildFixedPalette(pixels.alphaKind);
        AdaptivePalette = true;
    }
    const size_t n = palette.size();
    const uint8_t transparentIndex = uint8_t(n - 1);
    const int32_t bits = ColourTableBits(n);

    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    out.reserve(size_t(pixels.width) * size_t(pixels.height) + 800);
    Put16(out, pixels.width);
    Put16(out, pixels.height);
    out.insert(out.end(), {uint8_t(0x80 | (bits - 1)), 0, 0});
    for (size_t i = 0; i < (size_t(1) << bits); ++i) {
        const int32_t colour = i < n ? palette[i] : 0;
        out.insert(out.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
    }
    if (pixels.alphaKind > 0) out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0, 0, transparentIndex, 0});
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, pixels.width);
    Put16(out, pixels.height);
    out.push_back(0);
    out.push_back(uint8_t(bits));

    // Palette indexes, top row first.
    std::vector<uint8_t> indexes(pixels.keys.size());
    uint8_t* index = indexes.data();
    std::optional<NearestColour> nearest;
    if (AdaptivePalette) nearest.emplace(palette, pixels.alphaKind == 0 ? n : n - 1);
    for (int32_t y = pixels.height - 1; y >= 0; --y) {
        const int32_t* key = pixels.keys.data() + size_t(y) * size_t(pixels.width);
        for (int32_t x = 0; x < pixels.width; ++x) {
            if (key[x] == kTransparentKey) {
                *index++ = transparentIndex;
            } else if (nearest) {
                *index++ = (*nearest)(key[x]);
            } else {
                *index++ = uint8_t(std::lower_bound(palette.begin(), palette.end(), key[x]) - palette.begin());
            }
        }
    }
    GifLzwEncoder().Encode(indexes, bits, out);
    out.push_back(0);    // block terminator
    out.push_back(0x3B); // trailer
    return out;
}

} // namespace

bool SaveAsGIF(const cDib32& cHost, const std::string& Filename, ByteArray& outStream, bool& AdaptivePalette,
               uint8_t OpaquenessTolerance) {
    if (!cHost.Handle() || cHost.Width() > kLargestSide || cHost.Height() > kLargestSide) return false;
    try {
        return DeliverWriterOutput(Filename, outStream, BuildGIF(cHost, AdaptivePalette, OpaquenessTolerance));
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace cGIFparser
