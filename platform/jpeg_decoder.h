// JPEG decoding into a 32-bit bitmap image.
#pragma once

#include "decoded_image.h"

#include <optional>
#include <span>

namespace platform {

// Baseline, progressive, grayscale and CMYK/YCCK JPEG data into a bottom-up
// 32-bit image with the fourth byte 0. Orientation tags are not applied.
std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes);

// The colour a viewer shows for a CMYK sample as JPEG files store it
// (inverted, as Adobe's applications write them): red = C * K / 255, etc.
uint8_t CmykChannelToRgb(uint8_t storedInk, uint8_t storedBlack);

} // namespace platform
