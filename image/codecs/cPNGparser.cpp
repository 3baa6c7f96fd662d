/*
 * Loads a PNG from memory or from an open file. The signature is checked and GDI+ is tried first;
 * only when GDI+ fails does this class walk the chunks itself. ParseChunks probes for zlib before
 * anything else, because whether chunk checksums are verified depends on it. ReadChunks then fills
 * format_, colours_ and expectedSize_ from IHDR, PLTE and tRNS and concatenates every IDAT into
 * idat_, and DecodeImage inflates idat_ and converts the rows into the host. A later IHDR resets
 * the format and transparency gathered before it.
 */
#include "image/codecs/cPNGparser.h"

#include "cDib32_Friends.h"
#include "image/cCdeclCaller.h"
#include "image/cDib32.h"
#include "image/cGDIPlus.h"
#include "image/codecs/PngChunks.h"
#include "image/codecs/PngInflater.h"
#include "image/modParsers.h"

#include "platform/big_endian.h"
#include "platform/image_limits.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <variant>

using namespace platform;

namespace {

// Files up to this size skip the signature test in LoadFile and make it answer False, though GDI+
// and the chunk walk still run.
constexpr int64_t kLargestUntestedFile = 56;
// Size of the IHDR data: width and height of 4 bytes each, then the depth, colour type,
// compression, filter and interlace bytes.
constexpr size_t kHeaderBytes = 13;
// The value zlib's uncompress returns on success.
constexpr int32_t kZlibOk = 0;

bool IsPNGSignature(std::span<const uint8_t> bytes) { return platform::StartsWithPngSignature(bytes); }

// Joins the low and high halves GetFileSize gives into one 64-bit size; e.g. high 1 and low 16
// give 4294967312.
std::optional<int64_t> FileSize(HANDLE file) {
    uint32_t high = 0;
    const uint32_t low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && high == 0) return std::nullopt;
    return int64_t(uint64_t(high) << 32 | low);
}

// Reads a call result as a 32-bit integer, giving 0 when the result holds any other kind.
int32_t AsLong(const CallResult& result) {
    const int32_t* value = std::get_if<int32_t>(&result);
    return value ? *value : 0;
}

} // namespace

cPNGparser::cPNGparser() = default;
cPNGparser::~cPNGparser() = default;

bool cPNGparser::LoadStream(std::span<const uint8_t> Stream, cDib32& dibClass, GdiToken GlobalToken) {
    if (!IsPNGSignature(Stream)) return false;
    if (TryGdiPlus("", Stream, dibClass, GlobalToken)) return true;
    PngMemoryChunks chunks(Stream);
    ParseChunks(chunks, int64_t(Stream.size()), dibClass);
    return true;
}

bool cPNGparser::LoadFile(HANDLE FileHandle, const std::string& Filename, cDib32& dibClass, GdiToken GlobalToken) {
    // The signature test reads from offset 0 whatever the handle's position was.
    if (SetFilePointer(FileHandle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    const std::optional<int64_t> size = FileSize(FileHandle);
    if (!size) return false;
    // So small a file cannot hold a whole PNG: only GDI+ is asked.
    const bool signatureTested = *size > kLargestUntestedFile;
    if (signatureTested) {
        std::array<uint8_t, kPngSignature.size()> head{};
        uint32_t read = 0;
        // A short read or a mismatched signature refuses the file before GDI+ is tried.
        if (!ReadFile(FileHandle, head.data(), uint32_t(head.size()), &read) || read != head.size() ||
            !IsPNGSignature(head))
            return false;
    }
    // GDI+ loads by file name; the open handle is not passed to it.
    if (TryGdiPlus(Filename, {}, dibClass, GlobalToken)) return true;
    // The chunks start right after the signature; a failed seek still reports the file as PNG when
    // its signature matched.
    if (SetFilePointer(FileHandle, int32_t(kPngSignature.size()), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return signatureTested;
    PngFileChunks chunks(FileHandle, *size);
    ParseChunks(chunks, *size, dibClass);
    return signatureTested;
}

// A stream is copied into a ByteArray, while a file passes its name with an empty stream.
bool cPNGparser::TryGdiPlus(const std::string& Filename, std::span<const uint8_t> Stream, cDib32& host,
                            GdiToken token) {
    cGDIPlus gdiPlus;
    const ByteArray bytes(std::vector<uint8_t>(Stream.begin(), Stream.end()));
    return cDib32Friends::LoadImage(host, gdiPlus, Filename, bytes, token);
}

void cPNGparser::ParseChunks(PngChunkSource& source, int64_t sourceSize, cDib32& host) {
    // Reserves half the source size plus one for the joined IDAT data; e.g. a 10000-byte source
    // reserves 5001 bytes.
    idat_.reserve(size_t(sourceSize / 2 + 1));
    // Must run before the chunks are read, since without a zlib caller no CRC is checked.
    ProbeZlib();
    // An image is decoded only when the chunks ended at IEND and at least one non-empty IDAT was
    // seen.
    if (ReadChunks(source) && !idat_.empty()) DecodeImage(host);
}

// False when the chunks end in a failure (a damaged or impossible chunk, or
// data without IEND).
bool cPNGparser::ReadChunks(PngChunkSource& source) {
    PngChunk chunk;
    while (source.Next(chunk)) {
        // A stored CRC of 0 stands for no CRC; without zlib none is checked.
        const bool crcNoted = zlibCaller_ && chunk.storedCrc != 0;
        if (chunk.Is("IEND")) return true;
        // Empty chunks of any type are skipped before their type is looked at, so an empty IHDR or
        // IDAT is ignored rather than refused.
        if (chunk.length == 0) continue;
        if (chunk.Is("IHDR")) {
            if (!ReadIHDR(chunk, crcNoted)) return false;
        } else if (chunk.Is("PLTE")) {
            if (!ReadPLTE(chunk, crcNoted)) return false;
        } else if (chunk.Is("tRNS")) {
            // A damaged or short tRNS is dropped without ending the walk.
            ReadTRNS(chunk, crcNoted);
        } else if (chunk.Is("IDAT")) {
            if (crcNoted && !CheckCRC(chunk)) return false;
            const std::span<const uint8_t> data = chunk.data();
            // IDAT payloads are appended in file order so they inflate as one zlib stream.
            idat_.insert(idat_.end(), data.begin(), data.end());
        }
    }
    // The source ran out without IEND.
    return false;
}

bool cPNGparser::ReadIHDR(const PngChunk& chunk, bool crcNoted) {
    if (crcNoted && !CheckCRC(chunk)) return false;
    // The fields are read from the chunk's own data only, never from the
    // checksum or the chunk after it.
    const std::span<const uint8_t> data = chunk.data();
    // Data shorter than 13 bytes are refused; any extra bytes are ignored.
    if (data.size() < kHeaderBytes) return false;
    // A tRNS read under an earlier header was interpreted for that header's
    // colour type; it must not mark pixels of this one.
    format_ = PngFormat();
    colours_.ClearTransparency();
    // Cleared before the checks, so a header refused below leaves nothing for DecodeImage to
    // decode.
    expectedSize_ = 0;
    // Values of 2^31 and above read as negative and fail the next test.
    const int32_t width = int32_t(platform::LoadBE32(&data[0]));
    const int32_t height = int32_t(platform::LoadBE32(&data[4]));
    if (width < 1 || height < 1) return false;
    const uint8_t depth = data[8];
    const uint8_t colourType = data[9];
    const uint8_t interlace = data[12];
    // Bytes 10 and 11 are the compression and filter methods, where only 0 is accepted; interlace
    // must be 0 or 1.
    if (data[10] != 0 || data[11] != 0 || !PngPixels::IsValidFormat(colourType, depth) || interlace > 1) return false;
    // The host stores 4 bytes per pixel, so the pixel count is bounded by a quarter of the image
    // byte limit.
    if (int64_t(width) * int64_t(height) > platform::MaxImageBytes() / 4) return false;
    format_ = PngFormat{width, height, depth, colourType, interlace};
    expectedSize_ = PngPixels::CalcInflatedSize(format_);
    return true;
}

bool cPNGparser::ReadPLTE(const PngChunk& chunk, bool crcNoted) {
    // A palette in a grey image is ignored without a checksum test.
    if (format_.colourType == PngColourTypes::Grey || format_.colourType == PngColourTypes::GreyAlpha) return true;
    if (crcNoted && !CheckCRC(chunk)) return false;
    // The data must be whole RGB triples; e.g. 10 bytes refuse the chunk and end the walk.
    if (chunk.length % 3 != 0) return false;
    const std::span<const uint8_t> data = chunk.data();
    colours_.palette.assign(data.begin(), data.end());
    return true;
}

void cPNGparser::ReadTRNS(const PngChunk& chunk, bool crcNoted) {
    if (format_.colourType == PngColourTypes::GreyAlpha || format_.colourType == PngColourTypes::RgbAlpha) return;
    if (crcNoted && !CheckCRC(chunk)) return;
    const std::span<const uint8_t> data = chunk.data();
    switch (format_.colourType) {
    case PngColourTypes::Palette: {
        constexpr size_t kEntries = 256;
        // Entries beyond the chunk's data stay opaque; e.g. 3 alpha bytes leave entries 3 to 255
        // at 255, and bytes past 256 are ignored.
        colours_.paletteAlpha.assign(kEntries, 255);
        std::copy_n(data.begin(), std::min(data.size(), kEntries), colours_.paletteAlpha.begin());
        break;
    }
    case PngColourTypes::Grey:
        if (data.size() < 2) return;
        colours_.key = {platform::LoadBE16(&data[0]), 0, 0};
        colours_.hasKey = true;
        break;
    // Every colour type other than palette and grey reaches here and is read as three 16-bit
    // samples.
    default: // RGB
        if (data.size() < 6) return;
        colours_.key = {platform::LoadBE16(&data[0]), platform::LoadBE16(&data[2]), platform::LoadBE16(&data[4])};
        colours_.hasKey = true;
        break;
    }
}

void cPNGparser::DecodeImage(cDib32& host) {
    // Data that could never inflate to the rows the header states is refused
    // before their memory is taken.
    if (expectedSize_ == 0 || !DataCanFill(uint64_t(expectedSize_), idat_.size(), kDeflateMostPerByte)) return;
    std::vector<uint8_t> inflated(size_t(expectedSize_), 0);
    // zlib is tried first; the own inflater runs when zlib is absent or fails.
    bool inflatedOk = zlibCaller_ && ZlibUncompress(inflated, idat_);
    if (!inflatedOk) inflatedOk = PngInflater::Inflate(inflated, idat_);
    // Assigning an empty vector releases the compressed data's memory, which clear would not.
    idat_ = std::vector<uint8_t>();
    if (!inflatedOk) return;

    // On any failure the partly filled host is destroyed, so it never keeps a half-decoded image.
    if (!host.InitializeDIB(format_.width, format_.height) ||
        !PngPixels::DecodeImage(inflated, format_, colours_, modParsers::OverlayDIBBits(host))) {
        host.DestroyDIB();
        return;
    }
    if (format_.colourType == PngColourTypes::GreyAlpha || format_.colourType == PngColourTypes::RgbAlpha)
        host.Alpha(AlphaKinds::Partial);
    else host.Alpha(colours_.hasKey || !colours_.paletteAlpha.empty() ? AlphaKinds::Simple : AlphaKinds::None);
    cDib32Friends::SetImageType(host, ImageTypes::Png);
}

void cPNGparser::ProbeZlib() {
    // The first library that exports uncompress is kept; crc32 is later called from the same
    // library.
    for (const char* library : {"zlib1.dll", "zlib.dll"}) {
        if (modParsers::IsDllFunctionAvailable(library, "uncompress")) {
            zlibLibrary_ = library;
            zlibCaller_ = std::make_unique<cCdeclCaller>();
            return;
        }
    }
}

bool cPNGparser::CheckCRC(const PngChunk& chunk) {
    // crc32 starts from 0 over the type and data bytes, which are what the stored CRC covers.
    const CallResult result = zlibCaller_->CallFunc(
        zlibLibrary_, ReturnTypes::Long, "crc32",
        {0, reinterpret_cast<intptr_t>(chunk.typeAndData.data()), intptr_t(chunk.typeAndData.size())});
    const uint32_t computed = uint32_t(AsLong(result));
    // A computed 0 never matches, so a call that yields no integer counts as a bad checksum.
    return computed != 0 && computed == chunk.storedCrc;
}

bool cPNGparser::ZlibUncompress(std::vector<uint8_t>& output, std::span<const uint8_t> input) {
    // Passes the buffer's size in; the buffer already holds expectedSize_ bytes.
    unsigned long outputLength = output.size();
    const CallResult result =
        zlibCaller_->CallFunc(zlibLibrary_, ReturnTypes::Long, "uncompress",
                              {reinterpret_cast<intptr_t>(output.data()), reinterpret_cast<intptr_t>(&outputLength),
                               reinterpret_cast<intptr_t>(input.data()), intptr_t(input.size())});
    return AsLong(result) == kZlibOk;
}
