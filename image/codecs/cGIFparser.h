// The GIF format: reading the first image of a GIF87a or GIF89a file.
#pragma once

#include <cstdint>
#include <span>

class cDib32;

namespace cGIFparser {

// False when the bytes are not a GIF this reader accepts (the host is left as
// it was). True once the GIF was recognised: the host then holds the first
// image, or no image when the file turned out to be damaged part-way.
bool LoadStream(std::span<const uint8_t> stream, cDib32& cHost);

} // namespace cGIFparser
