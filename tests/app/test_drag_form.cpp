// Dragging a window by its background, offscreen (where the system cannot move windows).
#include "app/DragForm.h"

#include <QApplication>
#include <QWidget>

#include "tests/support/WidgetApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(DragForm, ReleasesTheMouseAndAsksTheSystemToMoveTheWindow) {
    fixtures::WidgetApplication();

    QWidget hidden;
    EXPECT_FALSE(DragForm(hidden)); // no window yet: nothing to move

    QWidget form;
    QWidget background(&form);
    form.show();
    background.grabMouse();
    ASSERT_EQ(QWidget::mouseGrabber(), &background);
    DragForm(background); // the offscreen platform has no window manager to do the move
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

} // namespace
