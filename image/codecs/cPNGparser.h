// The PNG reader: GDI+ decodes first; when it cannot, the own decoder walks
// the chunks, inflates the image data with zlib (when present, which also
// verifies the chunk checksums) or with the own inflater, and converts the
// rows into the host's premultiplied pixels. One object serves one load.
#pragma once

#include "image/GdiToken.h"
#include "image/codecs/PngPixels.h"

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class cDib32;
class cCdeclCaller;
class PngChunkSource;
struct PngChunk;

class cPNGparser {
public:
    cPNGparser();
    ~cPNGparser();
    cPNGparser(const cPNGparser&) = delete;
    cPNGparser& operator=(const cPNGparser&) = delete;

    // True when the data are taken as PNG (they begin with its signature),
    // whether or not an image could be decoded; the host holds an image
    // only when decoding succeeded.
    bool LoadStream(std::span<const uint8_t> Stream, cDib32& dibClass, GdiToken GlobalToken);
    // The same for an open file, whose pointer this moves. A file of 56
    // bytes or fewer is offered to GDI+ by name without a signature test and
    // gives False otherwise.
    bool LoadFile(platform::HANDLE FileHandle, const std::string& Filename, cDib32& dibClass, GdiToken GlobalToken);

private:
    bool TryGdiPlus(const std::string& Filename, std::span<const uint8_t> Stream, cDib32& host, GdiToken token);
    void ParseChunks(PngChunkSource& source, int64_t sourceSize, cDib32& host);
    bool ReadChunks(PngChunkSource& source);
    bool ReadIHDR(const PngChunk& chunk, bool crcNoted);
    bool ReadPLTE(const PngChunk& chunk, bool crcNoted);
    void ReadTRNS(const PngChunk& chunk, bool crcNoted);
    void DecodeImage(cDib32& host);
    void ProbeZlib();
    bool CheckCRC(const PngChunk& chunk);
    bool ZlibUncompress(std::vector<uint8_t>& output, std::span<const uint8_t> input);

    PngFormat format_;
    PngColours colours_;
    int32_t expectedSize_ = 0;
    std::vector<uint8_t> idat_;
    std::unique_ptr<cCdeclCaller> zlibCaller_;
    std::string zlibLibrary_;
};
