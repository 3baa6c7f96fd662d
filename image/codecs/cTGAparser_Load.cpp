// Reading a TGA file: the header is checked against the slice, then the
// pixels (true colour, grey or palette indexes, raw or run-length encoded) are
// written as straight colour and alpha and premultiplied at the end.
#include "image/codecs/cTGAparser.h"

#include "cDib32_Friends.h"
#include "image/cDib32.h"
#include "image/modParsers.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 18;
constexpr size_t kFooterSize = 26;
constexpr size_t kExtensionAreaSize = 495;
constexpr size_t kExtensionAttributesType = 494;
constexpr std::string_view kFooterText = "TRUEVISION-XFILE.";
constexpr uint8_t kTopToBottom = 0x20;
constexpr uint8_t kRightToLeft = 0x10;
constexpr size_t kLongestRun = 128;

// 5-bit channel values spread over 8 bits: v x 8 OR (v AND 7).
constexpr std::array<uint8_t, 32> kFiveToEight = [] {
    std::array<uint8_t, 32> table{};
    for (uint32_t v = 0; v < 32; ++v) table[v] = uint8_t((v << 3) | (v & 7));
    return table;
}();

struct TgaHeader {
    uint8_t idLength = 0;
    bool hasMap = false;
    uint8_t imageType = 0;
    uint16_t firstEntry = 0;
    uint16_t mapLength = 0;
    uint8_t entrySize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;
    size_t bytesPerPixel = 0;
    size_t entryBytes = 0; // 0 without a map
    size_t MapBytes() const { return hasMap ? (size_t(firstEntry) + mapLength) * entryBytes : 0; }
    size_t PixelStart() const { return kHeaderSize + idLength + MapBytes(); }
    bool RunLength() const { return imageType >= 9; }
    bool ColourMapped() const { return imageType == 1 || imageType == 9; }
};

// Where the footer text starts in the last `window` bytes, compared without regard to case.
std::optional<size_t> FindFooterText(std::span<const uint8_t> stream, size_t window) {
    if (stream.size() < window) return std::nullopt;
    const auto tail = stream.last(window);
    const auto found = std::search(tail.begin(), tail.end(), kFooterText.begin(), kFooterText.end(),
                                   [](uint8_t a, char b) { return std::toupper(a) == b; });
    if (found == tail.end()) return std::nullopt;
    return size_t(found - tail.begin());
}

size_t MapEntryBytes(uint8_t entrySize) {
    switch (entrySize) {
    case 8:
    case 24:
    case 32: return entrySize / 8;
    case 15:
    case 16: return 2;
    default: return 0;
    }
}

std::optional<TgaHeader> ValidateHeader(std::span<const uint8_t> stream) {
    const bool footer = stream.size() > 23 && FindFooterText(stream, 23).has_value();
    if (stream.size() <= kHeaderSize) return std::nullopt;
    TgaHeader h;
    h.idLength = stream[0];
    h.hasMap = stream[1] == 1;
    h.imageType = stream[2];
    h.firstEntry = *platform::ReadLE16(stream, 3);
    h.mapLength = *platform::ReadLE16(stream, 5);
    h.entrySize = stream[7];
    h.width = *platform::ReadLE16(stream, 12);
    h.height = *platform::ReadLE16(stream, 14);
    h.pixelDepth = stream[16];
    h.descriptor = stream[17];

    switch (h.imageType) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 11: break;
    default: return std::nullopt;
    }
    if (h.width < 1 || h.height < 1) return std::nullopt;
    switch (h.pixelDepth) {
    case 8: h.bytesPerPixel = 1; break;
    case 15:
    case 16: h.bytesPerPixel = 2; break;
    case 24:
    case 32: h.bytesPerPixel = h.pixelDepth / 8; break;
    default: return std::nullopt;
    }
    if (h.ColourMapped() && (h.pixelDepth != 8 || !h.hasMap)) return std::nullopt;
    if (h.hasMap) {
        h.entryBytes = MapEntryBytes(h.entrySize);
        if (h.mapLength < 1 || h.entryBytes == 0) return std::nullopt;
    }
    uint64_t needed = h.PixelStart();
    if (!h.RunLength()) needed += uint64_t(h.width) * uint64_t(h.height) * h.bytesPerPixel;
    if (footer) needed += kFooterSize;
    if (needed > stream.size()) return std::nullopt;
    return h;
}

// True unless an extension area says the alpha data are not to be used.
bool ReadExtensionAlpha(std::span<const uint8_t> stream) {
    if (stream.size() <= 43) return true;
    const auto at = FindFooterText(stream, 30);
    if (!at || *at < 8) return true;
    const size_t tailStart = stream.size() - 30;
    const uint32_t offset = *platform::ReadLE32(stream, tailStart + *at - 8);
    if (offset < 1 || uint64_t(offset) + kExtensionAreaSize >= stream.size()) return true;
    if (*platform::ReadLE16(stream, offset) != kExtensionAreaSize) return true;
    return stream[offset + kExtensionAttributesType] > 2;
}

// One stored pixel (or map entry) of 1 to 4 bytes as straight blue, green, red, alpha.
void ConvertPixel(const uint8_t* in, size_t bytes, bool alphaFlag, uint8_t* out) {
    switch (bytes) {
    case 1:
        out[0] = out[1] = out[2] = in[0];
        out[3] = 0;
        break;
    case 2: {
        const uint32_t stored = platform::LoadLE16(in);
        out[0] = kFiveToEight[stored & 31];
        out[1] = kFiveToEight[(stored >> 5) & 31];
        out[2] = kFiveToEight[(stored >> 10) & 31];
        // Bit 15 is the attribute bit of 16-bit pixels: set means opaque.
        out[3] = alphaFlag && (stored & 0x8000) != 0 ? 255 : 0;
        break;
    }
    case 3:
        std::memcpy(out, in, 3);
        out[3] = 0;
        break;
    default:
        std::memcpy(out, in, 3);
        out[3] = alphaFlag ? in[3] : 0;
        break;
    }
}

// How a pixel's stored form becomes its four bytes: either converted in place
// or, for palette indexes, looked up.
struct PixelSource {
    size_t bytesPerPixel = 1;
    bool alphaFlag = false;
    const std::vector<uint8_t>* palette = nullptr; // 4 bytes an entry

    void Convert(const uint8_t* in, uint8_t* out) const {
        if (palette) std::memcpy(out, palette->data() + size_t(in[0]) * 4, 4);
        else ConvertPixel(in, bytesPerPixel, alphaFlag, out);
    }
};

// Decodes one run-length encoded row of `width` pixels into `row`. False when
// a packet would run past the row's end or past the slice.
bool DecodeRLERow(std::span<const uint8_t> stream, size_t& position, const PixelSource& source, int32_t width,
                  uint8_t* row) {
    const size_t bpp = source.bytesPerPixel;
    int32_t done = 0;
    while (done < width) {
        if (position >= stream.size()) return false;
        const uint8_t packet = stream[position++];
        const int32_t count = (packet & 127) + 1;
        if (count > width - done) return false;
        const bool run = (packet & 0x80) != 0;
        const size_t stored = run ? bpp : bpp * size_t(count);
        if (stream.size() - position < stored) return false;
        for (int32_t i = 0; i < count; ++i, ++done)
            source.Convert(stream.data() + position + (run ? 0 : size_t(i) * bpp), row + size_t(done) * 4);
        position += stored;
    }
    return true;
}

// The smallest run-length data that could describe the image: a run packet
// covers at most 128 pixels of one row. A tiny file cannot claim a huge image.
bool RunLengthDataCouldFit(const TgaHeader& h, size_t available) {
    const uint64_t packetsPerRow = (uint64_t(h.width) + kLongestRun - 1) / kLongestRun;
    return packetsPerRow * (1 + h.bytesPerPixel) * uint64_t(h.height) <= available;
}

// The straight-colour row in stored order put into host row `y`, mirrored for right-to-left files.
void PutRow(const uint8_t* row, int32_t width, bool rightToLeft, uint8_t* target) {
    if (!rightToLeft) {
        std::memcpy(target, row, size_t(width) * 4);
        return;
    }
    for (int32_t x = 0; x < width; ++x) std::memcpy(target + size_t(width - 1 - x) * 4, row + size_t(x) * 4, 4);
}

bool DecodePixels(std::span<const uint8_t> stream, const TgaHeader& h, const PixelSource& source, cDib32& host) {
    // The header check has made sure that raw pixel data are all there.
    size_t position = h.PixelStart();
    if (h.RunLength() && !RunLengthDataCouldFit(h, stream.size() - std::min(stream.size(), position))) return false;
    if (!host.InitializeDIB(h.width, h.height)) return false;

    const ByteView view = modParsers::OverlayDIBBits(host);
    const bool topToBottom = (h.descriptor & kTopToBottom) != 0;
    const bool rightToLeft = (h.descriptor & kRightToLeft) != 0;
    std::vector<uint8_t> row(size_t(h.width) * 4);
    for (int32_t stored = 0; stored < h.height; ++stored) {
        if (h.RunLength()) {
            if (!DecodeRLERow(stream, position, source, h.width, row.data())) return false;
        } else {
            for (int32_t x = 0; x < h.width; ++x, position += h.bytesPerPixel)
                source.Convert(stream.data() + position, row.data() + size_t(x) * 4);
        }
        PutRow(row.data(), h.width, rightToLeft, view.row(topToBottom ? h.height - 1 - stored : stored));
    }

    cDib32Friends::FinishLoad(host, ImageTypes::Tga, true);
    return true;
}

bool DecodeTrueColor(std::span<const uint8_t> stream, const TgaHeader& h, cDib32& host) {
    if (h.hasMap && h.firstEntry > 32767) return false;
    PixelSource source;
    source.bytesPerPixel = h.bytesPerPixel;
    // 32-bit pixels always carry their alpha; 16-bit ones when the descriptor
    // counts an alpha bit and no extension area says otherwise.
    source.alphaFlag =
        h.pixelDepth == 32 || (h.pixelDepth == 16 && (h.descriptor & 0x0F) != 0 && ReadExtensionAlpha(stream));
    return DecodePixels(stream, h, source, host);
}

bool DecodeColorMapped(std::span<const uint8_t> stream, const TgaHeader& h, cDib32& host) {
    if (h.firstEntry > 32767) return false;
    const bool alphaFlag = (h.entrySize == 16 || h.entrySize == 32) && ReadExtensionAlpha(stream);
    // The entries used are the last `mapLength` ones before the map's end.
    const size_t mapEnd = h.PixelStart();
    const size_t firstUsed = mapEnd - size_t(h.mapLength) * h.entryBytes;
    std::vector<uint8_t> palette(std::max<size_t>(256, h.mapLength) * 4, 0);
    for (size_t k = 0; k < h.mapLength; ++k)
        ConvertPixel(stream.data() + firstUsed + k * h.entryBytes, h.entryBytes, alphaFlag, palette.data() + k * 4);
    PixelSource source;
    source.palette = &palette;
    return DecodePixels(stream, h, source, host);
}

} // namespace

namespace cTGAparser {

bool LoadStream(std::span<const uint8_t> stream, cDib32& cHost) {
    const auto header = ValidateHeader(stream);
    if (!header) return false;
    const bool decoded =
        header->ColourMapped() ? DecodeColorMapped(stream, *header, cHost) : DecodeTrueColor(stream, *header, cHost);
    if (!decoded) cHost.DestroyDIB();
    return decoded;
}

} // namespace cTGAparser
