// Decoding of the first image of a GIF file into palette indexes.
#pragma once

#include "platform/gdi/decoded_image.h"

#include <optional>
#include <span>

namespace platform {

// The first image of a GIF (GIF87a or GIF89a) at its own size, de-interlaced,
// as an image of 1, 4 or 8 bits a pixel holding the palette indexes exactly,
// with the image's local colour table, else the global one, as its palette
// (padded with black to the depth's full table). Empty for anything that is
// not a GIF with at least one whole image and a colour table.
std::optional<DecodedImage> DecodeGifFirstImage(std::span<const uint8_t> bytes);

// Where a GIF's first image lies on its logical screen.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
};

// The first image's place when the bytes are a GIF whose first image its data
// could fill: each byte of image data stands for a bounded number of pixels,
// so a few bytes claiming a vast image, or an image of no width or height,
// are no picture.
std::optional<GifFrame> GifFirstImageFrame(std::span<const uint8_t> bytes);

} // namespace platform
