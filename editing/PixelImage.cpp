/*
 * Builds, fills, copies, stretches and reads pictures kept as rows of four bytes a pixel, blue
 * first. Fill and Reset turn a colour or a byte into one four-byte pattern that FillRows writes,
 * band by band. DrawAt copies clipped row spans, and CopyPixels is DrawAt over a target resized to
 * the source. ReadPictureFile lets the picture reader decode straight into the picture's own
 * buffer.
 */
#include "editing/PixelImage.h"

#include "platform/parallel_rows.h"
#include "platform/pictures/picture_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Every pixel of rows first to end - 1 set to the same four bytes.
void FillRows(PixelImage& image, uint32_t pixel) {
    platform::ForEachRowBand(image.height, image.width, [&](int64_t first, int64_t end) {
        for (int64_t y = first; y < end; ++y) {
            uint8_t* row = image.At(0, int32_t(y));
            // memcpy writes the pattern as it lies in memory, so the byte order the caller built
            // is the order in the row.
            for (int32_t x = 0; x < image.width; ++x) std::memcpy(row + size_t(x) * 4, &pixel, 4);
        }
    });
}

} // namespace

// Negative sizes become 0, and the byte count is worked in size_t so width times height times 4
// does not overflow int32_t.
PixelImage::PixelImage(int32_t w, int32_t h, uint8_t fill)
    : width(std::max(w, 0)), height(std::max(h, 0)), bytes(size_t(width) * size_t(height) * 4, fill) {}

PixelImage PixelImage::Filled(int32_t w, int32_t h, uint32_t colour) {
    PixelImage image(w, h);
    image.Fill(colour);
    return image;
}

void PixelImage::Reset(int32_t w, int32_t h, uint8_t fill) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    bytes.resize(size_t(width) * size_t(height) * 4);
    // Multiplying by 0x01010101 repeats the byte in all four places: fill 0x7F gives the pattern
    // 0x7F7F7F7F.
    FillRows(*this, uint32_t(fill) * 0x01010101u);
}

void PixelImage::Fill(uint32_t colour) {
    // &HBBGGRR keeps blue in the top byte, so 0x0000FF gives the bytes 0, 0, 255, 0: blue 0, green
    // 0, red 255 and a fourth byte of 0.
    const uint8_t pixel[4] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 0};
    uint32_t bgr0 = 0;
    std::memcpy(&bgr0, pixel, 4);
    FillRows(*this, bgr0);
}

void CopyPixels(PixelImage& target, const PixelImage& source) {
    target.bytes.resize(source.bytes.size()); // first: when it fails, the target stays whole
    target.width = source.width;
    target.height = source.height;
    DrawAt(target, source, 0, 0);
}

uint32_t PixelImage::ColourAt(int32_t x, int32_t y) const {
    const uint8_t* p = At(x, y);
    // The inverse of SetColour: red comes back in the low byte and blue in bits 16 to 23; the
    // fourth byte is not read.
    return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
}

void PixelImage::SetColour(int32_t x, int32_t y, uint32_t colour) {
    uint8_t* p = At(x, y);
    p[0] = uint8_t(colour >> 16);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour);
}

void DrawAt(PixelImage& target, const PixelImage& source, int32_t x, int32_t y) {
    const int32_t left = std::max(x, 0);
    // Example: a source 4 wide at x = -2 on a target 10 wide gives left 0 and right 2, so source
    // columns 2 and 3 are copied.
    const int32_t right = std::min(x + source.width, target.width);
    const int32_t top = std::max(y, 0);
    const int32_t bottom = std::min(y + source.height, target.height);
    if (left >= right || top >= bottom) return;
    // Bands are numbered from 0 within the clipped rows, hence top + first; each band writes only
    // its own rows.
    platform::ForEachRowBand(bottom - top, right - left, [&](int64_t first, int64_t end) {
        for (int32_t ty = top + int32_t(first); ty < top + int32_t(end); ++ty)
            std::memcpy(target.At(left, ty), source.At(left - x, ty - y), size_t(right - left) * 4);
    });
}

PixelImage StretchNearest(const PixelImage& source, int32_t width, int32_t height) {
    if (source.empty() || width <= 0 || height <= 0) return {};
    PixelImage out(width, height);
    std::vector<int32_t> columns(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        columns[size_t(x)] = int32_t((int64_t(x) * 2 + 1) * source.width / (int64_t(width) * 2));
    for (int32_t y = 0; y < height; ++y) {
        const auto sy = int32_t((int64_t(y) * 2 + 1) * source.height / (int64_t(height) * 2));
        uint8_t* row = out.At(0, y);
        for (int32_t x = 0; x < width; ++x) std::memcpy(row + size_t(x) * 4, source.At(columns[size_t(x)], sy), 4);
    }
    return out;
}

bool ReadPictureFile(const std::string& path, PixelImage& picture) {
    const bool read = platform::ReadOpaquePicture(path, [&picture](int width, int height) -> uint8_t* {
        try {
            // A failed allocation goes back to the reader as null rather than throwing through it.
            picture.Reset(width, height);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return picture.bytes.data();
    });
    // Any failure or empty result leaves a default, empty picture, so false always comes with an
    // empty picture.
    if (!read || picture.empty()) picture = PixelImage();
    return !picture.empty();
}
