// Picture objects from the bytes of a picture file or from a handle.
#pragma once

#include "platform/ole/ole_picture.h"
#include "platform/types.h"

#include <cstdint>
#include <span>

namespace modParsers {

platform::PicturePtr ArrayToPicture(std::span<const uint8_t> bytes);
platform::PicturePtr HandleToPicture(platform::HGDIOBJ handle, int16_t pictureType);

} // namespace modParsers
