// The data-to-size bounds of the formats Qt's readers decode for the GDI+
// stand-in. Qt makes the whole picture a header states before it reads a
// pixel, so a file whose data could never fill that picture is refused first.
#pragma once

#include <QByteArray>
#include <QSize>

#include <span>

namespace platform {

// False when `bytes`, which Qt reads as `format` ("bmp", "gif", "ico",
// "tiff", ...) and whose first picture it states as `statedSize`, could not
// fill that picture. Formats without such a bound (JPEG, run-length BMP,
// TIFF compressions without a fixed ratio) always pass: the image object's
// own size limit is theirs.
bool PictureFitsItsData(const QByteArray& format, QSize statedSize, std::span<const uint8_t> bytes);

} // namespace platform
