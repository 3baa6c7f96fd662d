/*
 * Decodes a JPEG into the host's own pixel buffer, sized by the decoder's callback, then marks it
 * opaque with no alpha; on failure or a standard exception the host is emptied.
 */
#include "image/codecs/JpegReader.h"

#include "cDib32_Friends.h"
#include "image/ImageConstants.h"
#include "image/cDib32.h"

#include "platform/decoders/jpeg_decoder.h"

#include <exception>

namespace JpegReader {

bool LoadStream(std::span<const uint8_t> stream, cDib32& cHost) {
    try {
        const bool decoded = platform::DecodeJpegInto(stream, [&cHost](int width, int height) -> uint8_t* {
            // A null return reports that the host could not be sized.
            return cHost.InitializeDIB(width, height) ? cHost.BitsPointer() : nullptr;
        });
        if (decoded) {
            // Every pixel came out opaque, so there is no alpha to look at.
            cDib32Friends::SetImageType(cHost, ImageTypes::Opaque);
            cHost.Alpha(AlphaKinds::None);
            return true;
        }
    } catch (const std::exception&) {}
    cHost.DestroyDIB();
    return false;
}

} // namespace JpegReader
