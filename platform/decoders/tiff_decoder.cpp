#include "platform/decoders/tiff_decoder.h"

#include "platform/decoders/jpeg_decoder.h"
#include "platform/image_limits.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
namespace {

// libtiff reads the file from memory through these.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    uint64_t position = 0;
};

tmsize_t ReadMemory(thandle_t handle, void* out, tmsize_t wanted) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (wanted <= 0 || file->position >= file->bytes.size()) return 0;
    const uint64_t count = std::min<uint64_t>(uint64_t(wanted), file->bytes.size() - file->position);
    std::memcpy(out, file->bytes.data() + file->position, size_t(count));
    file->position += count;
    return tmsize_t(count);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    const uint64_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
    file->position = base + offset; // past the end reads nothing
    return file->position;
}

int CloseNothing(thandle_t) { return 0; }
toff_t MemorySize(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

// A damaged file is refused through the return values; libtiff's messages go nowhere.
int Silently(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFreer {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

TiffFile OpenTiff(MemoryFile& file) {
    std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Silently, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Silently, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(MaxImageBytes()));
    // "m": no memory mapping (the bytes are in memory already).
    return TiffFile(TIFFClientOpenExt("memory", "rm", &file, ReadMemory, WriteNothing, SeekMemory, CloseNothing,
                                      MemorySize, MapNothing, UnmapNothing, options.get()));
}

// How many decoded bytes one stored byte can stand for at most, by compression.
uint64_t MostDecodedBytesPerByte(uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return kPackBitsMostPerByte;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return kDeflateMostPerByte;
    // A JPEG block's bit stands for 64 samples of a byte; colour subsampled
    // to a quarter makes 6 blocks of 256 pixels, 3 bytes each.
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return kJpegMostPixelsPerByte * 2;
    // A fax row that repeats the one above takes one bit, whatever its width:
    // rows of up to 4096 pixels (512 bytes), 8 a byte, so that a blank page
    // 4096 pixels wide still loads.
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 512 * 8;
    // LZW, and the other dictionary coders at LZW's ratio, the largest of the
    // ones above.
    default: return kLzwMostPerByte;
    }
}

// What the first directory says about its pixels.
struct Layout {
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
    uint16_t colourSamples = 0; // 1 grey or palette, 3 RGB, 4 CMYK
    uint16_t alphaStored = 0;   // EXTRASAMPLE_ASSOCALPHA, EXTRASAMPLE_UNASSALPHA, or 0 for none
    bool tiled = false;
    uint32_t bandWidth = 0, bandHeight = 0; // a tile's size, or the image width and rows a strip
};

template <typename T>
T Field(TIFF* tiff, ttag_t tag, T fallback) {
    T value = fallback;
    return TIFFGetFieldDefaulted(tiff, tag, &value) == 1 ? value : fallback;
}

std::optional<Layout> ReadLayout(TIFF* tiff) {
    Layout layout;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height) != 1 ||
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric) != 1)
        return std::nullopt;
    layout.bits = Field<uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    layout.samples = Field<uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    layout.planar = Field<uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    layout.compression = Field<uint16_t>(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    layout.tiled = TIFFIsTiled(tiff) != 0;
    if (layout.tiled) {
        layout.bandWidth = Field<uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0);
        layout.bandHeight = Field<uint32_t>(tiff, TIFFTAG_TILELENGTH, 0);
    } else {
        layout.bandWidth = layout.width;
        layout.bandHeight = std::min(Field<uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP, UINT32_MAX), layout.height);
    }
    if (layout.width == 0 || layout.height == 0 || layout.bits == 0 || layout.samples == 0 || layout.bandWidth == 0 ||
        layout.bandHeight == 0)
        return std::nullopt;
    return layout;
}

// True when the file's data could fill every band it states (tiles may
// reach past the picture, and are decoded whole).
bool DataCanFillBands(const Layout& layout, uint64_t fileBytes) {
    const uint64_t across = (uint64_t(layout.width) + layout.bandWidth - 1) / layout.bandWidth;
    const uint64_t down = (uint64_t(layout.height) + layout.bandHeight - 1) / layout.bandHeight;
    const uint64_t width = layout.tiled ? across * layout.bandWidth : layout.width;
    const uint64_t height = layout.tiled ? down * layout.bandHeight : layout.height;
    const uint64_t mostPerByte = MostDecodedBytesPerByte(layout.compression);
    // First as pixels of one bit each, which bounds the picture's sides
    // before they are multiplied by its depth.
    if (layout.bits > 64 || layout.samples > 255 || !PictureDataCanFill(width, height, fileBytes, mostPerByte * 8))
        return false;
    const uint64_t bitsPerPixel = uint64_t(layout.bits) * layout.samples;
    return DataCanFill((width * height * bitsPerPixel + 7) / 8, fileBytes, mostPerByte);
}

// The colour layouts read here, sample by sample; the rest goes to libtiff's
// own conversion.
bool ReadsSamples(TIFF* tiff, Layout& layout) {
    switch (layout.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE: layout.colourSamples = 1; break;
    case PHOTOMETRIC_RGB: layout.colourSamples = 3; break;
    case PHOTOMETRIC_SEPARATED:
        if (Field<uint16_t>(tiff, TIFFTAG_INKSET, INKSET_CMYK) != INKSET_CMYK) return false;
        layout.colourSamples = 4;
        break;
    default: return false;
    }
    if (layout.bits > 16 || layout.samples < layout.colourSamples ||
        Field<uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) != SAMPLEFORMAT_UINT)
        return false;
    uint16_t extraCount = 0;
    uint16_t* extras = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extras) == 1 && extraCount > 0 &&
        layout.samples > layout.colourSamples &&
        (extras[0] == EXTRASAMPLE_ASSOCALPHA || extras[0] == EXTRASAMPLE_UNASSALPHA))
        layout.alphaStored = extras[0];
    return true;
}

// The sample at `index` of a row packed at `bits` bits a sample: 16-bit
// samples come in the machine's order, narrower ones first bit first.
uint32_t SampleAt(const uint8_t* row, uint64_t index, uint16_t bits) {
    if (bits == 8) return row[index];
    if (bits == 16) {
        uint16_t value = 0;
        std::memcpy(&value, row + index * 2, 2);
        return value;
    }
    uint64_t bitPos = index * bits;
    uint32_t value = 0;
    for (uint16_t i = 0; i < bits; ++i, ++bitPos) value = value << 1 | ((row[bitPos / 8] >> (7 - bitPos % 8)) & 1u);
    return value;
}

uint8_t To8Bits(uint32_t value, uint16_t bits) {
    if (bits == 8) return uint8_t(value);
    const uint32_t most = (1u << bits) - 1;
    return uint8_t((value * 255 + most / 2) / most);
}

// The palette as 8-bit colours; old writers stored 8-bit values in the
// 16-bit table, which shows as a table without a value above 255.
std::optional<std::vector<QRgb>> ReadPalette(TIFF* tiff, uint16_t bits) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1) return std::nullopt;
    const size_t entries = size_t(1) << bits;
    bool eightBit = true;
    for (size_t i = 0; i < entries; ++i) eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
    const int shift = eightBit ? 0 : 8;
    std::vector<QRgb> palette(entries);
    for (size_t i = 0; i < entries; ++i) palette[i] = qRgb(red[i] >> shift, green[i] >> shift, blue[i] >> shift);
    return palette;
}

// The decoded bytes of one band of rows: a plane's rows one after another,
// `rowBytes` each, for every plane.
class BandReader {
public:
    BandReader(TIFF* tiff, const Layout& layout)
        : tiff_(tiff), layout_(layout), planes_(layout.planar == PLANARCONFIG_SEPARATE ? layout.samples : 1),
          samplesInPlane_(planes_ == 1 ? layout.samples : 1),
          rowBytes_((uint64_t(layout.width) * samplesInPlane_ * layout.bits + 7) / 8),
          bandRowBytes_((uint64_t(layout.bandWidth) * samplesInPlane_ * layout.bits + 7) / 8) {}

    // Reads the band that starts at row `top`; false on damaged data.
    bool Read(uint32_t top) {
        const uint32_t rows = std::min(layout_.bandHeight, layout_.height - top);
        rows_ = rows;
        band_.assign(size_t(rowBytes_ * rows * planes_), 0);
        if (!layout_.tiled) {
            for (uint16_t plane = 0; plane < planes_; ++plane) {
                const uint32_t strip = TIFFComputeStrip(tiff_, top, plane);
                if (TIFFReadEncodedStrip(tiff_, strip, PlaneRow(plane, 0), tmsize_t(rowBytes_ * rows)) < 0)
                    return false;
            }
            return true;
        }
        tile_.resize(size_t(TIFFTileSize64(tiff_)));
        for (uint16_t plane = 0; plane < planes_; ++plane)
            for (uint32_t left = 0; left < layout_.width; left += layout_.bandWidth) {
                const uint32_t tile = TIFFComputeTile(tiff_, left, top, 0, plane);
                if (TIFFReadEncodedTile(tiff_, tile, tile_.data(), tmsize_t(tile_.size())) < 0) return false;
                // Tile widths are multiples of 16, so every tile starts on a byte.
                const uint64_t offset = uint64_t(left) * samplesInPlane_ * layout_.bits / 8;
                const uint64_t count = std::min(bandRowBytes_, rowBytes_ - offset);
                for (uint32_t row = 0; row < rows; ++row)
                    std::memcpy(PlaneRow(plane, row) + offset, tile_.data() + row * bandRowBytes_, size_t(count));
            }
        return true;
    }

    uint8_t* PlaneRow(uint16_t plane, uint32_t row) {
        return band_.data() + (uint64_t(plane) * rows_ + row) * rowBytes_;
    }

    // Sample `sample` of pixel `x` in the band's row `row`.
    uint32_t Sample(uint32_t row, uint32_t x, uint16_t sample) {
        if (planes_ == 1) return SampleAt(PlaneRow(0, row), uint64_t(x) * layout_.samples + sample, layout_.bits);
        return SampleAt(PlaneRow(sample, row), x, layout_.bits);
    }

    // Whether every band fits in the memory one image may take.
    bool BandFits() const {
        const uint64_t tileBytes = layout_.tiled ? uint64_t(TIFFTileSize64(tiff_)) : 0;
        return tileBytes <= uint64_t(MaxImageBytes()) &&
               rowBytes_ * layout_.bandHeight <= uint64_t(MaxImageBytes()) / planes_;
    }

private:
    TIFF* tiff_;
    const Layout& layout_;
    uint16_t planes_, samplesInPlane_;
    uint64_t rowBytes_, bandRowBytes_;
    uint32_t rows_ = 0; // of the band read last
    std::vector<uint8_t> band_, tile_;
};

QRgb PixelAt(BandReader& band, const Layout& layout, const std::vector<QRgb>& palette, uint32_t row, uint32_t x) {
    const uint16_t bits = layout.bits;
    const auto channel = [&](uint16_t sample) { return To8Bits(band.Sample(row, x, sample), bits); };
    const int alpha = layout.alphaStored ? channel(layout.colourSamples) : 255;
    switch (layout.photometric) {
    case PHOTOMETRIC_MINISWHITE: {
        const int grey = 255 - channel(0);
        return qRgba(grey, grey, grey, alpha);
    }
    case PHOTOMETRIC_MINISBLACK: {
        const int grey = channel(0);
        return qRgba(grey, grey, grey, alpha);
    }
    case PHOTOMETRIC_PALETTE: {
        const QRgb colour = palette[band.Sample(row, x, 0)];
        return qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha);
    }
    case PHOTOMETRIC_RGB: return qRgba(channel(0), channel(1), channel(2), alpha);
    default: { // CMYK, 0 for no ink
        const uint8_t black = uint8_t(255 - channel(3));
        return qRgba(CmykChannelToRgb(uint8_t(255 - channel(0)), black),
                     CmykChannelToRgb(uint8_t(255 - channel(1)), black),
                     CmykChannelToRgb(uint8_t(255 - channel(2)), black), alpha);
    }
    }
}

QImage DecodeSamples(TIFF* tiff, const Layout& layout) {
    std::vector<QRgb> palette;
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
        auto table = ReadPalette(tiff, layout.bits);
        if (!table) return {};
        palette = std::move(*table);
    }
    BandReader band(tiff, layout);
    if (!band.BandFits()) return {};
    const QImage::Format format = layout.alphaStored == EXTRASAMPLE_ASSOCALPHA ? QImage::Format_ARGB32_Premultiplied
                                  : layout.alphaStored                         ? QImage::Format_ARGB32
                                                                               : QImage::Format_RGB32;
    QImage image(int(layout.width), int(layout.height), format);
    if (image.isNull()) return {};
    for (uint32_t top = 0; top < layout.height; top += layout.bandHeight) {
        if (!band.Read(top)) return {};
        const uint32_t rows = std::min(layout.bandHeight, layout.height - top);
        for (uint32_t row = 0; row < rows; ++row) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(top + row)));
            for (uint32_t x = 0; x < layout.width; ++x) out[x] = PixelAt(band, layout, palette, row, x);
        }
    }
    return image;
}

// Colour spaces read by libtiff's own conversion (YCbCr, CIE L*a*b*, ...),
// which premultiplies alpha.
QImage DecodeThroughLibtiff(TIFF* tiff, const Layout& layout) {
    char message[1024] = {};
    if (TIFFRGBAImageOK(tiff, message) != 1) return {};
    QImage image(int(layout.width), int(layout.height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    auto* raster = reinterpret_cast<uint32_t*>(image.bits());
    if (TIFFReadRGBAImageOriented(tiff, layout.width, layout.height, raster, ORIENTATION_TOPLEFT, 0) != 1) return {};
    for (uint32_t& pixel : std::span(raster, size_t(layout.width) * layout.height))
        pixel = qRgba(int(TIFFGetR(pixel)), int(TIFFGetG(pixel)), int(TIFFGetB(pixel)), int(TIFFGetA(pixel)));
    return image;
}

} // namespace

bool LooksLikeTiff(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) return false;
    const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0;
    const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0;
    const uint8_t version = little ? bytes[2] : bytes[3];
    return (little || big) && (version == 42 || version == 43);
}

QImage DecodeTiff(std::span<const uint8_t> bytes) {
    if (!LooksLikeTiff(bytes)) return {};
    MemoryFile file{bytes};
    const TiffFile tiff = OpenTiff(file);
    if (!tiff) return {};
    auto layout = ReadLayout(tiff.get());
    if (!layout || uint64_t(layout->width) * 4 > uint64_t(MaxImageBytes()) / layout->height) return {};
    if (!DataCanFillBands(*layout, bytes.size())) return {};
    // JPEG data holding YCbCr comes out of libtiff as RGB when asked to.
    if (layout->compression == COMPRESSION_JPEG && layout->photometric == PHOTOMETRIC_YCBCR &&
        TIFFSetField(tiff.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) == 1)
        layout->photometric = PHOTOMETRIC_RGB;
    if (ReadsSamples(tiff.get(), *layout)) return DecodeSamples(tiff.get(), *layout);
    return DecodeThroughLibtiff(tiff.get(), *layout);
}

} // namespace platform
