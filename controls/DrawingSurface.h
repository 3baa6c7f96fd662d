// The back buffer of an owner-drawn control: a 32-bit top-down DIB section
// selected into its own memory context, drawn with the platform's GDI calls
// and, for text, with QPainter over the same pixels.
#pragma once

#include "platform/gdi/gdi.h"

#include <QImage>

#include <cstdint>

namespace controls {

class DrawingSurface {
public:
    DrawingSurface();
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // Makes the buffer width x height pixels (at least 1 x 1); keeps it when the size is unchanged.
    void Resize(int32_t width, int32_t height);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    platform::HDC dc() const { return dc_; }

    // Resizes to the image and copies its pixels (alpha dropped).
    void Load(const QImage& image);
    // The pixels as an image sharing the buffer's memory; valid until the next Resize.
    QImage Image() const;
    // The colour at (x, y) as 0xBBGGRR; -1 outside.
    int32_t Pixel(int32_t x, int32_t y) const;

private:
    platform::HDC dc_ = nullptr;
    platform::HBITMAP bitmap_ = nullptr;
    platform::HGDIOBJ stock_ = nullptr;
    void* bits_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

} // namespace controls
