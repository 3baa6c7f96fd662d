// Whole pixels painted as a screen's fills paint them, for the metafile
// players' fills that work on the target's pixels themselves.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <span>

namespace platform {

// Paints whole-pixel rectangles in the brush: unsmoothed, in the mix and
// clip in force, the brush's pattern placed on the target's pixels by its
// own transform. The painter is as it was once this is gone.
class PixelPainter {
public:
    PixelPainter(QPainter& painter, const QBrush& brush) : painter_(painter) {
        painter.save();
        painter.resetTransform();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
    }
    PixelPainter(const PixelPainter&) = delete;
    PixelPainter& operator=(const PixelPainter&) = delete;
    ~PixelPainter() { painter_.restore(); }

    void Paint(std::span<const QRect> rects) {
        for (size_t at = 0; at < rects.size(); at += kBatch)
            painter_.drawRects(rects.data() + at, int(std::min(kBatch, rects.size() - at)));
    }

    // Rectangles painted at once: few enough to cost little beside the canvas.
    static constexpr size_t kBatch = 4096;

private:
    QPainter& painter_;
};

// The first pixel whose centre lies past `at` along a row or column, within
// 0 to `limit`: where a fill without smoothing starts or stops.
inline int FirstPixelPast(double at, int limit) {
    const double first = std::ceil(at - 0.5);
    return first > limit ? limit : first > 0 ? int(first) : 0;
}

// The brush placed on the target's pixels as a painter under `framed` places it.
inline QBrush OnPixels(QBrush brush, const QTransform& framed) {
    brush.setTransform(brush.transform() * framed);
    return brush;
}

} // namespace platform
