// Inside the GDI+ stand-in: the image object behind a GpImage handle, the
// start-up state every call checks, and the encoders.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace platform {

// 32-bit premultiplied pixels (bytes blue, green, red, alpha) viewed through
// an orientation. The pixels are either a caller's (a bitmap over Scan0) or
// the image's own (a decoded picture).
struct GpImage {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* scan0 = nullptr; // the first row as given
    int32_t stride = 0;       // signed distance between rows
    QImage decoded;           // owns the pixels of a decoded picture
    bool mirroredX = false;
    bool mirroredY = false;

    // Row `y` of the picture as it is now viewed, top row 0.
    const uint8_t* ViewRow(int32_t y) const {
        const int32_t memoryRow = mirroredY ? height - 1 - y : y;
        return scan0 + int64_t(memoryRow) * stride;
    }
};

namespace gdiplus_detail {

bool Started();

// Encoded bytes of the image, or false.
bool EncodeJpeg(const GpImage& image, int quality, std::vector<uint8_t>& out);
bool EncodePng(const GpImage& image, std::vector<uint8_t>& out);

} // namespace gdiplus_detail
} // namespace platform
