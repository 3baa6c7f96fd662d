#include "platform/decoders/jpeg_decoder.h"

#include "platform/big_endian.h"
#include "platform/gdi/decoded_image.h"
#include "platform/gdi/gdi.h"
#include "platform/image_limits.h"
#include "platform/little_endian.h"

#include <turbojpeg.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
namespace {

struct DecompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, DecompressorDeleter>;

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3, kLongType = 4, kSignedLongType = 9;

// The orientation entry of a TIFF structure (the EXIF block after its
// "Exif\0\0" mark): the first directory's tag 0x0112, one integer, which
// writers store as a SHORT, a LONG or a signed LONG.
int OrientationInTiff(std::span<const uint8_t> tiff) {
    if (tiff.size() < 8) return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto read16 = [&](size_t at) -> std::optional<uint16_t> {
        return little ? ReadLE16(tiff, at) : ReadBE16(tiff, at);
    };
    auto read32 = [&](size_t at) -> std::optional<uint32_t> {
        return little ? ReadLE32(tiff, at) : ReadBE32(tiff, at);
    };
    const auto directory = read32(4);
    const auto count = directory ? read16(*directory) : std::nullopt;
    if (!count) return 1;
    for (size_t i = 0; i < *count; ++i) {
        const size_t entry = size_t(*directory) + 2 + i * 12;
        const auto tag = read16(entry);
        if (!tag) return 1;
        if (*tag != kOrientationTag) continue;
        const auto type = read16(entry + 2);
        const auto values = read32(entry + 4);
        if (!type || values != 1u) return 1;
        const auto whole = read32(entry + 8);
        if (!whole) return 1;
        int64_t value = 0;
        if (*type == kShortType) value = read16(entry + 8).value_or(0);
        if (*type == kLongType) value = *whole;
        if (*type == kSignedLongType) value = int32_t(*whole);
        if (value < 1 || value > 8) return 1;
        return int(value);
    }
    return 1;
}

// Where the stored pixel for shown pixel (x, y) lies, both counted from the
// top left; `width` and `height` are the stored picture's.
struct StoredPlace {
    int x, y;
};
StoredPlace StoredPixelFor(int orientation, int x, int y, int width, int height) {
    switch (orientation) {
    case 2: return {width - 1 - x, y};
    case 3: return {width - 1 - x, height - 1 - y};
    case 4: return {x, height - 1 - y};
    case 5: return {y, x};
    case 6: return {y, height - 1 - x};
    case 7: return {width - 1 - y, height - 1 - x};
    case 8: return {width - 1 - y, x};
    default: return {x, y};
    }
}

// Writes `source` (width x height) into `target` as the tag shows it, both with their rows in `rows` order.
void Orient(const uint8_t* source, int width, int height, int orientation, uint8_t* target, JpegRowOrder rows) {
    const bool bottomUp = rows == JpegRowOrder::BottomUp;
    const bool turned = orientation >= 5;
    const int shownWidth = turned ? height : width;
    const int shownHeight = turned ? width : height;
    auto* shown = reinterpret_cast<uint32_t*>(target);
    const auto* pixels = reinterpret_cast<const uint32_t*>(source);
    // Where a shown pixel is stored is affine in x and y, so three places
    // give the step of each.
    auto storedIndex = [&](int x, int y) {
        const StoredPlace at = StoredPixelFor(orientation, x, y, width, height);
        return int64_t(bottomUp ? height - 1 - at.y : at.y) * width + at.x;
    };
    const int64_t origin = storedIndex(0, 0);
    const int64_t stepX = storedIndex(1, 0) - origin, stepY = storedIndex(0, 1) - origin;
    // Square tiles at a time: a turned picture's shown rows are stored
    // columns, and a tile's worth of them stays in the cache.
    constexpr int kTile = 64;
    for (int tileY = 0; tileY < shownHeight; tileY += kTile) {
        const int endY = std::min(tileY + kTile, shownHeight);
        for (int tileX = 0; tileX < shownWidth; tileX += kTile) {
            const int endX = std::min(tileX + kTile, shownWidth);
            for (int y = tileY; y < endY; ++y) {
                uint32_t* row = shown + size_t(bottomUp ? shownHeight - 1 - y : y) * size_t(shownWidth);
                const uint32_t* from = pixels + (origin + int64_t(y) * stepY);
                for (int x = tileX; x < endX; ++x) row[x] = from[int64_t(x) * stepX];
            }
        }
    }
}

// Decodes the whole picture into `bits` (width x height, 4 bytes a pixel,
// rows in `rows` order), every fourth byte 255. False on a fatal error.
bool DecodeStored(void* decompressor, std::span<const uint8_t> bytes, int width, int height, bool cmyk, uint8_t* bits,
                  JpegRowOrder rows) {
    // A damaged stream that still decodes (a warning, such as data ending
    // early) gives the rows it holds, as viewers show them.
    const int flags = rows == JpegRowOrder::BottomUp ? TJFLAG_BOTTOMUP : 0;
    const bool warned = tjDecompress2(decompressor, bytes.data(), static_cast<unsigned long>(bytes.size()), bits, width,
                                      width * 4, height, cmyk ? TJPF_CMYK : TJPF_BGRX, flags) != 0;
    if (warned && tjGetErrorCode(decompressor) == TJERR_FATAL) return false;
    const size_t byteCount = size_t(width) * size_t(height) * 4;
    if (cmyk) {
        for (size_t i = 0; i < byteCount; i += 4) {
            uint8_t* pixel = bits + i;
            const uint8_t c = pixel[0], m = pixel[1], y = pixel[2], k = pixel[3];
            pixel[0] = CmykChannelToRgb(y, k);
            pixel[1] = CmykChannelToRgb(m, k);
            pixel[2] = CmykChannelToRgb(c, k);
            pixel[3] = 255;
        }
    } else if (warned) {
        // The decoder sets the fourth byte of the rows it writes; after a
        // warning no row is left to chance.
        for (size_t i = 3; i < byteCount; i += 4) bits[i] = 255;
    }
    return true;
}

} // namespace

int JpegOrientation(std::span<const uint8_t> bytes) {
    // Walk the marker segments before the first scan, looking for EXIF.
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        const auto length = ReadBE16(bytes, at + 2);
        if (!length || *length < 2 || at + 2 + *length > bytes.size()) break;
        const auto segment = bytes.subspan(at + 4, *length - 2u);
        static constexpr uint8_t kExifMark[] = {'E', 'x', 'i', 'f', 0, 0};
        if (marker == 0xE1 && segment.size() > sizeof kExifMark &&
            std::equal(std::begin(kExifMark), std::end(kExifMark), segment.begin()))
            return OrientationInTiff(segment.subspan(sizeof kExifMark));
        at += 2 + *length;
    }
    return 1;
}

uint8_t CmykChannelToRgb(uint8_t storedInk, uint8_t storedBlack) {
    return uint8_t((unsigned(storedInk) * storedBlack + 127) / 255);
}

bool DecodeJpegInto(std::span<const uint8_t> bytes, const JpegPixelTarget& target, JpegRowOrder rows) {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return false;
    Decompressor decompressor(tjInitDecompress());
    if (!decompressor) return false;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decompressor.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colourspace) != 0 ||
        !PictureDataCanFill(uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0)), bytes.size(),
                            kJpegMostPixelsPerByte) ||
        !DibRowBytes(32, width, height))
        return false;
    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;

    const int orientation = JpegOrientation(bytes);
    if (orientation == 1) {
        // Straight into the caller's memory: no copy of the whole picture.
        uint8_t* bits = target(width, height);
        return bits && DecodeStored(decompressor.get(), bytes, width, height, cmyk, bits, rows);
    }
    // Zeroed, as a new section is, for the rows a damaged stream may lack.
    std::vector<uint8_t> stored(size_t(width) * size_t(height) * 4);
    if (!DecodeStored(decompressor.get(), bytes, width, height, cmyk, stored.data(), rows)) return false;
    const bool turned = orientation >= 5;
    uint8_t* bits = target(turned ? height : width, turned ? width : height);
    if (!bits) return false;
    Orient(stored.data(), width, height, orientation, bits, rows);
    return true;
}

HBITMAP DecodeJpeg(std::span<const uint8_t> bytes) {
    HBITMAP bitmap = nullptr;
    const bool decoded = DecodeJpegInto(bytes, [&bitmap](int width, int height) -> uint8_t* {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biBitCount = 32;
        void* memory = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        return static_cast<uint8_t*>(memory);
    });
    if (!decoded && bitmap) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

} // namespace platform
