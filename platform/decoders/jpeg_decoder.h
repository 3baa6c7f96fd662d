// JPEG decoding into a 32-bit bitmap image.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <span>

namespace platform {

// Baseline, progressive, grayscale and CMYK/YCCK JPEG data decoded straight
// into a new bottom-up 32-bit DIB section (the fourth byte undefined), or null.
// A picture with an EXIF orientation tag of 2 to 8 comes out turned and
// mirrored as the tag says, so it stands as a camera held it.
HBITMAP DecodeJpeg(std::span<const uint8_t> bytes);

// Memory for a decoded picture of `width` x `height` pixels as it is shown:
// rows of width x 4 bytes, or null to give up.
using JpegPixelTarget = std::function<uint8_t*(int width, int height)>;

// The order of the rows in a target: bottom-up as in a DIB, or top row first.
enum class JpegRowOrder { BottomUp, TopDown };

// Decodes as DecodeJpeg does, into memory that `target` hands out, with the
// fourth byte of every pixel 255. False when the data are no JPEG this
// decoder reads or `target` gave no memory; what it gave then holds anything.
bool DecodeJpegInto(std::span<const uint8_t> bytes, const JpegPixelTarget& target,
                    JpegRowOrder rows = JpegRowOrder::BottomUp);

// The EXIF orientation tag of JPEG data (1 to 8); 1 when there is none, or
// when the tag is damaged or out of range.
int JpegOrientation(std::span<const uint8_t> bytes);

// The colour a viewer shows for a CMYK sample as JPEG files store it
// (inverted, as most writers store them): red = C * K / 255, etc.
uint8_t CmykChannelToRgb(uint8_t storedInk, uint8_t storedBlack);

} // namespace platform
