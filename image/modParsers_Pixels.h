// Pixel arithmetic of the image readers, writers and operations: padded row
// lengths, alpha classification and repair, flattening over a colour and the
// grey-scale weights. Everything works on views, never on the image object.
#pragma once

#include "image/PixelViews.h"

#include "platform/types.h"

#include <cstdint>

namespace modParsers {

// A colour byte multiplied by its alpha, as premultiplied pixels store it.
constexpr uint8_t PremultiplyChannel(uint32_t colour, uint32_t alpha) { return uint8_t(colour * alpha / 255); }

// A premultiplied colour byte in straight form (alpha above 0), truncated.
// Bytes above their alpha are not valid premultiplied data; they saturate
// instead of wrapping.
constexpr uint8_t UnpremultiplyChannel(uint32_t colour, uint32_t alpha) {
    const uint32_t straight = colour * 255 / alpha;
    return uint8_t(straight > 255 ? 255 : straight);
}

// A premultiplied colour byte blended over a background byte. Bytes that
// exceed their alpha (not valid premultiplied data) saturate instead of wrapping.
constexpr uint8_t FlattenChannel(uint32_t colour, uint32_t background, uint32_t alpha) {
    const uint32_t blended = colour + background * (255 - alpha) / 255;
    return uint8_t(blended > 255 ? 255 : blended);
}

// Bytes of one row of `bitDepth` bits a pixel padded to a multiple of 4;
// raises an overflow error beyond the signed 32-bit range.
int32_t ByteAlignOnDword(uint8_t bitDepth, int32_t width);

// Classifies the alpha channel of a 32-bit image view and, with `repair`,
// makes its pixels valid premultiplied data. `imageType` comes in as 0 to
// scan, or -1 to treat the image as having no alpha at all.
void ValidateAlphaChannel(const ByteView& view, bool repair, int32_t& alphaKind, int32_t& imageType);

// The view's 32-bit pixels flattened over `colour` (0x00BBGGRR): rows in the
// view's order, 24-bit rows padded to 4 bytes or 32-bit rows with alpha 255.
PixelRows BlendToBackground(const ByteView& pixels, platform::COLORREF colour, bool output24Bit);

struct GrayScaleWeights {
    float red;
    float green;
    float blue;
};
GrayScaleWeights GetGrayScaleWeights(int32_t formula);

} // namespace modParsers
