// The data-to-size bounds of the formats Qt's readers decode for the GDI+
// stand-in. Qt makes the whole picture a header states before it reads a
// pixel, so a file whose data could never fill that picture is refused first.
#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>

#include <span>

namespace platform {

// The most pixels one byte of `bytes`, which Qt reads as `format` ("bmp",
// "gif", "ico", "jpeg"), can stand for: whatever canvas Qt decides on, the
// file's size times this is the most it may allocate.
uint64_t MostPixelsPerByte(const QByteArray& format, std::span<const uint8_t> bytes);

// False when `bytes`, read as `format`, whose first picture Qt states as
// `statedSize`, could not fill that picture, or when a size is 0.
bool PictureFitsItsData(const QByteArray& format, QSize statedSize, std::span<const uint8_t> bytes);

} // namespace platform
