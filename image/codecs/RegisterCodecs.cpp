/*
 * Fills the process-wide codec slot table with this library's readers and writers. Free functions
 * go into the slots directly. The parser and writer classes are wrapped in lambdas that build a
 * fresh object for each call, so one load or save never sees another's parser state. Lambdas also
 * adapt signatures, such as passing the host by pointer where a slot takes a reference.
 */
#include "image/codecs/RegisterCodecs.h"

#include "CodecSlots.h"
#include "image/codecs/JpegReader.h"
#include "image/codecs/cGIFparser.h"
#include "image/codecs/cGIFparser_Save.h"
#include "image/codecs/cICOparser.h"
#include "image/codecs/cJPGWriter.h"
#include "image/codecs/cPNGparser.h"
#include "image/codecs/cPNGwriter.h"
#include "image/codecs/cTGAparser.h"
#include "image/codecs/cTGAparser_Save.h"

#include <mutex>

namespace {

void FillSlots() {
    CodecSlots& slots = codecSlots();
    slots.jpgWriter = cJPGWriter::SaveJPG;
    // A temporary parser lives only for this call; the file handle stays owned by the caller.
    slots.pngFile = [](platform::HANDLE file, const std::string& filename, cDib32& host, GdiToken token) {
        return cPNGparser().LoadFile(file, filename, host, token);
    };
    slots.pngStream = [](std::span<const uint8_t> stream, cDib32& host, GdiToken token) {
        return cPNGparser().LoadStream(stream, host, token);
    };
    slots.gifStream = cGIFparser::LoadStream;
    slots.jpegStream = JpegReader::LoadStream;
    slots.gifWriter = [](cDib32& host, const std::string& Filename, ByteArray& outStream, bool UseAdaptivePalette,
                         uint8_t OpaquenessTolerance) {
        return cGIFparser::SaveAsGIF(host, Filename, outStream, UseAdaptivePalette, OpaquenessTolerance);
    };
    slots.iconStream = [](std::span<const uint8_t> stream, int32_t iconCx, int32_t iconCy, cDib32& host,
                          int32_t iconBitDepth, GdiToken token) {
        return cICOparser().LoadStream(stream, iconCx, iconCy, &host, iconBitDepth, token);
    };
    slots.iconFromHandle = [](platform::HICON icon, cDib32& host) {
        return cICOparser().ConvertstdPicTo32bpp(icon, host);
    };
    slots.iconEntrySizes = [](std::span<const uint8_t> stream, std::vector<IconEntrySize>& entries) {
        cICOparser reader;
        // Only the icon directory is wanted here: with no host, nothing is decoded into an image.
        // On failure the caller's list is left as it was.
        if (!reader.LoadStream(stream, 32, 32, nullptr, 32, 0)) return false;
        entries.clear();
        // Icon entries are numbered from 1, so the loop runs to IconCount inclusive.
        for (int32_t i = 1; i <= reader.IconCount(); ++i)
            entries.push_back({reader.Width(i), reader.Height(i), reader.bitDepth(i)});
        return true;
    };
    slots.tgaStream = cTGAparser::LoadStream;
    slots.pngWriter = [](cDib32& host, const std::string& Filename, ByteArray& outStream) {
        return cPNGwriter().SavePNG(host, Filename, outStream);
    };
    // Each call hands the caller a new writer that it owns.
    slots.pngPropertyStore = [] { return std::make_unique<cPNGwriter>(); };
    slots.tgaWriter = [](const std::string& Filename, ByteArray& outStream, cDib32& host, bool AllowPreMultipliedPixels,
                         bool Compress, bool ReduceBitDepth) {
        return cTGAparser::SaveTGA(Filename, outStream, &host, AllowPreMultipliedPixels, Compress, ReduceBitDepth);
    };
}

} // namespace

// Once per process: converters on several threads each register, and the
// slots must not change while another thread reads them.
void RegisterCodecs() {
    static std::once_flag registered;
    // If FillSlots throws, the flag stays unset and the next call tries again.
    std::call_once(registered, FillSlots);
}
