/*
 * Draws the capture panel's tile pictures with QPainter on premultiplied ARGB canvases cleared to
 * transparent, so the rounded corners leave see-through pixels. Both tiles share the same shaded
 * rounded face. The capture tile adds a screen, a dashed selection and a cross-hair. Their places
 * are fractions of the tile, so the drawing follows any size.
 */
#include "capture/CaptureArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillex::capture {

namespace {

QImage TransparentCanvas(const QSize& size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

// The vertical gradient runs from 30% lighter at the top edge to 15% darker at the bottom, and the
// corners have 6-pixel radii.
void FillRoundedFace(QPainter& painter, const QRectF& area, const QColor& colour) {
    QLinearGradient shade(area.topLeft(), area.bottomLeft());
    shade.setColorAt(0, colour.lighter(130));
    shade.setColorAt(1, colour.darker(115));
    QPainterPath face;
    face.addRoundedRect(area, 6, 6);
    painter.fillPath(face, shade);
}

} // namespace

QImage CaptureTilePicture(const QSize& size) {
    QImage picture = TransparentCanvas(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset one pixel on each side so the antialiased outline stays inside the canvas.
    const QRectF area(1, 1, size.width() - 2, size.height() - 2);
    FillRoundedFace(painter, area, QColor(40, 70, 120));
    // The screen, and on it the dashed rectangle being chosen.
    const QRectF screen =
        area.adjusted(area.width() * 0.14, area.height() * 0.16, -area.width() * 0.14, -area.height() * 0.22);
    // The screen leaves 14% of the face on each side, 16% above and 22% below. The selection
    // leaves 20% of the screen on the left, 30% on the right, 22% above and 25% below.
    painter.setPen(QPen(QColor(220, 230, 245), 2));
    painter.setBrush(QColor(90, 130, 190));
    painter.drawRect(screen);
    const QRectF chosen =
        screen.adjusted(screen.width() * 0.2, screen.height() * 0.22, -screen.width() * 0.3, -screen.height() * 0.25);
    painter.setBrush(QColor(250, 250, 255, 70));
    painter.setPen(QPen(QColor(255, 255, 255), 1.5, Qt::DashLine));
    painter.drawRect(chosen);
    // The cross-hair at the rectangle's corner.
    const QPointF corner = chosen.bottomRight();
    painter.setPen(QPen(QColor(251, 220, 113), 2));
    // The arms reach 9 pixels each way from the selection's bottom-right corner, whatever the
    // tile's size.
    painter.drawLine(corner - QPointF(9, 0), corner + QPointF(9, 0));
    painter.drawLine(corner - QPointF(0, 9), corner + QPointF(0, 9));
    return picture;
}

QImage CaptionTilePicture(const QSize& size, const QColor& colour) {
    QImage picture = TransparentCanvas(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    FillRoundedFace(painter, QRectF(1, 1, size.width() - 2, size.height() - 2), colour);
    return picture;
}

} // namespace quillex::capture
