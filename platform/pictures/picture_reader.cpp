#include "platform/pictures/picture_reader.h"

#include "platform/decoders/jpeg_decoder.h"
#include "platform/gdi/decoded_image.h"
#include "platform/gdiplus/gdiplus_decode.h"
#include "platform/image_limits.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <span>

namespace platform {
namespace {

// The whole file, or nothing when it cannot be read or could not be a
// picture within the limit (its bytes alone would exceed it).
QByteArray ReadFileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0 || file.size() > MaxImageBytes()) return {};
    return file.readAll();
}

std::span<const uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

bool IsJpeg(std::span<const uint8_t> bytes) { return bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8; }

// Every other format, through the GDI+ stand-in's decoders; a picture larger
// than the image object may hold is refused.
QImage DecodeOther(const QByteArray& bytes) {
    QImage picture = DecodeGdiplusPicture(bytes);
    if (picture.isNull() || !DibRowBytes(32, picture.width(), picture.height())) return {};
    return picture;
}

// A premultiplied channel laid over white.
uint8_t OverWhite(uint8_t channel, uint8_t alpha) { return uint8_t(channel + (255 - alpha)); }

} // namespace

bool ReadOpaquePicture(const std::string& path, const PicturePixels& target) {
    const QByteArray bytes = ReadFileBytes(path);
    if (IsJpeg(Bytes(bytes))) return DecodeJpegInto(Bytes(bytes), target, JpegRowOrder::TopDown);
    QImage picture = DecodeOther(bytes);
    if (picture.isNull()) return false;
    // In place where the depth allows: a large picture is not held twice over.
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return false;
    uint8_t* pixels = target(picture.width(), picture.height());
    if (!pixels) return false;
    const size_t rowBytes = size_t(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* in = picture.constScanLine(y);
        uint8_t* out = pixels + size_t(y) * rowBytes;
        for (size_t i = 0; i < rowBytes; i += 4) {
            const uint8_t alpha = in[i + 3];
            out[i] = OverWhite(in[i], alpha);
            out[i + 1] = OverWhite(in[i + 1], alpha);
            out[i + 2] = OverWhite(in[i + 2], alpha);
            out[i + 3] = 255;
        }
    }
    return true;
}

QImage ReadPicture(const std::string& path) {
    const QByteArray bytes = ReadFileBytes(path);
    if (IsJpeg(Bytes(bytes))) {
        QImage picture;
        const bool read = DecodeJpegInto(
            Bytes(bytes),
            [&picture](int width, int height) -> uint8_t* {
                picture = QImage(width, height, QImage::Format_RGB32);
                return picture.isNull() ? nullptr : picture.bits();
            },
            JpegRowOrder::TopDown);
        return read ? picture : QImage();
    }
    QImage picture = DecodeOther(bytes);
    if (picture.isNull()) return {};
    picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return picture;
}

} // namespace platform
