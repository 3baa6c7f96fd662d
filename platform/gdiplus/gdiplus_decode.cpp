// Decoding pictures into images with Qt's readers, limited to the formats
// GDI+ itself reads.
#include "platform/gdiplus/gdiplus.h"

#include "platform/gdiplus/gdiplus_bounds.h"
#include "platform/gdiplus/gdiplus_image.h"
#include "platform/gdiplus/gdiplus_png_decode.h"
#include "platform/image_limits.h"
#include "platform/kernel/kernel.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <algorithm>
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

// Takes a decoded picture as a GDI+ image in premultiplied 32-bit pixels.
GpStatus Adopt(QImage picture, GpImage** result) {
    if (picture.isNull()) return UnknownImageFormat;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied) picture.convertTo(QImage::Format_ARGB32_Premultiplied);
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
    // Pictures of 100 megapixels and more are ordinary input here; the limit
    // is the largest picture the image object can hold.
    QImageReader::setAllocationLimit(int(std::max<int64_t>(MaxImageBytes() >> 20, 1)));

    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!reader.canRead()) return UnknownImageFormat;
    const QByteArray format = reader.format().toLower();
    if (!IsGdiplusFormat(format)) return UnknownImageFormat;
    // PNG is decoded by libpng, which checks its data before it allocates;
    // Qt's reader is not even asked for the size its header states.
    const QSize statedSize = format == "png" ? QSize() : reader.size();
    if (!device.seek(0)) return UnknownImageFormat;
    const QByteArray bytes = device.readAll();
    if (format == "png") return Adopt(DecodePng(bytes), result);
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (!PictureFitsItsData(format, statedSize, data) || !device.seek(0)) return UnknownImageFormat;
    // A fresh reader: the first one has read ahead for the size.
    QImageReader decoder(&device, format);
    decoder.setAutoTransform(false);
    return Adopt(decoder.read(), result);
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
