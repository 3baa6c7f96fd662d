// PNG decoding for the GDI+ stand-in. Qt's own PNG reader leaves pixels of
// some 16-bit pictures with a transparent colour unwritten, so PNG data is
// read with libpng instead.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <span>

namespace platform {

// libpng (ours and Qt's) takes the memory a chunk before the image data
// states, and clears it, before it reads the chunk, and only warns when the
// length is absurd. False when such a chunk claims more than the bytes hold:
// the file could never be read to its end and is refused before libpng sees it.
bool PngChunksBeforeImageDataFit(std::span<const uint8_t> data);

// The picture as 8-bit premultiplied ARGB, or a null image for data libpng refuses.
QImage DecodePng(const QByteArray& bytes);

} // namespace platform
