/*
 * Draws the picture, lightened through a cached copy by the hover level, stretched or centred and
 * shifted by the offset, with a fitted caption whose whole text becomes the tooltip when cut.
 * Mouse events keep pointerInside_ current and re-emit as signals; a left press then left release
 * on the control also emits Clicked.
 */
#include "platform/ui/avAlphaView.h"

#include "platform/pictures/picture_reader.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Keeps the caption off the edges of a button face.
constexpr int kCaptionMarginX = 4;
constexpr int kCaptionMarginY = 2;

QFont defaultCaptionFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

} // namespace

// Tracking lets move events arrive without a button held, so Moved and pointerInside_ follow the
// pointer.
avAlphaView::avAlphaView(QWidget* parent) : QWidget(parent), captionFont_(defaultCaptionFont()) {
    setMouseTracking(true);
}

bool avAlphaView::LoadPicture(const QString& path) {
    const QImage picture = platform::ReadPicture(path.toStdString());
    if (picture.isNull()) return false;
    SetPicture(picture);
    return true;
}

void avAlphaView::SetPicture(const QImage& picture) {
    // Dropping the lit copy makes ShownPicture rebuild it from the new picture; updateGeometry is
    // needed because sizeHint follows the picture's size.
    picture_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    litPicture_ = QImage();
    updateGeometry();
    update();
}

void avAlphaView::SetStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

void avAlphaView::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void avAlphaView::SetCaptionFont(const QFont& font) {
    captionFont_ = font;
    update();
}

void avAlphaView::SetCaptionColor(const QColor& colour) {
    captionColor_ = colour;
    update();
}

void avAlphaView::SetHoverLevel(int level) {
    level = std::clamp(level, 0, kFullHoverLevel);
    if (level == hoverLevel_) return;
    hoverLevel_ = level;
    update();
}

void avAlphaView::SetOffset(int x, int y, bool redraw) {
    offset_ = QPoint(x, y);
    if (redraw) repaint();
}

QSize avAlphaView::sizeHint() const { return picture_.isNull() ? QSize(32, 32) : picture_.size(); }

const QImage& avAlphaView::ShownPicture() {
    if (hoverLevel_ == 0 || picture_.isNull()) return picture_;
    // The copy is rebuilt only when the level changed since it was made: level 10 fills white at
    // alpha 10*255/40 = 63, and source-atop keeps each pixel's own alpha.
    if (litPicture_.isNull() || litLevel_ != hoverLevel_) {
        // Lighten only where the picture is: the transparent ground stays so.
        litPicture_ = picture_;
        QPainter painter(&litPicture_);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(litPicture_.rect(), QColor(255, 255, 255, hoverLevel_ * 255 / kFullHoverLevel));
        litLevel_ = hoverLevel_;
    }
    return litPicture_;
}

void avAlphaView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!isEnabled()) painter.setOpacity(0.5);
    const QRect area = rect().translated(offset_);
    const QImage& shown = ShownPicture();
    if (!shown.isNull()) {
        QRect target = area;
        // Unstretched, a 16x16 picture in a 40x20 control shifted by (1,1) lands at (13,3).
        if (!stretch_) {
            target.setSize(shown.size());
            target.moveCenter(area.center());
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, shown);
    }
    const platform::ShownCaption caption = Shown();
    // Updated even for an empty caption, so a tip set for a cut caption gives way again to the
    // control's own.
    captionToolTip_.Update(*this, caption_, caption.fitted.cut);
    if (!caption_.isEmpty()) {
        painter.setFont(caption.fitted.font);
        painter.setPen(captionColor_);
        // The caption box is fitted in unshifted coordinates and moved by the offset only here.
        painter.drawText(caption.box.translated(offset_), Qt::AlignCenter | Qt::TextWordWrap, caption.fitted.Text());
    }
}

platform::ShownCaption avAlphaView::Shown() const {
    // A 100x30 control wholly inside its parent gives a 92x26 box; a control partly outside its
    // parent fits only its visible part.
    const QRect box = platform::VisiblePart(
        *this, rect().adjusted(kCaptionMarginX, kCaptionMarginY, -kCaptionMarginX, -kCaptionMarginY));
    const platform::CaptionBox captionBox{box.size(), true, 0, {}};
    platform::FittedCaption fitted = platform::FitCaption(caption_, captionFont_, captionBox);
    const QRect drawn = platform::FittedCaptionRect(fitted, box, Qt::AlignCenter | Qt::TextWordWrap, captionBox);
    return {std::move(fitted), box, drawn};
}

void avAlphaView::enterEvent(QEnterEvent*) {
    pointerInside_ = true;
    emit Entered();
}

void avAlphaView::leaveEvent(QEvent*) {
    pointerInside_ = false;
    emit Left();
}

void avAlphaView::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    pointerInside_ = rect().contains(position);
    // The remembered left press is what a release needs to count as a click.
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    emit Pressed(event->button(), event->modifiers(), position);
}

void avAlphaView::mouseReleaseEvent(QMouseEvent* event) {
    // While a button is held the control keeps the mouse, so a release
    // outside it arrives here too.
    const QPoint position = event->position().toPoint();
    pointerInside_ = rect().contains(position);
    // The click is decided before leftPressed_ is cleared; a release away from the control emits
    // Released but no Clicked, which comes after Released.
    const bool click = event->button() == Qt::LeftButton && leftPressed_ && pointerInside_;
    if (event->button() == Qt::LeftButton) leftPressed_ = false;
    emit Released(event->button(), event->modifiers(), position);
    if (click) emit Clicked();
}

void avAlphaView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // While a button is held, moves outside the control arrive too and set pointerInside_ false.
    pointerInside_ = rect().contains(position);
    emit Moved(event->buttons(), event->modifiers(), position);
}
