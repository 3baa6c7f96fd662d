// A drag with the left button as the user makes it, through Qt's test
// mouse: pressed on a widget, moved with the button held, let go.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace fixtures {

// Presses at `from` on `widget`, moves to `to` and lets go there (points in
// the widget's pixels). A widget that moves under the drag, as a slider's
// handle does, still receives the whole drag.
inline void LeftDrag(QWidget* widget, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace fixtures
