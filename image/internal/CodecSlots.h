// The places where the format readers and writers of the codec library plug
// into the image object. The image library cannot call the codecs directly
// (they are built on top of it), so the codec library fills these slots when
// the program starts (RegisterCodecs); an empty slot declines, as a reader
// that does not recognise the data would.
#pragma once

#include "image/ByteArray.h"
#include "image/GdiToken.h"
#include "image/PngPropertyValue.h"

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class cDib32;

// The PNG writer's property store: texts, date, background colour and row
// filter that a PNG save with properties writes into its chunks.
class PngPropertyStore {
public:
    virtual ~PngPropertyStore() = default;
    virtual bool PropertySet(int32_t PropertyID, const PngPropertyValue& PropertyValue,
                             const std::string& Caption_Misc) = 0;
    virtual bool PropertyRemove(int32_t PropertyID, const std::string& Caption_Misc) = 0;
    virtual PngPropertyValue PropertyGet(int32_t PropertyID, const std::string& Caption_Misc) = 0;
    // Writes the file, or fills `outStream` when `Filename` is empty.
    virtual bool SavePNG(cDib32& host, const std::string& Filename, ByteArray& outStream) = 0;
};

struct IconEntrySize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitDepth = 0;
};

struct CodecSlots {
    // Readers: True when the data were recognised (see the load dispatch).
    std::function<bool(platform::HANDLE file, const std::string& filename, cDib32& host, GdiToken token)> pngFile;
    std::function<bool(std::span<const uint8_t> stream, cDib32& host, GdiToken token)> pngStream;
    std::function<bool(std::span<const uint8_t> stream, cDib32& host)> gifStream;
    // JPEG data straight into the host; without it the picture loader reads them.
    std::function<bool(std::span<const uint8_t> stream, cDib32& host)> jpegStream;
    std::function<bool(std::span<const uint8_t> stream, int32_t iconCx, int32_t iconCy, cDib32& host,
                       int32_t iconBitDepth, GdiToken token)>
        iconStream;
    std::function<bool(std::span<const uint8_t> stream, cDib32& host)> tgaStream;
    // An icon or cursor handle drawn into the host.
    std::function<bool(platform::HICON icon, cDib32& host)> iconFromHandle;
    // The width, height and depth of every entry of an icon or cursor file;
    // False when the bytes are no such file.
    std::function<bool(std::span<const uint8_t> stream, std::vector<IconEntrySize>& entries)> iconEntrySizes;

    // Writers: each writes the file `Filename`, or fills the byte array when
    // the name is empty; True when written.
    std::function<bool(cDib32& host, const std::string& Filename, ByteArray& outStream)> pngWriter;
    std::function<bool(const std::string& Filename, ByteArray& outStream, const cDib32& host, uint8_t Quality,
                       platform::COLORREF TransFillColor)>
        jpgWriter;
    std::function<bool(cDib32& host, const std::string& Filename, ByteArray& outStream, bool UseAdaptivePalette,
                       uint8_t OpaquenessTolerance)>
        gifWriter;
    std::function<bool(const std::string& Filename, ByteArray& outStream, cDib32& host, bool AllowPreMultipliedPixels,
                       bool Compress, bool ReduceBitDepth)>
        tgaWriter;
    // A new, empty PNG property store (a PNG writer that keeps properties).
    std::function<std::unique_ptr<PngPropertyStore>()> pngPropertyStore;
};

// The one set of slots of this program.
CodecSlots& codecSlots();
