/*
 * Builds a TGA file in memory from a cDib32 and hands the whole buffer to DeliverWriterOutput.
 * BuildTGA picks one pixel form: 8-bit grey or colour-mapped when reduction is asked for, no alpha
 * is present and at most 256 distinct values occur; otherwise 32-bit premultiplied as held, 32-bit
 * straight, or 24-bit. EncodeRLE replaces the pixels only when its output is smaller. An extension
 * area is added only for kept premultiplied alpha, and a footer with its offset and the signature
 * always ends the file. SetClock installs the time source Now uses for the extension timestamp.
 */
#include "image/codecs/cTGAparser_Save.h"

#include "image/cDib32.h"
#include "image/codecs/WriterOutput.h"
#include "image/modParsers.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

namespace cTGAparser {

namespace {

constexpr int32_t kHeaderSize = 18;
constexpr int32_t kExtensionSize = 495;
constexpr int32_t kLargestSide = 65535;
// A packet header keeps the count minus one in seven bits, so one packet covers at most 128
// pixels.
constexpr int32_t kMaxPacket = 128;
constexpr int32_t kMaxMapColours = 256;
constexpr char kSoftware[] = "Dorrin cDib32 Suite";
constexpr char kSignature[] = "TRUEVISION-XFILE.";

namespace ImageTypeCodes {
constexpr uint8_t ColourMapped = 1;
constexpr uint8_t TrueColour = 2;
constexpr uint8_t Grey = 3;
constexpr uint8_t RunLength = 8;
} // namespace ImageTypeCodes

// A function-local static holds the clock SetClock installs; it is shared by every save.
Clock& CurrentClock() {
    static Clock clock;
    return clock;
}

std::tm Now() {
    // An installed clock wins; an empty one falls back to local time.
    if (CurrentClock()) return CurrentClock()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// One colour byte of a premultiplied pixel made straight; nothing when the
// byte exceeds its alpha, which no valid premultiplied pixel does.
std::optional<uint8_t> Unpremultiply(uint8_t colour, uint8_t alpha) {
    if (colour > alpha) return std::nullopt;
    return modParsers::UnpremultiplyChannel(colour, alpha);
}

// The pixel data, rows bottom-up as held, without row padding: 24-bit drops
// the alpha byte, 32-bit un-premultiplies the colour of partial pixels.
std::optional<std::vector<uint8_t>> WritePixels(const ByteView& view, int32_t width, bool withAlpha) {
    const int32_t bytesPerPixel = withAlpha ? 4 : 3;
    std::vector<uint8_t> out(size_t(width) * size_t(view.rows()) * size_t(bytesPerPixel));
    uint8_t* dst = out.data();
    for (int32_t y = 0; y < view.rows(); ++y) {
        const uint8_t* src = view.row(y);
        for (int32_t x = 0; x < width; ++x, src += 4) {
            if (!withAlpha) {
                dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
                dst += 3;
                continue;
            }
            const uint8_t a = src[3];
            if (a == 255) {
                std::memcpy(dst, src, 4);
            } else if (a == 0) {
                std::memset(dst, 0, 4);
            } else {
                for (int c = 0; c < 3; ++c) {
                    const std::optional<uint8_t> straight = Unpremultiply(src[c], a);
                    if (!straight) return std::nullopt;
                    dst[c] = *straight;
                }
                dst[3] = a;
            }
            dst += 4;
        }
    }
    return out;
}

struct ColourMap {
    // Stays true only while every new distinct value has equal blue, green and red bytes.
    bool grey = true;
    std::vector<uint32_t> colours; // ascending
    std::vector<uint8_t> indexes;  // one byte a pixel
};

// At most 256 distinct pixel values: their sorted list and one byte a pixel
// (the grey level for a grey image, else the place in the list).
std::optional<ColourMap> TryColorMap(const ByteView& view, int32_t width) {
    ColourMap map;
    map.colours.reserve(kMaxMapColours);
    bool havePrevious = false;
    uint32_t previous = 0;
    for (int32_t y = 0; y < view.rows(); ++y) {
        const uint8_t* src = view.row(y);
        for (int32_t x = 0; x < width; ++x, src += 4) {
            const uint32_t value = platform::LoadLE32(src);
            // A repeat of the previous pixel skips the search, which makes flat areas cheap.
            if (havePrevious && value == previous) continue;
            havePrevious = true;
            previous = value;
            const auto place = std::lower_bound(map.colours.begin(), map.colours.end(), value);
            if (place != map.colours.end() && *place == value) continue;
            if (map.colours.size() == kMaxMapColours) return std::nullopt;
            if (src[0] != src[1] || src[1] != src[2]) map.grey = false;
            map.colours.insert(place, value);
        }
    }
    map.indexes.resize(size_t(width) * size_t(view.rows()));
    uint8_t* dst = map.indexes.data();
    for (int32_t y = 0; y < view.rows(); ++y) {
        const uint8_t* src = view.row(y);
        for (int32_t x = 0; x < width; ++x, src += 4) {
            if (map.grey) {
                *dst++ = src[0];
            } else {
                const uint32_t value = platform::LoadLE32(src);
                *dst++ = uint8_t(std::lower_bound(map.colours.begin(), map.colours.end(), value) - map.colours.begin());
            }
        }
    }
    return map;
}

std::vector<uint8_t> WriteExtensionArea(const std::tm& when) {
    std::vector<uint8_t> area(kExtensionSize, 0);
    platform::StoreLE16(&area[0], kExtensionSize);
    // tm_mon counts from zero and tm_year from 1900, hence the +1 and +1900; the six values go out
    // as 16-bit fields starting at byte 367.
    const std::array<int, 6> stamp = {when.tm_mon + 1, when.tm_mday, when.tm_year + 1900,
                                      when.tm_hour,    when.tm_min,  when.tm_sec};
    for (size_t i = 0; i < stamp.size(); ++i) platform::StoreLE16(&area[367 + 2 * i], uint16_t(stamp[i]));
    // The software text is copied without its closing zero; the rest of the area stays zero.
    std::memcpy(area.data() + 426, kSoftware, sizeof kSoftware - 1);
    platform::StoreLE16(&area[467], 3);
    area[469] = 1;
    platform::StoreLE32(&area[470], 0xFFFFFFFFu);
    area[494] = 4; // premultiplied alpha
    return area;
}

std::optional<std::vector<uint8_t>> BuildTGA(const cDib32& host, bool AllowPreMultipliedPixels, bool Compress,
                                             bool ReduceBitDepth) {
    const int32_t width = host.Width();
    const ByteView view = modParsers::OverlayDIBBits(host);
    // Compression is switched off for images narrower than three pixels.
    if (width < 3) Compress = false;
    int32_t alphaKind = 0;
    int32_t imageTypeScan = 0;
    modParsers::ValidateAlphaChannel(view, false, alphaKind, imageTypeScan);

    std::vector<uint8_t> header(kHeaderSize, 0);
    std::vector<uint8_t> colourMap;
    std::vector<uint8_t> pixels;
    int32_t pixelDepth = 8;
    std::optional<ColourMap> reduced;
    // Reduction is tried only when ValidateAlphaChannel reports alphaKind 0.
    if (ReduceBitDepth && alphaKind == 0) reduced = TryColorMap(view, width);
    if (reduced) {
        pixels = std::move(reduced->indexes);
        if (reduced->grey) {
            header[2] = ImageTypeCodes::Grey;
        } else {
            // Map present, with the entry count at byte 5 and 24-bit entries; the first entry
            // index at byte 3 stays 0, so pixel indexes match list places.
            header[1] = 1;
            header[2] = ImageTypeCodes::ColourMapped;
            platform::StoreLE16(&header[5], uint16_t(reduced->colours.size()));
            header[7] = 24;
            for (uint32_t colour : reduced->colours)
                colourMap.insert(colourMap.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)});
        }
    } else {
        header[2] = ImageTypeCodes::TrueColour;
        // Premultiplied pixels are kept as held, copied row by row so the output has no gap
        // between rows.
        if (alphaKind > 0 && AllowPreMultipliedPixels) {
            pixels.resize(size_t(width) * size_t(view.rows()) * 4);
            for (int32_t y = 0; y < view.rows(); ++y)
                std::memcpy(pixels.data() + size_t(y) * size_t(width) * 4, view.row(y), size_t(width) * 4);
            pixelDepth = 32;
        } else {
            std::optional<std::vector<uint8_t>> written = WritePixels(view, width, alphaKind > 0);
            if (!written) return std::nullopt;
            pixels = std::move(*written);
            pixelDepth = alphaKind > 0 ? 32 : 24;
        }
    }
    platform::StoreLE16(&header[12], uint16_t(width));
    platform::StoreLE16(&header[14], uint16_t(view.rows()));
    header[16] = uint8_t(pixelDepth);

    // Kept only when strictly smaller; the RunLength bit turns types 1, 2 and 3 into 9, 10 and 11.
    if (Compress) {
        std::vector<uint8_t> encoded = EncodeRLE(pixels, width, view.rows(), pixelDepth / 8);
        if (encoded.size() < pixels.size()) {
            pixels = std::move(encoded);
            header[2] |= ImageTypeCodes::RunLength;
        }
    }

    std::vector<uint8_t> extension;
    if (alphaKind > 0) {
        // Descriptor bit 5 stays clear, marking bottom-up rows, the order the pixels were copied
        // in.
        header[17] = 8; // eight alpha bits
        // Only kept premultiplied pixels get the extension area, whose byte 494 marks them as
        // such.
        if (AllowPreMultipliedPixels) extension = WriteExtensionArea(Now());
    }

    std::vector<uint8_t> file;
    file.reserve(header.size() + colourMap.size() + pixels.size() + extension.size() + 26);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), colourMap.begin(), colourMap.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    // Offset 0 tells a reader there is no extension area.
    const size_t extensionOffset = extension.empty() ? 0 : file.size();
    file.insert(file.end(), extension.begin(), extension.end());
    const size_t footer = file.size();
    // 8 bytes of offsets, then the 18-byte signature with its zero, for a 26-byte footer.
    file.resize(footer + 8);
    platform::StoreLE32(&file[footer], uint32_t(extensionOffset));
    file.insert(file.end(), kSignature, kSignature + sizeof kSignature); // with its closing zero byte
    return file;
}

} // namespace

void SetClock(Clock clock) { CurrentClock() = std::move(clock); }

// Packets never cross rows. A raw packet that meets a repeat ends just before the repeated pair,
// and a run ends at the first change. For the row A A A B C with one byte per pixel, x=3 ends the
// run as 82 A, and the row closes with raw 01 B C.
std::vector<uint8_t> EncodeRLE(std::span<const uint8_t> pixels, int32_t width, int32_t rows, int32_t bytesPerPixel) {
    enum class Packet { Undecided, Run, Raw };
    const size_t b = size_t(bytesPerPixel);
    std::vector<uint8_t> out;
    out.reserve(pixels.size() / 2);
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* row = pixels.data() + size_t(y) * size_t(width) * b;
        auto pixel = [&](int32_t x) { return row + size_t(x) * b; };
        auto writeRun = [&](int32_t start, int32_t end) {
            out.push_back(uint8_t(0x80 + (end - start - 1)));
            out.insert(out.end(), pixel(start), pixel(start) + b);
        };
        auto writeRaw = [&](int32_t start, int32_t end) {
            if (end <= start) return;
            out.push_back(uint8_t(end - start - 1));
            out.insert(out.end(), pixel(start), pixel(end));
        };
        int32_t start = 0;
        Packet kind = Packet::Undecided;
        for (int32_t x = 1; x < width; ++x) {
            const bool same = std::memcmp(pixel(x), pixel(x - 1), b) == 0;
            if (same && kind == Packet::Raw) {
                writeRaw(start, x - 1);
                start = x - 1;
                kind = Packet::Run;
                continue;
            }
            if (!same && kind == Packet::Run) {
                writeRun(start, x);
                start = x;
                kind = Packet::Raw;
                continue;
            }
            if (kind == Packet::Undecided) kind = same ? Packet::Run : Packet::Raw;
            // Once a packet reaches 128 pixels it is flushed, and the pixel at x starts the next
            // one.
            if (x - start == kMaxPacket) {
                if (kind == Packet::Run) writeRun(start, x);
                else writeRaw(start, x);
                start = x;
                kind = x == width - 1 ? Packet::Raw : Packet::Undecided;
            }
        }
        if (kind == Packet::Run) writeRun(start, width);
        else writeRaw(start, width);
    }
    return out;
}

bool SaveTGA(const std::string& Filename, ByteArray& outStream, const cDib32* cHost, bool AllowPreMultipliedPixels,
             bool Compress, bool ReduceBitDepth) {
    // Sides above 65535 are refused because the header stores them in 16 bits.
    if (!cHost || !cHost->Handle()) return false;
    // The header holds both sides in 16 bits.
    if (cHost->Width() > kLargestSide || cHost->Height() > kLargestSide) return false;
    try {
        std::optional<std::vector<uint8_t>> file = BuildTGA(*cHost, AllowPreMultipliedPixels, Compress, ReduceBitDepth);
        // False when a partial pixel's colour exceeds its alpha, or when delivery fails;
        // exceptions such as allocation failure also end as false.
        return file && DeliverWriterOutput(Filename, outStream, std::move(*file));
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace cTGAparser
