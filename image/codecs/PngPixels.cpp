/*
 * Turns inflated PNG data into host pixels. DecodeImage checks the format and buffer sizes, builds
 * one RowConverter, then runs DecodePass over the whole image or over each non-empty interlace
 * pass in turn, each pass's bytes following the previous one's. DecodePass unfilters each row in
 * place against the row above it in the same pass and hands it to the converter. The converter
 * writes premultiplied 32-bit pixels, blue in the low byte and alpha in the high byte, into the
 * host rows.
 */
#include "image/codecs/PngPixels.h"

#include "image/modParsers_Pixels.h"

#include "platform/big_endian.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace PngPixels {
namespace {

constexpr uint8_t kFilterSub = 1;
constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kFilterAverage = 3;
constexpr uint8_t kFilterPaeth = 4;

// Where the rows and columns of one interlace pass lie; the last entry is
// the whole image of a non-interlaced file.
struct Pass {
    int32_t startRow;
    int32_t startColumn;
    int32_t rowStep;
    int32_t columnStep;
};
// Seven interlace passes, given as start row, start column, row step and column step, then the
// whole image.
constexpr std::array<Pass, 8> kPasses = {{
    {0, 0, 8, 8},
    {0, 4, 8, 8},
    {4, 0, 8, 4},
    {0, 2, 4, 4},
    {2, 0, 4, 2},
    {0, 1, 2, 2},
    {1, 0, 2, 1},
    {0, 0, 1, 1},
}};
constexpr size_t kWholeImage = 7;

// Counts the indices start, start + step, and so on below size, which needs start to be below
// step. A width of 13 with start 4 and step 8 gives 13 / 8 = 1, plus 1 because the remainder 5 is
// above 4: columns 4 and 12.
int32_t PassExtent(int32_t size, int32_t start, int32_t step) { return size / step + (size % step > start ? 1 : 0); }

uint32_t PremultipliedPixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    using modParsers::PremultiplyChannel;
    return uint32_t(PremultiplyChannel(blue, alpha)) | uint32_t(PremultiplyChannel(green, alpha)) << 8 |
           uint32_t(PremultiplyChannel(red, alpha)) << 16 | alpha << 24;
}

void StorePixel(uint8_t* hostRow, int32_t x, uint32_t pixel) { std::memcpy(hostRow + size_t(x) * 4, &pixel, 4); }

// Converts unfiltered rows into host pixels for one format.
class RowConverter {
public:
    RowConverter(const PngFormat& format, const PngColours& colours) : format_(format), colours_(colours) {
        // Grey and palette images of up to 8 bits go through a table of finished pixels; other
        // formats are converted sample by sample.
        if (format.bitDepth <= 8 &&
            (format.colourType == PngColourTypes::Grey || format.colourType == PngColourTypes::Palette))
            BuildIndexTable();
    }

    // Row `row` holds `pixels` pixels that land at x = first, first + step, ...
    bool Convert(const uint8_t* row, int32_t pixels, int32_t first, int32_t step, uint8_t* hostRow) const {
        const bool keyed = colours_.hasKey;
        const auto& key = colours_.key;
        if (format_.bitDepth <= 8 && indexed_) return ConvertIndexed(row, pixels, first, step, hostRow);
        if (format_.bitDepth == 8) {
            switch (format_.colourType) {
            case PngColourTypes::Rgb:
                for (int32_t i = 0, x = first; i < pixels; ++i, x += step, row += 3) {
                    // 8-bit samples compare with the low byte of each key value; a keyed pixel
                    // becomes 0, fully transparent.
                    const bool clear =
                        keyed && row[0] == (key[0] & 0xFF) && row[1] == (key[1] & 0xFF) && row[2] == (key[2] & 0xFF);
                    StorePixel(hostRow, x, clear ? 0 : PremultipliedPixel(row[0], row[1], row[2], 255));
                }
                return true;
            case PngColourTypes::GreyAlpha:
                for (int32_t i = 0, x = first; i < pixels; ++i, x += step, row += 2)
                    StorePixel(hostRow, x, PremultipliedPixel(row[0], row[0], row[0], row[1]));
                return true;
            // RGB with alpha. Grey and palette at 8 bits never reach this switch, because they
            // take the table.
            default: // RGB with alpha
                for (int32_t i = 0, x = first; i < pixels; ++i, x += step, row += 4)
                    StorePixel(hostRow, x, PremultipliedPixel(row[0], row[1], row[2], row[3]));
                return true;
            }
        }
        return Convert16(row, pixels, first, step, hostRow);
    }

private:
    static uint16_t Sample16(const uint8_t* at) { return platform::LoadBE16(at); }

    // 16-bit samples: the colour keys compare all 16 bits; the pixels keep
    // the high byte of each sample.
    bool Convert16(const uint8_t* row, int32_t pixels, int32_t first, int32_t step, uint8_t* hostRow) const {
        const bool keyed = colours_.hasKey;
        const auto& key = colours_.key;
        for (int32_t i = 0, x = first; i < pixels; ++i, x += step) {
            uint32_t pixel = 0;
            switch (format_.colourType) {
            case PngColourTypes::Grey:
                // Grey bytes 0x12 0x34 compare with the key as 0x1234 but give the pixel level
                // 0x12.
                pixel = keyed && Sample16(row) == key[0] ? 0 : PremultipliedPixel(row[0], row[0], row[0], 255);
                row += 2;
                break;
            case PngColourTypes::Rgb:
                pixel = keyed && Sample16(row) == key[0] && Sample16(row + 2) == key[1] && Sample16(row + 4) == key[2]
                            ? 0
                            : PremultipliedPixel(row[0], row[2], row[4], 255);
                row += 6;
                break;
            case PngColourTypes::GreyAlpha:
                pixel = PremultipliedPixel(row[0], row[0], row[0], row[2]);
                row += 4;
                break;
            default: // RGB with alpha
                pixel = PremultipliedPixel(row[0], row[2], row[4], row[6]);
                row += 8;
                break;
            }
            StorePixel(hostRow, x, pixel);
        }
        return true;
    }

    bool ConvertIndexed(const uint8_t* row, int32_t pixels, int32_t first, int32_t step, uint8_t* hostRow) const {
        const int depth = format_.bitDepth;
        const unsigned mask = (1u << depth) - 1;
        for (int32_t i = 0, x = first; i < pixels; ++i, x += step) {
            const size_t bit = size_t(i) * size_t(depth);
            // Samples are packed from the high bits of each byte. At depth 2, sample i = 5 starts
            // at bit 10, which is in byte 1, shifted right by 8 - 2 - 2 = 4.
            const unsigned sample = (row[bit / 8] >> (8 - depth - bit % 8)) & mask;
            // An index past the usable entries fails the whole image.
            if (sample >= usableEntries_) return false;
            StorePixel(hostRow, x, table_[sample]);
        }
        return true;
    }

    // Grey levels below 16 bits and palette entries, as finished pixels.
    void BuildIndexTable() {
        indexed_ = true;
        const int depth = format_.bitDepth;
        if (format_.colourType == PngColourTypes::Grey) {
            const unsigned levels = 1u << depth;
            // The key is cut to the sample's bits, so at depth 2 a key of 6 marks level 2.
            const unsigned keyLevel = (colours_.key[0] & 0xFFu) & (levels - 1);
            for (unsigned i = 0; i < levels; ++i) {
                // Spreads the levels over 0 to 255: steps of 255 at depth 1, 85 at depth 2, 17 at
                // depth 4 and 1 at depth 8.
                const uint32_t v = (255 / (levels - 1)) * i;
                table_[i] = colours_.hasKey && i == keyLevel ? 0 : PremultipliedPixel(v, v, v, 255);
            }
            usableEntries_ = levels;
            return;
        }
        const std::vector<uint8_t>& palette = colours_.palette;
        std::vector<uint8_t> fallback;
        const std::vector<uint8_t>* entries = &palette;
        if (palette.empty()) {
            // No PLTE: all black, but a 1-bit image gets white as its second entry.
            fallback.assign(256 * 3, 0);
            if (depth == 1) std::fill_n(fallback.begin() + 3, 3, 255);
            entries = &fallback;
        }
        // Counts whole three-byte entries, at most 256; the fallback gives all 256.
        usableEntries_ = unsigned(std::min<size_t>(entries->size() / 3, 256));
        for (unsigned i = 0; i < usableEntries_; ++i) {
            const uint8_t* rgb = entries->data() + size_t(i) * 3;
            // Opaque when there are no palette alpha values; otherwise an alpha value is read for
            // every usable entry.
            const uint32_t alpha = colours_.paletteAlpha.empty() ? 255 : colours_.paletteAlpha[i];
            table_[i] = PremultipliedPixel(rgb[0], rgb[1], rgb[2], alpha);
        }
    }

    const PngFormat& format_;
    const PngColours& colours_;
    bool indexed_ = false;
    std::array<uint32_t, 256> table_{};
    unsigned usableEntries_ = 0;
};

// Unfilters and converts the rows of one pass lying at `data`.
bool DecodePass(uint8_t* data, const Pass& pass, int32_t passWidth, int32_t passHeight, bool strictFilters,
                const PngFormat& format, const RowConverter& converter, const ByteView& host) {
    // Each stored row is one filter byte followed by rowBytes bytes. The filter step is the bytes
    // of one whole pixel, at least 1.
    const size_t rowBytes = size_t(RowByteCount(passWidth, BitsPerPixel(format)));
    const size_t stride = rowBytes + 1;
    const size_t step = size_t(FilterStep(format));
    // The first row of a pass has no row above, and UnfilterRow treats that as zeros.
    const uint8_t* previous = nullptr;
    for (int32_t k = 0; k < passHeight; ++k) {
        uint8_t* row = data + size_t(k) * stride;
        const uint8_t filter = row[0];
        // Only the interlaced passes reject unknown filter types; the whole-image pass leaves such
        // rows as stored.
        if (filter > kFilterPaeth && strictFilters) return false;
        UnfilterRow(filter, row + 1, previous, rowBytes, step);
        const int32_t y = pass.startRow + k * pass.rowStep;
        // Host rows run bottom-up: with a height of 10, image row 0 lands in host row 9.
        if (!converter.Convert(row + 1, passWidth, pass.startColumn, pass.columnStep, host.row(format.height - 1 - y)))
            return false;
        // The next row is unfiltered against this one in its already unfiltered form.
        previous = row + 1;
    }
    return true;
}

} // namespace

bool IsValidFormat(uint8_t colourType, uint8_t bitDepth) {
    switch (colourType) {
    case PngColourTypes::Grey:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case PngColourTypes::Palette: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case PngColourTypes::Rgb:
    case PngColourTypes::GreyAlpha:
    case PngColourTypes::RgbAlpha: return bitDepth == 8 || bitDepth == 16;
    default: return false;
    }
}

int32_t BitsPerPixel(const PngFormat& format) {
    switch (format.colourType) {
    case PngColourTypes::Rgb: return format.bitDepth * 3;
    case PngColourTypes::GreyAlpha: return format.bitDepth * 2;
    case PngColourTypes::RgbAlpha: return format.bitDepth * 4;
    // Grey and palette have one sample per pixel; for example, RGB with alpha at 16 bits gives 64.
    default: return format.bitDepth;
    }
}

// Pixels smaller than a byte step by 1 byte: grey at 4 bits gives 4 / 8 = 0, raised to 1, while
// RGB at 16 bits gives 6.
int32_t FilterStep(const PngFormat& format) { return std::max(1, BitsPerPixel(format) / 8); }

// Rounds up to whole bytes: 5 pixels of 2 bits are 10 bits, so 2 bytes.
int64_t RowByteCount(int64_t pixels, int32_t bitsPerPixel) { return (pixels * bitsPerPixel + 7) / 8; }

int32_t CalcInflatedSize(const PngFormat& format) {
    const int32_t bits = BitsPerPixel(format);
    // Every pass's row bytes are worked out from its bit count plus 7; a full
    // row whose bit count cannot be held that way makes the image undecodable.
    if (int64_t(format.width) * bits + 7 > INT32_MAX) return 0;
    int64_t total = 0;
    // Interlaced images sum passes 0 to 6; others use only the whole-image entry.
    const size_t firstPass = format.interlace ? 0 : kWholeImage;
    const size_t lastPass = format.interlace ? kWholeImage - 1 : kWholeImage;
    for (size_t p = firstPass; p <= lastPass; ++p) {
        const Pass& pass = kPasses[p];
        const int64_t width = PassExtent(format.width, pass.startColumn, pass.columnStep);
        const int64_t height = PassExtent(format.height, pass.startRow, pass.rowStep);
        // Each row counts its filter byte: a 10 by 10 RGB image at 8 bits takes (30 + 1) x 10 =
        // 310 bytes.
        total += (RowByteCount(width, bits) + 1) * height;
        // 0 also serves as the overflow answer, which DecodeImage rejects.
        if (total > INT32_MAX) return 0;
    }
    return int32_t(total);
}

uint8_t PaethPredictor(uint8_t left, uint8_t up, uint8_t upperLeft) {
    const int p = int(left) + int(up) - int(upperLeft);
    const int pa = std::abs(p - left);
    const int pb = std::abs(p - up);
    const int pc = std::abs(p - upperLeft);
    // Ties go to left, then to up. Left 10, up 20 and upper-left 15 give p = 15 and distances 5, 5
    // and 0, so upper-left is chosen.
    if (pa <= pb && pa <= pc) return left;
    return pb <= pc ? up : upperLeft;
}

void UnfilterRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t rowBytes, size_t step) {
    // The first `lead` bytes have no byte one pixel to their left, which counts as 0.
    const size_t lead = std::min(step, rowBytes);
    switch (filter) {
    case kFilterSub:
        // Bytes before `step` keep their stored value.
        for (size_t i = step; i < rowBytes; ++i) row[i] = uint8_t(row[i] + row[i - step]);
        break;
    case kFilterUp:
        // With no row above, Up adds zeros, so the row stays as stored.
        if (previous)
            for (size_t i = 0; i < rowBytes; ++i) row[i] = uint8_t(row[i] + previous[i]);
        break;
    case kFilterAverage:
        if (!previous) {
            for (size_t i = step; i < rowBytes; ++i) row[i] = uint8_t(row[i] + row[i - step] / 2);
            break;
        }
        for (size_t i = 0; i < lead; ++i) row[i] = uint8_t(row[i] + previous[i] / 2);
        // The sum is taken in int before halving: left 100 and up 51 add 75.
        for (size_t i = step; i < rowBytes; ++i) row[i] = uint8_t(row[i] + (row[i - step] + previous[i]) / 2);
        break;
    case kFilterPaeth:
        if (!previous) { // with no row above, the predictor is the left byte
            for (size_t i = step; i < rowBytes; ++i) row[i] = uint8_t(row[i] + row[i - step]);
            break;
        }
        // With left and upper-left taken as 0, the predictor for the first pixel's bytes comes out
        // as the byte above.
        for (size_t i = 0; i < lead; ++i) row[i] = uint8_t(row[i] + previous[i]);
        for (size_t i = step; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + PaethPredictor(row[i - step], previous[i], previous[i - step]));
        break;
    default: // 0, or an unknown filter left as stored
        break;
    }
}

bool DecodeImage(std::span<uint8_t> inflated, const PngFormat& format, const PngColours& colours,
                 const ByteView& host) {
    // The host needs exactly one row per image row and room for 4 bytes per pixel in each row.
    if (!IsValidFormat(format.colourType, format.bitDepth) || host.rows() != format.height ||
        host.rowLength() < int64_t(format.width) * 4 || CalcInflatedSize(format) == 0 ||
        inflated.size() < size_t(CalcInflatedSize(format)))
        return false;
    const RowConverter converter(format, colours);
    if (!format.interlace)
        return DecodePass(inflated.data(), kPasses[kWholeImage], format.width, format.height, false, format, converter,
                          host);

    const int32_t bits = BitsPerPixel(format);
    size_t offset = 0;
    for (size_t p = 0; p < kWholeImage; ++p) {
        const Pass& pass = kPasses[p];
        const int32_t width = PassExtent(format.width, pass.startColumn, pass.columnStep);
        const int32_t height = PassExtent(format.height, pass.startRow, pass.rowStep);
        if (width == 0 || height == 0) continue; // an empty pass takes no bytes
        if (!DecodePass(inflated.data() + offset, pass, width, height, true, format, converter, host)) return false;
        // The next pass starts right after this one's rows, filter bytes included.
        offset += size_t(RowByteCount(width, bits) + 1) * size_t(height);
    }
    return true;
}

} // namespace PngPixels
