// PNG decoding for the GDI+ stand-in. Qt's own PNG reader leaves pixels of
// some 16-bit pictures with a transparent colour unwritten, so PNG data is
// read with libpng instead.
#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// The picture as 8-bit premultiplied ARGB, or a null image for data libpng refuses.
QImage DecodePng(const QByteArray& bytes);

} // namespace platform
