// Decoding a picture file's bytes as the GDI+ stand-in does, for the stand-in
// itself and for the reader of the pictures the windows show.
#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// The picture in `bytes`: PNG through libpng, TIFF through libtiff, BMP, GIF,
// JPEG and icons through Qt's readers (a file whose data could not fill the
// picture it states is refused first). Null when none of them reads it.
// Qt's allocation limit, one for the whole process, is set for the decode
// alone and given back before this returns.
QImage DecodeGdiplusPicture(const QByteArray& bytes);

} // namespace platform
