#include "image/codecs/cGIFparser_Save.h"

#include "image/cDib32.h"
#include "image/codecs/GifLzwEncoder.h"
#include "image/codecs/OctreeQuantizer.h"
#include "image/codecs/WriterOutput.h"
#include "image/modParsers.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <memory>
#include <optional>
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
            auto straight = [a](uint8_t c) { return modParsers::UnpremultiplyChannel(c, a); };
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
    NearestColour(const std::vector<int32_t>& palette, size_t count)
        : known_(kColours / 64), answers_(new uint8_t[kColours]) {
        for (size_t i = 0; i < count; ++i)
            byRed_.push_back({palette[i] & 0xFF, palette[i] >> 8 & 0xFF, palette[i] >> 16 & 0xFF, int(i)});
        std::stable_sort(byRed_.begin(), byRed_.end(), [](const Entry& a, const Entry& b) { return a.r < b.r; });
    }

    uint8_t operator()(int32_t key) {
        const size_t colour = size_t(key) & (kColours - 1);
        uint64_t& word = known_[colour / 64];
        const uint64_t bit = uint64_t(1) << (colour % 64);
        if (!(word & bit)) {
            answers_[colour] = Search(key & 0xFF, key >> 8 & 0xFF, key >> 16 & 0xFF);
            word |= bit;
        }
        return answers_[colour];
    }

private:
    struct Entry {
        int r, g, b, index;
    };
    static constexpr size_t kColours = size_t(1) << 24;

    // Walks outwards from the entries of the nearest red; a side ends once
    // its red difference alone exceeds the best distance.
    uint8_t Search(int r, int g, int b) const {
        const auto start =
            std::lower_bound(byRed_.begin(), byRed_.end(), r, [](const Entry& e, int red) { return e.r < red; });
        int best = -1, bestDistance = 1 << 30;
        auto consider = [&](const Entry& e) {
            const int dr = r - e.r, dg = g - e.g, db = b - e.b;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance || (distance == bestDistance && e.index < best)) {
                bestDistance = distance;
                best = e.index;
            }
        };
        for (auto it = start; it != byRed_.end() && (it->r - r) * (it->r - r) <= bestDistance; ++it) consider(*it);
        for (auto it = start; it != byRed_.begin();) {
            --it;
            if ((r - it->r) * (r - it->r) > bestDistance) break;
            consider(*it);
        }
        return uint8_t(best);
    }

    std::vector<Entry> byRed_;
    std::vector<uint64_t> known_;
    std::unique_ptr<uint8_t[]> answers_;
};

int32_t ColourTableBits(size_t n) {
    int32_t bits = 2;
    while ((size_t(1) << bits) < n) ++bits;
    return bits;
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
    platform::AppendLE16(out, uint16_t(pixels.width));
    platform::AppendLE16(out, uint16_t(pixels.height));
    out.insert(out.end(), {uint8_t(0x80 | (bits - 1)), 0, 0});
    for (size_t i = 0; i < (size_t(1) << bits); ++i) {
        const int32_t colour = i < n ? palette[i] : 0;
        out.insert(out.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
    }
    if (pixels.alphaKind > 0) out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0, 0, transparentIndex, 0});
    out.push_back(0x2C);
    platform::AppendLE16(out, 0);
    platform::AppendLE16(out, 0);
    platform::AppendLE16(out, uint16_t(pixels.width));
    platform::AppendLE16(out, uint16_t(pixels.height));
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
