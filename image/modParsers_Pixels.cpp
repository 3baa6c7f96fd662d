/*
 * Row arithmetic on 32-bit pixel views whose bytes run blue, green, red, alpha.
 * ValidateAlphaChannel scans row by row, with a whole-row opaque test as a shortcut, to decide
 * whether the alpha channel carries anything and whether the pixels already are premultiplied;
 * with repair it then forces opaque alpha or premultiplies the colours. BlendToBackground flattens
 * the same premultiplied pixels over a colour, padding its 24-bit rows through ByteAlignOnDword.
 */
#include "image/modParsers_Pixels.h"

#include "image/ImageConstants.h"
#include "image/ImageError.h"

#include <algorithm>
#include <cstring>

namespace modParsers {

namespace {

// True when every pixel of the row has alpha 255, as in most pictures. The
// pixels are read a word at a time, which the compiler vectorises; a byte
// at a time with a branch per pixel took several times as long.
bool RowIsOpaque(const uint8_t* row, int32_t pixels) {
    uint32_t all = ~0u;
    for (int32_t i = 0; i < pixels; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, row + 4 * size_t(i), 4);
        all &= pixel;
    }
    // ANDing every pixel leaves an alpha bit set only if it is set in all of them; the mask is
    // built from bytes, so it picks the fourth byte in either byte order.
    static constexpr uint8_t kAlphaBytes[4] = {0, 0, 0, 0xFF};
    uint32_t alpha;
    std::memcpy(&alpha, kAlphaBytes, 4);
    return (all & alpha) == alpha;
}

} // namespace

int32_t ByteAlignOnDword(uint8_t bitDepth, int32_t width) {
    const int64_t bits = int64_t(bitDepth) * int64_t(width) + 31;
    if (bits > INT32_MAX || bits < INT32_MIN) throw ImageError(ImageError::Overflow, "Overflow");
    // Example: 24 bits for 10 pixels is 240, plus 31 is 271, cut down to 256 bits, so 32 bytes.
    return int32_t((bits & ~int64_t(31)) / 8);
}

void ValidateAlphaChannel(const ByteView& view, bool repair, int32_t& alphaKind, int32_t& imageType) {
    // Clean: every pixel so far fits premultiplied data. Coloured: a pixel with alpha 0 had
    // colour, which premultiplied data cannot have. Broken: a later visible pixel, or a colour
    // above its alpha, proves straight alpha and stops the scan.
    enum class State { Clean, Coloured, Broken };
    State state = State::Clean;
    int32_t kind = AlphaKinds::None;
    int64_t transparent = 0;
    int64_t opaque = 0;
    const int64_t pixels = int64_t(view.size() / 4);

    if (imageType != -1) {
        for (int32_t y = 0; y < view.rows() && state != State::Broken; ++y) {
            const uint8_t* p = view.row(y);
            // The whole-row shortcut is taken only while Clean, because after a coloured
            // transparent pixel any opaque pixel must turn the state Broken.
            if (state == State::Clean && RowIsOpaque(p, view.rowLength() / 4)) {
                opaque += view.rowLength() / 4;
                continue;
            }
            for (int32_t x = 0; x + 3 < view.rowLength(); x += 4) {
                const uint8_t a = p[x + 3];
                if (a == 0) {
                    ++transparent;
                    if (state == State::Clean && (p[x] | p[x + 1] | p[x + 2])) state = State::Coloured;
                } else if (a == 255) {
                    if (state == State::Coloured) {
                        state = State::Broken;
                        break;
                    }
                    ++opaque;
                } else {
                    if (state == State::Coloured || p[x] > a || p[x + 1] > a || p[x + 2] > a) {
                        state = State::Broken;
                        break;
                    }
                    kind = AlphaKinds::Partial;
                }
            }
        }
    }

    // An image whose every pixel is transparent also counts as having no alpha, and with repair
    // all its alpha bytes become 255.
    const bool noAlpha = imageType == -1 || transparent == pixels || opaque == pixels;
    if (noAlpha) {
        imageType = ImageTypes::Opaque;
        alphaKind = AlphaKinds::None;
        if (repair)
            for (int32_t y = 0; y < view.rows(); ++y)
                for (int32_t x = 3; x < view.rowLength(); x += 4) view(x, y) = 255;
        return;
    }
    if (kind == AlphaKinds::None) kind = AlphaKinds::Simple;

    if (state == State::Clean) {
        imageType = ImageTypes::Premultiplied;
        alphaKind = kind;
        return;
    }

    // With repair the straight pixels are premultiplied in place: alpha 0 clears the colour, and
    // colour 200 at alpha 128 becomes 200 x 128 / 255 = 100.
    imageType = ImageTypes::StraightAlpha;
    if (!repair) {
        alphaKind = kind;
        return;
    }
    bool partial = false;
    for (int32_t y = 0; y < view.rows(); ++y) {
        uint8_t* p = view.row(y);
        for (int32_t x = 0; x + 3 < view.rowLength(); x += 4) {
            const uint32_t a = p[x + 3];
            if (a == 0) {
                p[x] = p[x + 1] = p[x + 2] = 0;
            } else if (a != 255) {
                partial = true;
                for (int c = 0; c < 3; ++c) p[x + c] = PremultiplyChannel(p[x + c], a);
            }
        }
    }
    // The kind is counted again over every pixel, since the scan may have stopped at the first
    // broken one.
    alphaKind = partial ? AlphaKinds::Partial : AlphaKinds::Simple;
}

PixelRows BlendToBackground(const ByteView& pixels, platform::COLORREF colour, bool output24Bit) {
    const uint8_t background[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)}; // blue, green, red
    PixelRows out;
    const int32_t width = pixels.rowLength() / 4;
    out.rows = pixels.rows();
    // 24-bit output pads each row to 4 bytes, and the zero fill leaves those padding bytes 0.
    out.rowLength = output24Bit ? ByteAlignOnDword(24, width) : pixels.rowLength();
    out.bytes.assign(size_t(out.rowLength) * size_t(out.rows), 0);
    const int outStep = output24Bit ? 3 : 4;

    for (int32_t y = 0; y < out.rows; ++y) {
        const uint8_t* in = pixels.row(y);
        uint8_t* o = out.row(y);
        for (int32_t x = 0; x < width; ++x, in += 4, o += outStep) {
            const uint32_t a = in[3];
            // Pixels are taken as premultiplied: colour 100 at alpha 128 over background 255 gives
            // 100 + 255 x 127 / 255 = 227.
            for (int c = 0; c < 3; ++c) {
                if (a == 255) o[c] = in[c];
                else if (a == 0) o[c] = background[c];
                else o[c] = FlattenChannel(in[c], background[c], a);
            }
            if (!output24Bit) o[3] = 255;
        }
    }
    return out;
}

GrayScaleWeights GetGrayScaleWeights(int32_t formula) {
    switch (formula) {
    case -1: return {1.0f, 1.0f, 1.0f};
    case 1: return {0.213f, 0.715f, 0.072f};
    case 2: return {0.333f, 0.334f, 0.333f};
    case 3: return {0.8f, 0.1f, 0.1f};
    case 4: return {0.1f, 0.8f, 0.1f};
    case 5: return {0.1f, 0.1f, 0.8f};
    case 6: return {0.45f, 0.45f, 0.1f};
    case 7: return {0.1f, 0.45f, 0.45f};
    // Formula 0 and any number not listed get these weights.
    default: return {0.299f, 0.587f, 0.114f};
    }
}

} // namespace modParsers
