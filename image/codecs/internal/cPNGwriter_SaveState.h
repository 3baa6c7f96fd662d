// What one save of the PNG writer works on, shared by the writer's parts
// (save driver and chunks, colour analysis, filtering).
#pragma once

#include "image/codecs/PngZlib.h"
#include "image/codecs/cPNGwriter.h"
#include "image/modParsers.h"

#include <cstdint>
#include <vector>

namespace PngColourTypes {
constexpr int32_t Grey = 0;
constexpr int32_t Rgb = 2;
constexpr int32_t Palette = 3;
constexpr int32_t Rgba = 6;
} // namespace PngColourTypes

struct cPNGwriter::SaveState {
    ByteView view; // the image's pixels, bottom row first
    int32_t width = 0;
    int32_t height = 0;
    PngZlib zlib;
    std::vector<uint8_t> file;
    // Colour type 3: red, green, blue of each entry in palette order.
    std::vector<uint8_t> palette;
    // Colour type 3 with transparency: the alphas of the leading entries.
    std::vector<uint8_t> transparency;
    // The pixels in the chosen colour type, rows in the image's memory order.
    std::vector<uint8_t> rows;
    // -1 none; grey: the transparent level; RGB: red | green << 8 | blue << 16;
    // palette: anything else means a tRNS chunk is due.
    int32_t transparencyKey = -1;
    int32_t colourType = PngColourTypes::Rgba;
    int32_t backgroundIndex = -1;
};

// Raised inside a save when a pixel cannot be made straight: its colour byte
// exceeds its alpha.
struct PngPixelError {};

// A premultiplied colour byte made straight: colour x 255 / alpha, truncated.
inline uint8_t UnpremultiplyOrThrow(uint8_t colour, uint8_t alpha) {
    if (colour > alpha) throw PngPixelError{};
    return modParsers::UnpremultiplyChannel(colour, alpha);
}
