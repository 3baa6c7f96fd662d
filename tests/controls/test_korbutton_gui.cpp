// Real mouse and key events through QTest on a shown button: the events come
// in the order the host expects, and the draw state follows.
#include "controls/korbutton.h"
#include "tests/support/WidgetApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using controls::korbutton;

namespace {

class ButtonUnderQTest : public ::testing::Test {
protected:
    // Declared before `window`, so it is initialised first: members are built in declaration
    // order, and a QWidget cannot be created before the QApplication exists.
    QApplication& application_ = fixtures::WidgetApplication(); // before any widget
    ButtonUnderQTest() {
        window.resize(200, 100);
        button = new korbutton(&window);
        // An empty bag gives every property the value the button reads when a bag lacks it, before
        // the settings below are applied.
        button->ReadProperties(controls::PropertyBag());
        button->SetButtonStyle(3);
        // The ampersand makes S the access key, which TheAccessKeyClicksThroughTheWindowsShortcut
        // presses with Alt.
        button->SetCaption("&Save");
        // 75 by 23 pixels at 15 twips each; at (20, 20) the button covers window pixels 20 to 94
        // across and 20 to 42 down.
        button->SetSizeTwips(75 * 15, 23 * 15);
        button->move(20, 20);
        // `plain` builds a slot for the events that carry no arguments; the slot records only the
        // event's name.
        const auto plain = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        QObject::connect(button, &korbutton::Click, plain("Click"));
        QObject::connect(button, &korbutton::DblClick, plain("DblClick"));
        QObject::connect(button, &korbutton::MouseEnter, plain("MouseEnter"));
        QObject::connect(button, &korbutton::MouseLeave, plain("MouseLeave"));
        // The button number arrives by reference and only its value is recorded, so a left press
        // is logged as "MouseDown 1".
        QObject::connect(button, &korbutton::MouseDown, [this](int16_t& b, int16_t&, float&, float&) {
            events.push_back("MouseDown " + std::to_string(b));
        });
        QObject::connect(button, &korbutton::MouseUp, [this](int16_t& b, int16_t&, float&, float&) {
            events.push_back("MouseUp " + std::to_string(b));
        });
        QObject::connect(button, &korbutton::KeyDown,
                         [this](int16_t& k, int16_t&) { events.push_back("KeyDown " + std::to_string(k)); });
        QObject::connect(button, &korbutton::KeyUp,
                         [this](int16_t& k, int16_t&) { events.push_back("KeyUp " + std::to_string(k)); });
        window.show();
        // Waits until the window system has shown the window, so the pointer moves and the focus
        // below reach a mapped widget.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        button->setFocus();
        // (190, 95) lies inside the 200 by 100 window but outside the button's rectangle.
        QTest::mouseMove(&window, QPoint(190, 95)); // every test starts with the pointer away from the button
        QCoreApplication::processEvents();
        // Drops what setup raised, such as the move away, so each test's expected list holds only
        // its own events.
        events.clear();
    }
    // Gives back any mouse grab a test leaves behind, so it cannot steer the next test's mouse
    // input.
    ~ButtonUnderQTest() override {
        if (QWidget* holder = QWidget::mouseGrabber()) {
            holder->releaseMouse();
        }
    }

    QWidget window;
    korbutton* button = nullptr;
    std::vector<std::string> events;
};

TEST_F(ButtonUnderQTest, HoverPressAndReleaseRaiseTheirEventsInOrder) {
    QTest::mouseMove(button, QPoint(10, 10));
    QCoreApplication::processEvents();
    // 1 is the hot state, drawn while the pointer is over the button; after the press, 2 is the
    // down state.
    EXPECT_EQ(button->DrawStateValue(), 1);
    EXPECT_TRUE(button->PointerInside());
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(button->DrawStateValue(), 2);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Only the order of the other events is checked, whatever number of moves QTest produces.
    std::vector<std::string> interesting;
    for (const std::string& e : events) {
        if (e != "MouseMove") {
            interesting.push_back(e);
        }
    }
    // Click is raised before MouseUp, not after it.
    EXPECT_EQ(interesting, (std::vector<std::string>{"MouseEnter", "MouseDown 1", "Click", "MouseUp 1"}));
}

TEST_F(ButtonUnderQTest, DoubleClickGivesBothClicks) {
    QTest::mouseMove(button, QPoint(10, 10));
    events.clear();
    // Through the window, as the window system delivers it: press, release, press, release, the
    // second press becoming a double click.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, button->mapTo(&window, QPoint(10, 10)));
    // The second press raises MouseDown and then DblClick, and its release still gives a Click.
    std::vector<std::string> expected = {"MouseDown 1", "Click", "MouseUp 1", "MouseDown 1",
                                         "DblClick",    "Click", "MouseUp 1"};
    EXPECT_EQ(events, expected);
    // Each press takes the capture and each release gives it back, so nothing remains held after
    // the double click.
    EXPECT_NE(QWidget::mouseGrabber(), button) << "no capture left behind";
}

TEST_F(ButtonUnderQTest, SpaceClicksOnReleaseAndEnterOnPress) {
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_EQ(button->DrawStateValue(), 2);
    QTest::keyRelease(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    // Space raises KeyDown on its press and Click before KeyUp on its release. Return raises Click
    // before its KeyDown, and its release raises no KeyUp.
    EXPECT_EQ(events, (std::vector<std::string>{"KeyDown 32", "Click", "KeyUp 32", "Click", "KeyDown 13"}));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ButtonUnderQTest, LeavingTheButtonDrawsItNormalAgain) {
    QTest::mouseMove(button, QPoint(10, 10));
    QCoreApplication::processEvents();
    ASSERT_EQ(button->DrawStateValue(), 1);
    // (180, 90) is outside the button, so the button sees the pointer leave.
    QTest::mouseMove(&window, QPoint(180, 90));
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->PointerInside());
    EXPECT_EQ(button->DrawStateValue(), 0);
    // Searched for rather than compared as a list, since moves may come before it.
    EXPECT_NE(std::find(events.begin(), events.end(), "MouseLeave"), events.end());
}

TEST_F(ButtonUnderQTest, ADisabledButtonStillHearsThePointerLeave) {
    QTest::mouseMove(button, QPoint(10, 10));
    QCoreApplication::processEvents();
    // Disabled while hot: the leave is still reported, but the draw state is not updated.
    button->SetEnabled(false);
    events.clear();
    QTest::mouseMove(&window, QPoint(180, 90));
    QCoreApplication::processEvents();
    EXPECT_EQ(events, std::vector<std::string>{"MouseLeave"});
    EXPECT_EQ(button->DrawStateValue(), 1) << "a disabled button keeps its draw state";
}

TEST_F(ButtonUnderQTest, ArrowKeysAndTabMoveTheFocusBetweenControls) {
    auto* next = new korbutton(&window);
    next->move(100, 20);
    next->show();
    // Tab follows this order; the arrow keys move forward (Right, Down) or back (Up, Left) between
    // the two buttons.
    QWidget::setTabOrder(button, next);
    struct Case {
        Qt::Key key;
        QWidget* from;
        QWidget* to;
    };
    for (const Case& c : std::vector<Case>{{Qt::Key_Right, button, next},
                                           {Qt::Key_Up, next, button},
                                           {Qt::Key_Down, button, next},
                                           {Qt::Key_Left, next, button},
                                           {Qt::Key_Tab, button, next}}) {
        // Each case sets its own starting focus, so it does not depend on where the previous key
        // left it.
        c.from->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(c.from, c.key);
        QCoreApplication::processEvents(); // the focus moves after the key, without waiting for it
        EXPECT_EQ(QApplication::focusWidget(), c.to) << c.key;
    }
}

// Not a fixture test, so it creates the application itself before building a widget.
TEST(ButtonAbout, OnlyTheLanguageEditorsButtonShowsAMessage) {
    fixtures::WidgetApplication();
    for (const auto variant : {controls::ButtonVariant::MainProgram, controls::ButtonVariant::LanguageEditor}) {
        korbutton button(nullptr, nullptr, variant);
        QString shown;
        // A modal box runs its own event loop, so this zero timer fires inside it, records the
        // title and text, and accepts the box so About returns. If no box appears, the timer fires
        // in processEvents, finds no modal widget and leaves `shown` empty.
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->windowTitle() + "|" + box->text();
                box->accept();
            }
        });
        button.About();
        QCoreApplication::processEvents();
        if (variant == controls::ButtonVariant::MainProgram) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            // Only the start of the text is compared.
            EXPECT_TRUE(shown.startsWith("About|KorButton\r\nA Multistyle Button Control\r\n\r\n"))
                << shown.toStdString();
        }
    }
}

TEST_F(ButtonUnderQTest, TheAccessKeyClicksThroughTheWindowsShortcut) {
    // Sent to the window rather than the button, so the click has to come through the window's
    // shortcut handling; it must arrive exactly once.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Click"), 1);
}

} // namespace
