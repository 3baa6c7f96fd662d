// The places where the format readers and writers of the codec library plug
// into the image object. The image library cannot call the codecs directly
// (they are built on top of it), so the codec library fills these slots when
// the program starts (RegisterCodecs); an empty slot declines, as a reader
// that does not recognise the data would.
#pragma once

#include "ByteArray.h"
#include "GdiToken.h"

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class cDib32;

struct CodecSlots {
    // Readers: True when the data were recognised (see the load dispatch).
    std::function<bool(platform::HANDLE file, const std::string& filename, cDib32& host, GdiToken token)> pngFile;
    std::function<bool(std::span<const uint8_t> stream, cDib32& host, GdiToken token)> pngStream;
    std::function<bool(std::span<const uint8_t> stream, cDib32& host)> gifStream;
    std::function<bool(std::span<const uint8_t> stream, int32_t iconCx, int32_t iconCy, cDib32& host,
                       int32_t iconBitDepth, GdiToken token)>
        iconStream;
    std::function<bool(std::span<const uint8_t> stream, cDib32& host)> tgaStream;
    // An icon or cursor handle drawn into the host.
    std::function<bool(platform::HICON icon, cDib32& host)> iconFromHandle;
};

// The one set of slots of this program.
CodecSlots& codecSlots();
