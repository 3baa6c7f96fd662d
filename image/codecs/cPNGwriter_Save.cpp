// The PNG writer's save driver and its chunks. The whole file is built in
// memory and only then written, so a failed save leaves an existing file as
// it was.
#include "cPNGwriter_SaveState.h"

#include "image/cDib32.h"
#include "image/codecs/PngCalendar.h"
#include "image/codecs/WriterOutput.h"

#include "platform/kernel/kernel.h"
#include "platform/png_signature.h"

#include <array>

namespace {

// Custom text longer than this many bytes (after conversion to Windows-1252) is tried as
// compressed zTXt; 1024 bytes stays tEXt, while 1025 bytes tries zTXt.
constexpr size_t kLongestPlainText = 1024;

// Appends the value most significant byte first, as PNG stores lengths, sizes and CRCs; for
// example, 0x0000010A becomes 00 00 01 0A.
void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// Keyword and text as the text chunks hold them: Windows-1252, NUL between.
std::vector<uint8_t> TextChunkData(const std::string& keyword, const std::string& text) {
    const std::string ansiKeyword = platform::Utf8ToAnsi(keyword), ansiText = platform::Utf8ToAnsi(text);
    std::vector<uint8_t> data(ansiKeyword.begin(), ansiKeyword.end());
    data.push_back(0);
    data.insert(data.end(), ansiText.begin(), ansiText.end());
    return data;
}

} // namespace

// Appends length, four type bytes, data and CRC; the CRC covers type and data but not the length,
// so the type's CRC is fed in as the starting value. `type` must point to at least four bytes.
// Data over 0x7FFFFFFF bytes is refused before anything is appended, because a PNG chunk length
// cannot exceed that.
bool cPNGwriter::WriteChunk(SaveState& save, const char* type, std::span<const uint8_t> data) const {
    if (data.size() > 0x7FFFFFFFu) return false;
    const std::span<const uint8_t> typeBytes(reinterpret_cast<const uint8_t*>(type), 4);
    PutBig32(save.file, uint32_t(data.size()));
    save.file.insert(save.file.end(), typeBytes.begin(), typeBytes.end());
    save.file.insert(save.file.end(), data.begin(), data.end());
    PutBig32(save.file, save.zlib.Crc32(data, save.zlib.Crc32(typeBytes)));
    return true;
}

bool cPNGwriter::WriteIHDR(SaveState& save) const {
    // Replacing save.file with the signature makes this the first write of every save, and it
    // discards anything appended earlier.
    save.file.assign(platform::kPngSignature.begin(), platform::kPngSignature.end());
    std::vector<uint8_t> data;
    PutBig32(data, uint32_t(save.width));
    PutBig32(data, uint32_t(save.height));
    // Bit depth 8 and the colour type, then compression, filter and interlace methods all 0,
    // giving the 13-byte IHDR body.
    data.insert(data.end(), {8, uint8_t(save.colourType), 0, 0, 0});
    return WriteChunk(save, "IHDR", data);
}

// Slots 0 and 1 go before the image data and slots 2 to 9 after it; a slot is written only when
// its bit in propertyFlags_ is set. The result is that of the last chunk written, or true when
// none is.
bool cPNGwriter::WriteStandardText(SaveState& save, bool beforeImageData) const {
    bool lastWritten = true;
    const int32_t first = beforeImageData ? 0 : 2, last = beforeImageData ? 1 : 9;
    for (int32_t slot = first; slot <= last; ++slot) {
        if (!(propertyFlags_ & (1u << slot))) continue;
        lastWritten = WriteChunk(save, "tEXt", TextChunkData(StandardKeyword(slot), propertyTexts_[size_t(slot)]));
    }
    return lastWritten;
}

// Palette images only. Must run before WriteBKGD because it sets save.backgroundIndex. The
// background colour is looked up in the palette and appended when absent and fewer than 256
// entries are used. If the palette is full and lacks it, leaveOutBackground asks the caller to
// skip bKGD.
bool cPNGwriter::WritePLTE(SaveState& save, bool& leaveOutBackground) const {
    leaveOutBackground = false;
    if (save.colourType != PngColourTypes::Palette) return true;
    if (propertyFlags_ & PngProperties::Background) {
        // backgroundColour_ keeps red in the low byte, so 0x00FF8000 gives red 0x00, green 0x80
        // and blue 0xFF.
        const uint8_t rgb[3] = {uint8_t(backgroundColour_), uint8_t(backgroundColour_ >> 8),
                                uint8_t(backgroundColour_ >> 16)};
        const size_t entries = save.palette.size() / 3;
        save.backgroundIndex = -1;
        for (size_t i = 0; i < entries && save.backgroundIndex < 0; ++i)
            if (std::equal(rgb, rgb + 3, save.palette.begin() + std::ptrdiff_t(3 * i)))
                save.backgroundIndex = int32_t(i);
        if (save.backgroundIndex < 0 && entries < 256) {
            save.palette.insert(save.palette.end(), rgb, rgb + 3);
            save.backgroundIndex = int32_t(entries);
        }
        leaveOutBackground = save.backgroundIndex < 0;
    }
    return WriteChunk(save, "PLTE", save.palette);
}

bool cPNGwriter::WriteBKGD(SaveState& save) const {
    if (!(propertyFlags_ & PngProperties::Background)) return true;
    const uint8_t r = uint8_t(backgroundColour_), g = uint8_t(backgroundColour_ >> 8),
                  b = uint8_t(backgroundColour_ >> 16);
    switch (save.colourType) {
    // Grey images take the red byte as the grey level, written as a 16-bit sample with a zero high
    // byte.
    case PngColourTypes::Grey: return WriteChunk(save, "bKGD", std::array<uint8_t, 2>{0, r});
    case PngColourTypes::Palette:
        return WriteChunk(save, "bKGD", std::array<uint8_t, 1>{uint8_t(save.backgroundIndex)});
    // Remaining colour types get three 16-bit samples: red, green and blue, each with a zero high
    // byte.
    default: return WriteChunk(save, "bKGD", std::array<uint8_t, 6>{0, r, 0, g, 0, b});
    }
}

bool cPNGwriter::WriteTRNS(SaveState& save) const {
    // A key of -1 means no transparent colour; RGBA carries its own alpha, so it never gets tRNS.
    if (save.transparencyKey == -1 || save.colourType == PngColourTypes::Rgba) return true;
    const uint32_t key = uint32_t(save.transparencyKey);
    switch (save.colourType) {
    case PngColourTypes::Grey: return WriteChunk(save, "tRNS", std::array<uint8_t, 2>{0, uint8_t(key)});
    case PngColourTypes::Rgb:
        return WriteChunk(save, "tRNS",
                          std::array<uint8_t, 6>{0, uint8_t(key), 0, uint8_t(key >> 8), 0, uint8_t(key >> 16)});
    // Palette images write the per-entry alpha bytes held in save.transparency.
    default: return WriteChunk(save, "tRNS", save.transparency);
    }
}

bool cPNGwriter::WriteTIME(SaveState& save) const {
    if (!(propertyFlags_ & PngProperties::ModificationTime)) return true;
    const std::optional<CalendarTime> t = ParseCalendar(propertyTexts_[kTimeSlot]);
    // A time text that does not parse fails the whole save, not just this chunk.
    if (!t) return false;
    const std::array<uint8_t, 7> data = {uint8_t(t->year >> 8), uint8_t(t->year),   uint8_t(t->month), uint8_t(t->day),
                                         uint8_t(t->hour),      uint8_t(t->minute), uint8_t(t->second)};
    return WriteChunk(save, "tIME", data);
}

bool cPNGwriter::WriteCustomText(SaveState& save) const {
    if (!(propertyFlags_ & PngProperties::Custom)) return true;
    bool lastWritten = true;
    // Each custom entry holds keyword, a NUL, then text; slots from kFirstCustomSlot to the end
    // are all written.
    for (size_t slot = kFirstCustomSlot; slot < propertyTexts_.size(); ++slot) {
        const std::string& entry = propertyTexts_[slot];
        const size_t nul = entry.find('\0');
        const std::string keyword = platform::Utf8ToAnsi(entry.substr(0, nul));
        const std::string text = platform::Utf8ToAnsi(entry.substr(nul + 1));
        if (text.size() > kLongestPlainText) {
            std::vector<uint8_t> data(keyword.begin(), keyword.end());
            // zTXt body: keyword, NUL, compression method 0, then the zlib stream, which is sized
            // by CompressionBound and trimmed to what Compress wrote.
            data.insert(data.end(), {0, 0}); // NUL, compression method 0
            const size_t header = data.size();
            data.resize(header + CompressionBound(text.size()));
            size_t written = 0;
            if (save.zlib.Compress(
                    std::span<uint8_t>(data).subspan(header), written,
                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) {
                data.resize(header + written);
                lastWritten = WriteChunk(save, "zTXt", data);
                continue;
            }
        }
        // Reached for short text, and also when compression fails, so the entry is still saved
        // uncompressed.
        std::vector<uint8_t> data(keyword.begin(), keyword.end());
        data.push_back(0);
        data.insert(data.end(), text.begin(), text.end());
        lastWritten = WriteChunk(save, "tEXt", data);
    }
    return lastWritten;
}

// The chunk order is IHDR, early text, PLTE, bKGD, tRNS, image data, tIME, later text, custom
// text, IEND; && stops at the first step that fails. Probe checks zlib before any work is done.
bool cPNGwriter::SavePNG(cDib32& cHost, const std::string& Filename, ByteArray& outStream) {
    if (!cHost.Handle()) return false;
    SaveState save;
    if (!save.zlib.Probe()) return false;
    save.width = cHost.Width();
    save.height = cHost.Height();
    save.view = modParsers::OverlayDIBBits(cHost);
    bool written = false;
    try {
        // The palette is tried first; true colour is chosen only when it fails. The pixel view is
        // released once the colour type is settled, before any chunk is built.
        if (!TryPalette(save, cHost.Alpha())) ChooseTrueColor(save, cHost.Alpha());
        save.view.detach();
        bool leaveOutBackground = false;
        written = WriteIHDR(save) && WriteStandardText(save, true) && WritePLTE(save, leaveOutBackground) &&
                  (leaveOutBackground || WriteBKGD(save)) && WriteTRNS(save) && FilterAndCompress(save) &&
                  WriteTIME(save) && WriteStandardText(save, false) && WriteCustomText(save) &&
                  WriteChunk(save, "IEND", {});
    } catch (const PngPixelError&) {
        written = false;
    } catch (const std::exception&) {
        written = false;
    }
    // Output is delivered only after every chunk succeeded, so a failed save never writes partial
    // bytes.
    if (written) written = DeliverWriterOutput(Filename, outStream, std::move(save.file));
    // When saving to the stream instead of a file, a failure leaves the stream empty.
    if (!written && Filename.empty()) outStream.clear();
    return written;
}
