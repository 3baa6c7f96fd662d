// Decoding of the first page of a TIFF file with libtiff.
#pragma once

#include <QImage>

#include <cstdint>
#include <span>

namespace platform {

// True when the bytes start as a TIFF (either byte order, classic or 64-bit) does.
bool LooksLikeTiff(std::span<const uint8_t> bytes);

// The first page of a TIFF: grey, palette, RGB or CMYK, 1 to 16 bits a sample,
// with or without an alpha sample, in strips or tiles, interleaved or in
// planes; other colour spaces libtiff converts itself. 32-bit pixels (RGB32,
// or ARGB32 and its premultiplied form as the file's alpha is stored); null
// for anything else, and before any allocation when the file's data could
// not fill the picture it states.
QImage DecodeTiff(std::span<const uint8_t> bytes);

} // namespace platform
