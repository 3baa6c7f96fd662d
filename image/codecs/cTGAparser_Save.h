// The TGA format, writing half: TGA 2.0 files in 24- or 32-bit true colour,
// 8-bit grey or 8-bit colour-mapped, raw or run-length encoded.
#pragma once

#include "image/ByteArray.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

class cDib32;

namespace cTGAparser {

// The moment stamped into the extension area; local time unless a test sets
// another clock (an empty one restores local time).
using Clock = std::function<std::tm()>;
void SetClock(Clock clock);

// Writes `cHost` as the file `Filename`, or into `outStream` when the name is
// empty. `Compress` run-length encodes when that is smaller; `ReduceBitDepth`
// tries 8-bit grey or colour-mapped output for an image without transparency;
// `AllowPreMultipliedPixels` keeps an alpha image's premultiplied pixels as
// held and marks them so in an extension area. False, with an existing file
// left as it was, when there is no image, a side exceeds 65535 pixels, a pixel
// is not valid premultiplied data, or the file cannot be written.
bool SaveTGA(const std::string& Filename, ByteArray& outStream, const cDib32* cHost, bool AllowPreMultipliedPixels,
             bool Compress, bool ReduceBitDepth);

// Run-length packets for `rows` rows of `width` pixels of `bytesPerPixel`
// bytes each; packets never span rows.
std::vector<uint8_t> EncodeRLE(std::span<const uint8_t> pixels, int32_t width, int32_t rows, int32_t bytesPerPixel);

} // namespace cTGAparser
