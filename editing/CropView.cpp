/*
 * Shows the working picture at the current zoom as a Qt widget and passes its mouse events on as
 * signals. paintEvent renders only the rectangles Qt asks for, from the picture at 100 percent,
 * and puts the outline overlay over each. UpdateOutline asks Qt to repaint just an outline's four
 * one-pixel sides.
 */
#include "editing/CropView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

int16_t ButtonMask(Qt::MouseButtons buttons) {
    int16_t mask = 0;
    // Left alone gives 1, equal to kLeftButton, which the selection needs to start a drag.
    if (buttons & Qt::LeftButton) mask |= 1;
    if (buttons & Qt::RightButton) mask |= 2;
    if (buttons & Qt::MiddleButton) mask |= 4;
    return mask;
}

Qt::CursorShape CursorOf(int32_t pointer) {
    switch (pointer) {
    case kPointerSizeNESW: return Qt::SizeBDiagCursor;
    case kPointerSizeNS: return Qt::SizeVerCursor;
    case kPointerSizeNWSE: return Qt::SizeFDiagCursor;
    case kPointerSizeWE: return Qt::SizeHorCursor;
    default: return Qt::CrossCursor;
    }
}

} // namespace

CropView::CropView(const CropPicture& picture, const CropViewport& viewport, const OutlineOverlay& overlay,
                   QWidget* parent)
    : QWidget(parent), picture_(picture), viewport_(viewport), overlay_(overlay) {
    // Moves with no button held still arrive, so the edge pointers show while hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void CropView::ShowPointer(int32_t pointer) { setCursor(CursorOf(pointer)); }

void CropView::UpdateOutline(const Outline& outline) {
    // Both corners lie inside the box, so the right side is x2: an outline from 10,20 to 60,50
    // repaints rows 20 and 50 and columns 10 and 60.
    const QRect box = QRect(QPoint(outline.x1, outline.y1), QPoint(outline.x2, outline.y2)).normalized();
    update(QRect(box.left(), box.top(), box.width(), 1));
    update(QRect(box.left(), box.bottom(), box.width(), 1));
    update(QRect(box.left(), box.top(), 1, box.height()));
    update(QRect(box.right(), box.top(), 1, box.height()));
}

void CropView::paintEvent(QPaintEvent* event) {
    // Part by part: a blinking outline asks for its four thin sides, not the box they enclose.
    QPainter painter(this);
    const QRect view(0, 0, viewport_.ViewWidth(), viewport_.ViewHeight());
    for (const QRect& asked : event->region()) {
        const QRect visible = asked.intersected(view);
        if (visible.isEmpty()) continue;
        RenderViewPart(picture_.Image(), viewport_.ViewWidth(), viewport_.ViewHeight(),
                       {visible.x(), visible.y(), visible.width(), visible.height()}, part_);
        overlay_.Apply(part_, visible.x(), visible.y());
        // The QImage wraps part_'s bytes without copying them; each row is width times 4 bytes,
        // and the image is drawn before part_ is reused.
        const QImage pixels(part_.bytes.data(), part_.width, part_.height, part_.width * 4, QImage::Format_RGB32);
        painter.drawImage(visible.topLeft(), pixels);
    }
}

void CropView::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(float(event->position().x()), float(event->position().y()));
}

void CropView::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(ButtonMask(event->buttons()), float(event->position().x()), float(event->position().y()));
}

void CropView::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(float(event->position().x()), float(event->position().y()));
}
