/*
 * Decodes device-independent bitmaps into 32-bit DecodedImages. ParseDibHeader reads a core or
 * info header, its bit-field masks and its colour table into a StoredDibFormat, bounded by a table
 * limit. DecodeDibPixels then sends RLE4 and RLE8 data to the run-length decoder and everything
 * else to a row converter that gives each pixel blue, green, red and a fourth byte. DecodeBmpFile
 * joins the two for a whole file, taking both the table limit and the start of the pixels from the
 * file header's pixel offset. Output rows are stored bottom row first, so top-down sources are
 * flipped as they are copied.
 */
#include "platform/decoders/bmp_decoder.h"

#include "platform/image_limits.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <bit>

namespace platform {
namespace {

// Header sizes as the header's first 32-bit field gives them; the core header alone has 16-bit
// width, height and bit count.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV3HeaderSize = 56; // the first with an alpha mask

// Any other size, 64 for one, is refused by ParseDibHeader.
bool IsInfoHeaderSize(uint32_t size) {
    // The info header and its later versions (with masks, colour space, profile).
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Fills format.palette with up to `count` entries of `entrySize` bytes (3 for core headers, 4 for
// info headers) from `pos`, taking blue, green and red and dropping any fourth byte. Entries are
// cut to what fits before both `tableLimit` and the end of `bytes`: 256 four-byte entries wanted
// with 100 bytes left gives 25. It fails only when the table would start past `tableLimit`.
bool ReadPalette(std::span<const uint8_t> bytes, size_t pos, size_t tableLimit, uint32_t count, size_t entrySize,
                 StoredDibFormat& format) {
    if (pos > tableLimit) return false;
    const size_t limit = std::min(tableLimit, bytes.size());
    // When the data ends before `pos`, no entry fits, and the subtraction cannot wrap.
    const size_t available = pos <= limit ? (limit - pos) / entrySize : 0;
    count = uint32_t(std::min<size_t>(count, available));
    format.palette.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = pos + i * entrySize;
        format.palette[i] = RGBQUAD{bytes[at], bytes[at + 1], bytes[at + 2], 0};
    }
    return true;
}

// Core header: 16-bit unsigned width and height at +4 and +6 and the bit count at +10. Rows stay
// bottom-up and uncompressed, since the format's defaults are kept. Depths up to 8 take a full
// 2^bits table of 3-byte entries, because this header has no colour count; 24-bit pixels have no
// table.
std::optional<StoredDibHeader> ParseCoreHeader(std::span<const uint8_t> bytes, size_t pos, size_t tableLimit) {
    const auto width = ReadLE16(bytes, pos + 4);
    const auto height = ReadLE16(bytes, pos + 6);
    const auto bits = ReadLE16(bytes, pos + 10);
    if (!width || !height || !bits || *width == 0 || *height == 0) return std::nullopt;
    if (*bits != 1 && *bits != 4 && *bits != 8 && *bits != 24) return std::nullopt;
    StoredDibHeader header;
    header.format.width = *width;
    header.format.height = *height;
    header.format.bitsPerPixel = *bits;
    const size_t tablePos = pos + kCoreHeaderSize;
    const uint32_t entries = *bits <= 8 ? 1u << *bits : 0;
    if (!ReadPalette(bytes, tablePos, tableLimit, entries, 3, header.format)) return std::nullopt;
    // `end` counts only the entries actually read, so a cut-short table ends earlier.
    header.end = tablePos + header.format.palette.size() * 3;
    return header;
}

// Info header and its later versions: 32-bit signed width and height at +4 and +8, bit count at
// +14, compression at +16 and colours used at +32. A negative height marks rows stored top-down.
std::optional<StoredDibHeader> ParseInfoHeader(std::span<const uint8_t> bytes, size_t pos, uint32_t headerSize,
                                               size_t tableLimit) {
    const auto width = ReadLE32(bytes, pos + 4);
    const auto height = ReadLE32(bytes, pos + 8);
    const auto bits = ReadLE16(bytes, pos + 14);
    const auto compression = ReadLE32(bytes, pos + 16);
    const auto colorsUsed = ReadLE32(bytes, pos + 32);
    if (!width || !height || !bits || !compression || !colorsUsed) return std::nullopt;
    const int32_t signedWidth = int32_t(*width);
    const int32_t signedHeight = int32_t(*height);
    // INT32_MIN is refused because negating it below could not give a positive height; width must
    // be at least 1.
    if (signedWidth < 1 || signedHeight == 0 || signedHeight == INT32_MIN) return std::nullopt;

    StoredDibHeader header;
    StoredDibFormat& format = header.format;
    format.width = signedWidth;
    format.height = signedHeight < 0 ? -signedHeight : signedHeight;
    format.topDown = signedHeight < 0;
    format.bitsPerPixel = *bits;
    format.compression = *compression;
    // The colour table starts right after the header unless the masks case below moves it.
    size_t tablePos = pos + headerSize;

    switch (*compression) {
    case BI_RGB:
        if (*bits != 1 && *bits != 4 && *bits != 8 && *bits != 16 && *bits != 24 && *bits != 32) return std::nullopt;
        // 16-bit uncompressed pixels use fixed 5-5-5 masks. 32-bit uncompressed pixels keep zero
        // masks, because ConvertRow copies them as they are.
        if (*bits == 16) {
            format.redMask = 0x7C00;
            format.greenMask = 0x03E0;
            format.blueMask = 0x001F;
        }
        break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length data is always stored bottom-up.
        if (*bits != (*compression == BI_RLE8 ? 8 : 4) || format.topDown) return std::nullopt;
        break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: {
        if (*bits != 16 && *bits != 32) return std::nullopt;
        // The masks follow a plain info header; later header versions hold them.
        const size_t masksPos = pos + kInfoHeaderSize;
        const auto red = ReadLE32(bytes, masksPos);
        const auto green = ReadLE32(bytes, masksPos + 4);
        const auto blue = ReadLE32(bytes, masksPos + 8);
        if (!red || !green || !blue) return std::nullopt;
        format.redMask = *red;
        format.greenMask = *green;
        format.blueMask = *blue;
        // A fourth mask, for alpha, is part of the longer headers, or follows
        // a plain one with alpha bit fields.
        const bool alphaField = headerSize >= kV3HeaderSize || *compression == BI_ALPHABITFIELDS;
        if (alphaField && *bits == 32) {
            const auto alpha = ReadLE32(bytes, masksPos + 12);
            if (!alpha) return std::nullopt;
            format.alphaMask = *alpha;
        }
        // Only a 40-byte header is followed by separate masks, so the table moves past them: 12
        // bytes for three masks, 16 with the alpha mask.
        if (headerSize == kInfoHeaderSize) tablePos += *compression == BI_ALPHABITFIELDS ? 16 : 12;
        break;
    }
    default: return std::nullopt;
    }

    // A colours-used count of 0 means the full table, and a larger count is held to it: 300 at 8
    // bits gives 256.
    if (*bits <= 8) {
        const uint32_t fullTable = 1u << *bits;
        const uint32_t entries = *colorsUsed == 0 ? fullTable : std::min(*colorsUsed, fullTable);
        if (!ReadPalette(bytes, tablePos, tableLimit, entries, 4, format)) return std::nullopt;
    } else if (tablePos > tableLimit) {
        return std::nullopt;
    }
    header.end = tablePos + format.palette.size() * 4;
    return header;
}

// Scales a bit field of any width to 8 bits: wider fields keep their top
// bits, narrower ones repeat their bits (so a full field gives 255).
class ChannelField {
public:
    // shift_ is the mask's lowest set bit and width_ the span up to its highest, so 0x7C00 gives
    // shift 10 and width 5. A zero mask gives width 0, and Extract then returns 0.
    explicit ChannelField(uint32_t mask)
        : shift_(mask ? std::countr_zero(mask) : 0), width_(mask ? std::bit_width(mask >> shift_) : 0), mask_(mask) {}

    uint8_t Extract(uint32_t pixel) const {
        if (width_ == 0) return 0;
        const uint32_t value = (pixel & mask_) >> shift_;
        if (width_ >= 8) return uint8_t(value >> (width_ - 8));
        uint32_t scaled = 0;
        // Repeats the field until at least 8 bits are built, then drops the extra low bits. For a
        // 5-bit 31 that builds 1023 over 10 bits with an excess of 2, giving 255; a 5-bit 16 gives
        // 528 >> 2 = 132.
        for (int filled = 0; filled < 8; filled += width_) scaled = (scaled << width_) | value;
        const int excess = ((8 + width_ - 1) / width_) * width_ - 8;
        return uint8_t(scaled >> excess);
    }

private:
    int shift_;
    int width_;
    uint32_t mask_;
};

void PutColour(uint8_t* out, const RGBQUAD& colour) {
    out[0] = colour.rgbBlue;
    out[1] = colour.rgbGreen;
    out[2] = colour.rgbRed;
    out[3] = 0;
}

// An index past the colour table, possible when the table was cut short, gives black.
void PutIndex(uint8_t* out, const StoredDibFormat& format, uint32_t index) {
    static const RGBQUAD black{};
    PutColour(out, index < format.palette.size() ? format.palette[index] : black);
}

// Writes one row at 4 bytes a pixel in blue, green, red, fourth-byte order; `in` must hold the
// row's used bytes.
void ConvertRow(const StoredDibFormat& format, const uint8_t* in, uint8_t* out) {
    const int32_t width = format.width;
    switch (format.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        const int bits = format.bitsPerPixel;
        const uint32_t indexMask = (1u << bits) - 1;
        for (int32_t x = 0; x < width; ++x) {
            const int64_t bitPos = int64_t(x) * bits;
            // The leftmost pixel sits in a byte's high bits: at 4 bits, x=0 shifts by 4 and x=1 by
            // 0.
            const int shift = 8 - bits - int(bitPos % 8);
            PutIndex(out + 4 * x, format, (in[bitPos / 8] >> shift) & indexMask);
        }
        break;
    }
    case 16:
    case 32: {
        const ChannelField red(format.redMask), green(format.greenMask), blue(format.blueMask), alpha(format.alphaMask);
        // Uncompressed 32-bit pixels are copied whole, stored fourth byte included, because their
        // masks are zero.
        const bool plain32 = format.bitsPerPixel == 32 && format.compression == BI_RGB;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = out + 4 * x;
            if (plain32) {
                std::copy_n(in + 4 * x, 4, pixel);
                continue;
            }
            const uint32_t value = format.bitsPerPixel == 16 ? uint32_t(LoadLE16(in + 2 * x)) : LoadLE32(in + 4 * x);
            pixel[0] = blue.Extract(value);
            pixel[1] = green.Extract(value);
            pixel[2] = red.Extract(value);
            pixel[3] = alpha.Extract(value);
        }
        break;
    }
    case 24:
        // 24-bit source bytes are already blue, green and red, so they are copied as they are with
        // a zero fourth byte.
        for (int32_t x = 0; x < width; ++x) {
            std::copy_n(in + 3 * x, 3, out + 4 * x);
            out[4 * x + 3] = 0;
        }
        break;
    }
}

// Walks the source rows in stored order and writes each at its bottom-up output row.
std::optional<DecodedImage> DecodeUncompressed(const StoredDibFormat& format, std::span<const uint8_t> pixels) {
    const auto sourceRow = DibRowBytes(format.bitsPerPixel, format.width, format.height);
    if (!sourceRow) return std::nullopt;
    // The last row may lack its padding; everything else must be there. This
    // is settled before the image is made, so a short file cannot make us
    // allocate the picture its header claims.
    const int64_t lastRowUsed = (int64_t(format.bitsPerPixel) * format.width + 7) / 8;
    // For instance at 24 bits, width 10 and height 3 with a 32-byte stride, the last row needs 30
    // bytes, so 94 are required in all.
    if (int64_t(pixels.size()) < *sourceRow * (format.height - 1) + lastRowUsed) return std::nullopt;
    auto image = MakeDecodedImage(format.width, format.height, 32);
    if (!image) return std::nullopt;
    const size_t outRow = size_t(format.width) * 4;
    for (int32_t row = 0; row < format.height; ++row) {
        // Output row 0 is the bottom row, so a top-down source's first row goes to height - 1.
        const int32_t outY = format.topDown ? format.height - 1 - row : row;
        ConvertRow(format, pixels.data() + size_t(*sourceRow) * size_t(row),
                   image->bits.data() + outRow * size_t(outY));
    }
    return image;
}

// Decodes RLE4 or RLE8 data, bottom row first, straight into the image.
// Pixels the stream skips or never reaches show colour 0.
std::optional<DecodedImage> DecodeRle(const StoredDibFormat& format, std::span<const uint8_t> data) {
    // Refuses data too short to cover the picture at the most pixels a run-length byte can stand
    // for, before the image is allocated.
    if (!PictureDataCanFill(uint64_t(format.width), uint64_t(format.height), data.size(),
                            kRunLengthBitmapMostPixelsPerByte))
        return std::nullopt;
    auto image = MakeDecodedImage(format.width, format.height, 32);
    if (!image) return std::nullopt;
    const int64_t width = format.width, height = format.height;
    uint8_t* const bits = image->bits.data();
    for (int64_t i = 0; i < width * height; ++i) PutIndex(bits + 4 * i, format, 0);
    const bool fourBit = format.compression == BI_RLE4;
    int64_t x = 0, y = 0;
    size_t pos = 0;
    // Writes only inside the picture but always advances x, so a run past a row's end is clipped
    // rather than wrapped onto the next row.
    auto put = [&](uint8_t index) {
        if (x < width && y < height) PutIndex(bits + 4 * (y * width + x), format, index);
        ++x;
    };
    // Reads two-byte pairs while a whole pair remains and the cursor is below the top row.
    while (pos + 1 < data.size() && y < height) {
        const uint8_t count = data[pos], value = data[pos + 1];
        pos += 2;
        // Encoded mode gives `count` copies of `value`. For RLE4 the pixels alternate between its
        // high and low nibble, so count 3 with value 0x12 gives 1, 2, 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(fourBit ? uint8_t(i % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // move right and up
            // A delta needs two more bytes, dx then dy, and a truncated one ends decoding. A
            // positive dy moves to later, higher rows.
            if (pos + 1 >= data.size()) break;
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
        } else { // `value` literal indexes, padded to a 16-bit boundary
            // Absolute mode: RLE4 packs two indexes a byte, and the run is padded to an even byte
            // count. Five 4-bit indexes take 3 bytes and advance pos by 4.
            const size_t literalBytes = fourBit ? (value + 1u) / 2 : value;
            // A literal run past the end of the data ends decoding, leaving the rest at index 0.
            if (literalBytes > data.size() - pos) break;
            for (int i = 0; i < value; ++i) {
                const uint8_t byte = data[pos + (fourBit ? i / 2 : i)];
                put(fourBit ? uint8_t(i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
            }
            pos += (literalBytes + 1) & ~size_t(1);
        }
    }
    return image;
}

} // namespace

// Dispatches on the header's first field: 12 is a core header, the info sizes go to
// ParseInfoHeader, and anything else fails.
std::optional<StoredDibHeader> ParseDibHeader(std::span<const uint8_t> bytes, size_t pos, size_t tableLimit) {
    const auto headerSize = ReadLE32(bytes, pos);
    if (!headerSize) return std::nullopt;
    if (*headerSize == kCoreHeaderSize) return ParseCoreHeader(bytes, pos, tableLimit);
    if (IsInfoHeaderSize(*headerSize)) return ParseInfoHeader(bytes, pos, *headerSize, tableLimit);
    return std::nullopt;
}

std::optional<DecodedImage> DecodeDibPixels(const StoredDibFormat& format, std::span<const uint8_t> pixels) {
    if (format.compression == BI_RLE8 || format.compression == BI_RLE4) return DecodeRle(format, pixels);
    return DecodeUncompressed(format, pixels);
}

// File header: 14 bytes beginning with "BM", with the pixel data's offset at +10. That offset is
// both the colour table's limit and the start of the pixels, and the parsed header must end by it.
std::optional<DecodedImage> DecodeBmpFile(std::span<const uint8_t> file) {
    constexpr size_t kFileHeaderSize = 14;
    if (file.size() < kFileHeaderSize || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const auto pixelOffset = ReadLE32(file, 10);
    if (!pixelOffset || *pixelOffset > file.size()) return std::nullopt;
    const auto header = ParseDibHeader(file, kFileHeaderSize, *pixelOffset);
    if (!header || header->end > *pixelOffset) return std::nullopt;
    // Pixels run from the offset to the end of the file; the decoders check that they are enough.
    return DecodeDibPixels(header->format, file.subspan(*pixelOffset));
}

} // namespace platform
