// Decoding of one image of an icon file.
#pragma once

#include "platform/gdi/decoded_image.h"

#include <optional>
#include <span>

namespace platform {

struct DecodedIcon {
    DecodedImage colour; // 32 bits; the fourth byte is the entry's alpha for 32-bit entries, else 0
    DecodedImage mask;   // 1 bit, black and white table; a set bit leaves the background
};

// Reads an icon file (directory type 1) and decodes the bitmap entry nearest
// to 32 x 32 pixels, the deepest among equally near ones. PNG entries are
// skipped. Empty when the directory is damaged or no entry can be decoded.
std::optional<DecodedIcon> DecodeIconFile(std::span<const uint8_t> file);

} // namespace platform
