// Decoding pictures into images with Qt's readers, limited to the formats
// GDI+ itself reads.
#include "gdiplus.h"

#include "gdiplus_image.h"
#include "gdiplus_png_decode.h"
#include "kernel.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <vector>

namespace platform {
namespace {

bool IsGdiplusFormat(const QByteArray& format) {
    static const char* const formats[] = {"bmp", "gif", "jpeg", "jpg", "png", "tif", "tiff", "ico"};
    for (const char* known : formats)
        if (format == known) return true;
    return false;
}

// Qt's BMP reader draws a picture even when the header puts the pixel data
// at or past the end of the file; such a file is refused here, as it holds
// no pixels at all.
bool BmpPixelsInside(QIODevice& device) {
    const QByteArray header = device.peek(14);
    if (header.size() < 14 || !header.startsWith("BM")) return true;
    const auto byte = [&header](int i) { return uint32_t(uint8_t(header[i])); };
    const uint32_t pixelOffset = byte(10) | byte(11) << 8 | byte(12) << 16 | byte(13) << 24;
    return pixelOffset < uint64_t(device.size());
}

GpStatus Decode(QIODevice& device, GpImage** result) {
    // Pictures of 100 megapixels and more are ordinary input here; memory
    // permitting, no size is refused.
    static const bool unlimited = (QImageReader::setAllocationLimit(0), true);
    (void)unlimited;

    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!reader.canRead() || !IsGdiplusFormat(reader.format().toLower()) || !BmpPixelsInside(device))
        return UnknownImageFormat;
    const bool png = reader.format().toLower() == "png";
    QImage picture = png && device.seek(0) ? DecodePng(device.readAll()) : reader.read();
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
