/*
 * Owns a GDI memory context and the 32-bit DIB section selected into it. Resize swaps in a new
 * section, and Image wraps the same bits in a QImage, so QPainter and the GDI calls draw into one
 * buffer. The object the context held at the first selection is kept and selected back before
 * anything is deleted.
 */
#include "controls/DrawingSurface.h"

#include "platform/gdi/gdi_draw.h"

#include <algorithm>
#include <cstring>

namespace controls {

// Resize(1, 1) gives the fresh context a bitmap at once (width_ starts at 0, so the size never
// matches), so dc() and Image() work before the first real size.
DrawingSurface::DrawingSurface() : dc_(platform::CreateCompatibleDC(nullptr)) { Resize(1, 1); }

DrawingSurface::~DrawingSurface() {
    // Selects the context's original object again, so the DIB section is no longer selected in the
    // context when it is deleted.
    platform::SelectObject(dc_, stock_);
    platform::DeleteObject(bitmap_);
    platform::DeleteDC(dc_);
}

void DrawingSurface::Resize(int32_t width, int32_t height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) {
        return;
    }
    platform::BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top row, as QImage's scanLine
    // expects.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    platform::HBITMAP bitmap = platform::CreateDIBSection(dc_, &info, platform::DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return; // keeps the old buffer; drawing is clipped to it
    }
    platform::HGDIOBJ previous = platform::SelectObject(dc_, bitmap);
    // Only the first selection hands back the context's original object; every later one returns
    // the previous DIB section, which is freed here.
    if (bitmap_ == nullptr) {
        stock_ = previous;
    } else {
        platform::DeleteObject(bitmap_);
    }
    bitmap_ = bitmap;
    bits_ = bits;
    width_ = width;
    height_ = height;
}

void DrawingSurface::Load(const QImage& image) {
    Resize(image.width(), image.height());
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage target = Image();
    // Copies only the overlap of both sizes, which matters when Resize failed and the older
    // buffer, possibly smaller, remains.
    for (int y = 0; y < std::min(rgb.height(), height_); ++y) {
        std::memcpy(target.scanLine(y), rgb.constScanLine(y), size_t(std::min(rgb.width(), width_)) * 4);
    }
}

QImage DrawingSurface::Image() const {
    return QImage(static_cast<uchar*>(bits_), width_, height_, qsizetype(width_) * 4, QImage::Format_RGB32);
}

int32_t DrawingSurface::Pixel(int32_t x, int32_t y) const { return int32_t(platform::GetPixel(dc_, x, y)); }

} // namespace controls
