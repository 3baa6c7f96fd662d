/*
 * Draws the list's two 24-pixel row pictures at run time: a green tick for a translated row and a
 * grey ring for one still waiting.
 */
#include "langeditor/RowIcons.h"

#include <QPainter>
#include <QPixmap>

namespace tolvane {

namespace {

constexpr int kIconSize = 24;

QPixmap Picture(bool translated) {
    QPixmap picture(kIconSize, kIconSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (translated) {
        painter.setPen(QPen(QColor(0x1e, 0x9e, 0x3c), 3));
        painter.drawPolyline(QPolygon({QPoint(5, 12), QPoint(10, 18), QPoint(19, 6)}));
    } else {
        painter.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 2));
        painter.drawEllipse(QRect(6, 6, 12, 12));
    }
    return picture;
}

} // namespace

QIcon RowIcon(int index) {
    // Function statics are built on the first call, which has to come after the application object
    // exists because QPixmap needs it.
    static const QIcon pending(Picture(false));
    static const QIcon translated(Picture(true));
    // Any index other than 2, including 0, gives the waiting picture.
    return index == 2 ? translated : pending;
}

} // namespace tolvane
