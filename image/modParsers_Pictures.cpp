/*
 * Picture objects through the platform's OLE calls; empty bytes give a null picture without
 * calling the loader.
 */
#include "image/modParsers_Pictures.h"

namespace modParsers {

platform::PicturePtr ArrayToPicture(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    return platform::OleLoadPicture(bytes);
}

platform::PicturePtr HandleToPicture(platform::HGDIOBJ handle, int16_t pictureType) {
    return platform::OleCreatePictureIndirect(pictureType, handle, true);
}

} // namespace modParsers
