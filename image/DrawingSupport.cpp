/*
 * Makes zero-filled pixel arrays within the image layer's byte limit and builds read views over
 * them, whose width in pixels is the row length divided by 4.
 */
#include "image/DrawingSupport.h"

#include <new>

namespace drawing {

bool MakePixelArray(PixelRows& rows, int64_t width, int64_t height) {
    rows = PixelRows{};
    // The bound is a quarter of INT32_MAX, 536870911 pixels, so the byte count and int32 row
    // length fit; 30000 x 20000 = 600000000 pixels is refused.
    if (width < 1 || height < 1 || width * height > kMaxPixelBytes / 4) {
        return false;
    }
    try {
        rows.bytes.assign(size_t(width * height * 4), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    rows.rowLength = int32_t(width * 4);
    rows.rows = int32_t(height);
    return true;
}

PixelSource PixelSource::Of(const PixelRows& array) { return {array.bytes.data(), array.rowLength / 4, array.rows}; }

PixelSource PixelSource::Of(const ByteView& image) { return {image.data(), image.rowLength() / 4, image.rows()}; }

} // namespace drawing
