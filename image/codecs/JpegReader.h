// The JPEG format's reader: decodes straight into the image object's own
// pixels, so a picture is written to memory once.
#pragma once

#include <cstdint>
#include <span>

class cDib32;

namespace JpegReader {

// True when the bytes were a JPEG and the host now holds it, opaque and
// upright by its orientation tag; otherwise the host is left empty and the
// other readers may try.
bool LoadStream(std::span<const uint8_t> stream, cDib32& cHost);

} // namespace JpegReader
