/*
 * PNG decoding with libpng straight from memory. DecodePng first walks the chunk headers with
 * PngChunksBeforeImageDataFit. It then has libpng read through ReadFromMemory, a callback over a
 * MemoryReader, while ReadRows sets the conversions and fills a QImage that DecodePng holds. That
 * image is converted to premultiplied pixels at the end.
 */
#include "platform/gdiplus/gdiplus_png_decode.h"

#include "platform/big_endian.h"
#include "platform/image_limits.h"
#include "platform/png_signature.h"

#include <png.h>

#include <cstring>
#include <span>
#include <vector>

namespace platform {
namespace {

struct MemoryReader {
    const QByteArray* bytes;
    qsizetype position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // A request longer than what is left jumps out through png_error to ReadRows, copying nothing.
    if (qsizetype(count) > reader->bytes->size() - reader->position) png_error(png, "PNG data ends early");
    std::memcpy(out, reader->bytes->constData() + reader->position, count);
    reader->position += qsizetype(count);
}

// libpng reports errors by jumping back here, so this function holds no
// object with a destructor: the image and rows belong to the caller.
bool ReadRows(png_structp png, png_infop info, qsizetype dataBytes, QImage& image, std::vector<png_bytep>& rows) {
    // Any libpng error after this point, ReadFromMemory's included, returns false here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    // Data that cannot hold the pixels its header states is refused before
    // their memory is taken.
    const uint64_t pixels = uint64_t(png_get_image_width(png, info)) * png_get_image_height(png, info);
    // These are the bytes the header's pixels take, counted before any expansion.
    const uint64_t pixelBytes = pixels * png_get_bit_depth(png, info) * png_get_channels(png, info) / 8;
    // For example, 10000 x 10000 8-bit RGB is 300,000,000 bytes and needs at least 290,698 bytes
    // of data. Pixels are also capped at a quarter of MaxImageBytes, since the output takes 4
    // bytes each.
    if (!DataCanFill(pixelBytes, uint64_t(dataBytes), kDeflateMostPerByte) || pixels > uint64_t(MaxImageBytes()) / 4)
        return false;
    // The conversions expand palettes and low depths to 8 bits, scale 16 bits down, turn gray into
    // RGB, order the bytes blue, green, red, and add opaque alpha where there is none.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Each output row must be exactly 4 bytes a pixel, or the picture is refused, so libpng never
    // writes past a scanline.
    if (png_get_rowbytes(png, info) != png_size_t(width) * 4) return false;
    image = QImage(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull()) return false;
    rows.resize(height);
    // The rows point into the image's own memory, and libpng fills it directly.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.scanLine(int(y));
    png_read_image(png, rows.data());
    return true;
}

} // namespace

bool PngChunksBeforeImageDataFit(std::span<const uint8_t> data) {
    constexpr uint64_t kLengthTypeAndCrc = 12;
    for (size_t pos = kPngSignature.size(); data.size() - pos >= 8;) {
        // Image data is read piece by piece; libpng reports data cut short itself.
        if (std::memcmp(data.data() + pos + 4, "IDAT", 4) == 0) return true;
        // A chunk is a big-endian length, a type, the data and a CRC. The sum is 64-bit, so a
        // length near 4 GB cannot wrap.
        const uint64_t chunkBytes = kLengthTypeAndCrc + LoadBE32(data.data() + pos);
        if (chunkBytes > data.size() - pos) return false;
        pos += size_t(chunkBytes);
    }
    // Data that ends without image data passes here and is left to libpng to judge.
    return true;
}

QImage DecodePng(const QByteArray& bytes) {
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (!PngChunksBeforeImageDataFit(data)) return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&bytes};
    QImage image;
    std::vector<png_bytep> rows;
    bool ok = false;
    if (info) {
        png_set_read_fn(png, &reader, ReadFromMemory);
        ok = ReadRows(png, info, bytes.size(), image, rows);
    }
    // Both structures are destroyed even after a failed read.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) return {};
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace platform
