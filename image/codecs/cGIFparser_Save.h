// The GIF format, writing half: one non-interlaced GIF89a image with a global
// colour table, the exact colours when they fit, else an octree or a fixed
// palette, and one transparent colour for the image's transparent pixels.
#pragma once

#include "image/ByteArray.h"

#include <cstdint>
#include <string>

class cDib32;

namespace cGIFparser {

// Writes `cHost` as the file `Filename`, or into `outStream` when the name is
// empty. `AdaptivePalette` asks for an octree palette (else the fixed one)
// when the exact colours do not fit, and comes back True when a reduced
// palette was used. Pixels whose alpha is below `OpaquenessTolerance` are
// written transparent. False, with an existing file left as it was, when
// there is no image, a side exceeds 65535 pixels or the file cannot be written.
bool SaveAsGIF(const cDib32& cHost, const std::string& Filename, ByteArray& outStream, bool& AdaptivePalette,
               uint8_t OpaquenessTolerance);

} // namespace cGIFparser
