// Decoding pictures into images with Qt's readers, limited to the formats
// GDI+ itself reads.
#include "platform/gdiplus/gdiplus.h"

#include "platform/gdiplus/gdiplus_image.h"
#include "platform/gdiplus/gdiplus_png_decode.h"
#include "platform/decoders/gif_decoder.h"
#include "platform/kernel/kernel.h"
#include "platform/little_endian.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <cstdlib>
#include <span>
#include <vector>

namespace platform {
namespace {

bool IsGdiplusFormat(const QByteArray& format) {
    static const char* const formats[] = {"bmp", "gif", "jpeg", "jpg", "png", "tif", "tiff", "ico"};
    for (const char* known : formats)
        if (format == known) return true;
    return false;
}

// Qt's BMP reader draws a picture even when the file holds too few pixels
// for the size its header states, down to none at all, and first makes an
// image of that size, however large. Such files are refused here, as the
// picture loader refuses them: uncompressed rows must all be there (the last
// row may lack its padding), and compressed data must at least begin inside
// the file.
bool BmpPixelsInside(QIODevice& device) {
    const QByteArray header = device.peek(34);
    if (header.size() < 14 || !header.startsWith("BM")) return true;
    const auto* bytes = reinterpret_cast<const uint8_t*>(header.constData());
    const auto u16 = [bytes](int i) { return uint32_t(LoadLE16(bytes + i)); };
    const auto u32 = [bytes](int i) { return LoadLE32(bytes + i); };
    const int64_t fileSize = device.size();
    const uint32_t pixelOffset = u32(10);
    if (pixelOffset >= uint64_t(fileSize) || header.size() < 26) return false;

    const bool coreHeader = u32(14) == 12; // the 12-byte header of the oldest files
    if (!coreHeader && header.size() < 34) return false;
    const int64_t width = coreHeader ? u16(18) : int32_t(u32(18));
    const int64_t rows = coreHeader ? u16(20) : std::abs(int64_t(int32_t(u32(22))));
    const int64_t bitsPerPixel = coreHeader ? u16(24) : u16(28);
    const uint32_t compression = coreHeader ? 0 : u32(30);
    if (compression != 0 && compression != 3) return true;
    if (width <= 0 || rows <= 0 || bitsPerPixel <= 0) return false;
    const int64_t rowBytes = (bitsPerPixel * width + 31) / 32 * 4;
    const int64_t lastRowBytes = (bitsPerPixel * width + 7) / 8;
    const int64_t available = fileSize - int64_t(pixelOffset);
    return rowBytes <= available / rows && rowBytes * (rows - 1) + lastRowBytes <= available;
}

// Takes a decoded picture as a GDI+ image in premultiplied 32-bit pixels.
GpStatus Adopt(QImage picture, GpImage** result) {
    if (picture.isNull()) return UnknownImageFormat;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return OutOfMemory;

    auto* image = new GpImage;
    image->width = picture.width();
    image->height = picture.height();
    image->stride = int32_t(picture.bytesPerLine());
    image->decoded = std::move(picture);
    image->scan0 = image->decoded.bits();
    *result = image;
    return Ok;
}

GpStatus Decode(QIODevice& device, GpImage** result) {
    // Pictures of 100 megapixels and more are ordinary input here. The limit
    // is the largest picture the image object can hold (2 GiB of pixels), so
    // a few bytes claiming a vast canvas cannot make the reader fill gigabytes.
    static const bool limited = (QImageReader::setAllocationLimit(2048), true);
    (void)limited;

    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!reader.canRead() || !IsGdiplusFormat(reader.format().toLower()) || !BmpPixelsInside(device))
        return UnknownImageFormat;
    const QByteArray format = reader.format().toLower();
    if (format == "gif" || format == "png") {
        // Both are checked against their data before anything their header
        // states is allocated.
        if (!device.seek(0)) return UnknownImageFormat;
        const QByteArray bytes = device.readAll();
        if (format == "png") return Adopt(DecodePng(bytes), result);
        const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        if (!GifFirstImageFitsItsData(data) || !device.seek(0)) return UnknownImageFormat;
    }
    return Adopt(reader.read(), result);
}

} // namespace

GpStatus GdipLoadImageFromFile(const char16_t* filename, GpImage** image) {
    if (!filename || !image) return InvalidParameter;
    *image = nullptr;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    QFile file(QString::fromStdString(Utf16ToUtf8(filename)));
    if (!file.open(QIODevice::ReadOnly)) return FileNotFound;
    return Decode(file, image);
}

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    if (!stream || !image) return InvalidParameter;
    *image = nullptr;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    const HGLOBAL block = stream->Block();
    const auto* memory = static_cast<const char*>(GlobalLock(block));
    if (!memory) return InvalidParameter;
    // The reader works on the stream's own memory, which stays locked meanwhile.
    const QByteArray bytes = QByteArray::fromRawData(memory, qsizetype(GlobalSize(block)));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const GpStatus status = Decode(buffer, image);
    GlobalUnlock(block);
    return status;
}

} // namespace platform
