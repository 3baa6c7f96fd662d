#include "capture/Magnifier.h"

#include "capture/CaptureGeometry.h"

#include <QPainter>

namespace quillex::capture {

namespace {

const QColor kLineColour(0xEA, 0x85, 0x15);
constexpr int kCrossWidth = 3;

} // namespace

Magnifier::Magnifier(const QImage& screen, QWidget* parent) : QWidget(parent), screen_(screen) {
    setObjectName("PictureBox1");
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Magnifier::Follow(const QPoint& pointer) {
    const QSize inner = ToScreenPixels(size(), screen_.devicePixelRatio());
    source_ = MagnifierSource(pointer, inner, kZoomPercent);
    update();
}

void Magnifier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Only the part of the source on the screen is drawn, at its place in the
    // box; the source is in the picture's pixels, the box in logical ones.
    const QRect shown = source_.intersected(screen_.rect());
    if (!shown.isEmpty() && !source_.isEmpty()) {
        const double scaleX = double(width()) / source_.width();
        const double scaleY = double(height()) / source_.height();
        const QRectF target((shown.x() - source_.x()) * scaleX, (shown.y() - source_.y()) * scaleY,
                            shown.width() * scaleX, shown.height() * scaleY);
        painter.drawImage(target, screen_, shown);
    }
    painter.setPen(QPen(kLineColour, 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(kLineColour, kCrossWidth));
    painter.drawLine(width() / 2, 0, width() / 2, height());
    painter.drawLine(0, height() / 2, width(), height() / 2);
}

} // namespace quillex::capture
