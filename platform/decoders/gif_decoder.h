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

// True when the bytes are a GIF whose first image its data could fill: each
// byte of image data stands for a bounded number of pixels, so a few bytes
// claiming a vast image are no picture.
bool GifFirstImageFitsItsData(std::span<const uint8_t> bytes);

} // namespace platform
