/*
 * Wraps an XPProgressBar in a widget. A resize resizes and redraws the bar's buffer, painting
 * copies out the buffer's image, and SetValue repaints at once instead of waiting for the event
 * loop.
 */
#include "langeditor/ProgressBarWidget.h"

#include <QPainter>

namespace tolvane {

ProgressBarWidget::ProgressBarWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void ProgressBarWidget::SetValue(int32_t value) {
    bar_.SetValue(value);
    repaint();
}

void ProgressBarWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, bar_.Image());
}

void ProgressBarWidget::resizeEvent(QResizeEvent*) {
    bar_.Resize(width(), height());
    bar_.DrawProgressBar();
}

} // namespace tolvane
