#include "app/DragForm.h"

#include <QWidget>
#include <QWindow>

bool DragForm(QWidget& form) {
    // The press that started the drag must not keep the mouse for the widget.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    QWindow* window = form.window()->windowHandle();
    return window && window->startSystemMove();
}
