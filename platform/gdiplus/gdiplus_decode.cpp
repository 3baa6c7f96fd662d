// Decoding pictures into images with Qt's readers, limited to the formats
// GDI+ itself reads.
#include "platform/gdiplus/gdiplus_decode.h"

#include "platform/decoders/tiff_decoder.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/gdiplus_bounds.h"
#include "platform/gdiplus/gdiplus_image.h"
#include "platform/gdiplus/gdiplus_png_decode.h"
#include "platform/image_limits.h"
#include "platform/kernel/kernel.h"
#include "platform/png_signature.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

namespace platform {
namespace {

// The formats GDI+ reads that are left to Qt's readers.
bool IsQtReadFormat(const QByteArray& format) {
    static const char* const formats[] = {"bmp", "gif", "jpeg", "jpg", "ico"};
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

// Qt's allocation limit is one for the whole process: decodes through Qt take
// turns, each under the limit its own file sets, and every turn gives the
// limit back as it found it, so no other reader of the process is bound by a
// limit made for a file it never saw.
std::mutex qtReaderTurn;

class AllocationLimitTurn {
public:
    AllocationLimitTurn() : turn_(qtReaderTurn), previous_(QImageReader::allocationLimit()) {}
    ~AllocationLimitTurn() { QImageReader::setAllocationLimit(previous_); }
    AllocationLimitTurn(const AllocationLimitTurn&) = delete;
    AllocationLimitTurn& operator=(const AllocationLimitTurn&) = delete;

private:
    std::lock_guard<std::mutex> turn_;
    int previous_;
};

// The whole megabytes a picture of `pixels` pixels, 4 bytes each, takes,
// within 1 and the image object's own limit. (A file's bytes times its
// format's most pixels a byte stays far below 2^62.)
int AllocationLimitMegabytes(uint64_t pixels) {
    constexpr uint64_t kMegabyte = 1 << 20;
    const uint64_t most = uint64_t(std::max<int64_t>(MaxImageBytes() >> 20, 1));
    return int(std::clamp<uint64_t>((pixels * 4 + kMegabyte - 1) / kMegabyte, 1, most));
}

QImage DecodeWithQt(const QByteArray& bytes) {
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly)) return {};
    const AllocationLimitTurn turn;
    // The file's size bounds what Qt may allocate, whatever size it decides
    // the picture has: more than its bytes could stand for is refused. The
    // format is not known yet, so the first reader allows the least dense.
    QImageReader::setAllocationLimit(AllocationLimitMegabytes(uint64_t(data.size()) * kRawMostPixelsPerByte));
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!reader.canRead()) return {};
    const QByteArray format = reader.format().toLower();
    if (!IsQtReadFormat(format)) return {};
    if (!PictureFitsItsData(format, reader.size(), data) || !device.seek(0)) return {};
    QImageReader::setAllocationLimit(AllocationLimitMegabytes(uint64_t(data.size()) * MostPixelsPerByte(format, data)));
    // A fresh reader: the first one has read ahead for the size.
    QImageReader decoder(&device, format);
    decoder.setAutoTransform(false);
    return decoder.read();
}

GpStatus Decode(const QByteArray& bytes, GpImage** result) { return Adopt(DecodeGdiplusPicture(bytes), result); }

} // namespace

QImage DecodeGdiplusPicture(const QByteArray& bytes) {
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    // PNG and TIFF are decoded by libpng and libtiff, which are bounded before
    // they allocate; Qt's readers never see them.
    if (StartsWithPngSignature(data)) return DecodePng(bytes);
    if (LooksLikeTiff(data)) return DecodeTiff(data);
    return DecodeWithQt(bytes);
}

GpStatus GdipLoadImageFromFile(const char16_t* filename, GpImage** image) {
    if (!filename || !image) return InvalidParameter;
    *image = nullptr;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    QFile file(QString::fromStdString(Utf16ToUtf8(filename)));
    if (!file.open(QIODevice::ReadOnly)) return FileNotFound;
    return Decode(file.readAll(), image);
}

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    if (!stream || !image) return InvalidParameter;
    *image = nullptr;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    const HGLOBAL block = stream->Block();
    const auto* memory = static_cast<const char*>(GlobalLock(block));
    if (!memory) return InvalidParameter;
    // The reader works on the stream's own memory, which stays locked meanwhile.
    const GpStatus status = Decode(QByteArray::fromRawData(memory, qsizetype(GlobalSize(block))), image);
    GlobalUnlock(block);
    return status;
}

} // namespace platform
