// A button shown offscreen, driven by Qt events sent straight to it, with
// every event it raises recorded in order.
#pragma once

#include "controls/korbutton.h"
#include "tests/support/WidgetApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace buttontest {

using controls::korbutton;

// Records the host's view: the events raised and the properties noticed.
struct RecordingHost : controls::ControlHost {
    // A test sets userMode or displayAsDefault before acting to see how the button answers the
    // host. notices keeps each property name the button reports, in the order reported.
    bool userMode = true;
    bool displayAsDefault = false;
    std::vector<std::string> notices;
    bool UserMode() const override { return userMode; }
    bool DisplayAsDefault() const override { return displayAsDefault; }
    void PropertyChanged(const QString& name) override { notices.push_back(name.toStdString()); }
};

// Each test gets a fresh button from the constructor. A test may call Create again to switch
// variant; the reset destroys the old button first.
class ButtonFixture : public ::testing::Test {
protected:
    // Members initialise in declaration order before the constructor body, so this application
    // exists when Create builds the first widget.
    QApplication& application_ = fixtures::WidgetApplication(); // before any widget
    ButtonFixture() { Create(); }

    // Record is connected before ReadProperties, SetSizeTwips and show, so whatever those raise is
    // caught. The clears at the end then drop those set-up events and notices, leaving a test only
    // what it causes itself. The size, 75 * 15 by 23 * 15 twips, is what the caption tests treat
    // as a 75 x 23 pixel button.
    void Create(controls::ButtonVariant variant = controls::ButtonVariant::MainProgram) {
        button.reset(new korbutton(nullptr, &host, variant));
        Record();
        button->ReadProperties(controls::PropertyBag());
        button->SetSizeTwips(75 * 15, 23 * 15);
        button->show();
        events.clear();
        host.notices.clear();
    }

    void Record() {
        korbutton* b = button.get();
        // plain turns a signal name into a slot that records only that name. The slot keeps the
        // pointer it was given, so name must be a string literal.
        const auto plain = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        QObject::connect(b, &korbutton::Click, plain("Click"));
        QObject::connect(b, &korbutton::DblClick, plain("DblClick"));
        QObject::connect(b, &korbutton::MouseEnter, plain("MouseEnter"));
        QObject::connect(b, &korbutton::MouseLeave, plain("MouseLeave"));
        // The mouse and key signals pass their arguments by reference. Each recorder keeps only
        // the mouse button or key code and ignores the rest.
        QObject::connect(b, &korbutton::MouseMove,
                         [this](int16_t&, int16_t&, float&, float&) { events.push_back("MouseMove"); });
        QObject::connect(b, &korbutton::MouseDown, [this](int16_t& button, int16_t&, float&, float&) {
            events.push_back("MouseDown " + std::to_string(button));
        });
        QObject::connect(b, &korbutton::MouseUp, [this](int16_t& button, int16_t&, float&, float&) {
            events.push_back("MouseUp " + std::to_string(button));
        });
        QObject::connect(b, &korbutton::KeyDown,
                         [this](int16_t& key, int16_t&) { events.push_back("KeyDown " + std::to_string(key)); });
        QObject::connect(b, &korbutton::KeyUp,
                         [this](int16_t& key, int16_t&) { events.push_back("KeyUp " + std::to_string(key)); });
    }

    // sendEvent delivers the event synchronously, so the button has handled it, and raised its
    // signals, before Send returns.
    void Send(QEvent& event) { QApplication::sendEvent(button.get(), &event); }

    void Enter() {
        QEvent enter(QEvent::Enter);
        Send(enter);
    }
    void Leave() {
        QEvent leave(QEvent::Leave);
        Send(leave);
    }
    void Move(int x = 10, int y = 10, Qt::MouseButtons held = Qt::NoButton) {
        // The global position is mapped from the button, so it agrees with the local (x, y).
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), button->mapToGlobal(QPointF(x, y)), Qt::NoButton, held,
                         Qt::NoModifier);
        Send(move);
    }
    // The pointer comes over the button.
    void PointerIn() {
        Enter();
        Move();
    }
    void Mouse(QEvent::Type type, Qt::MouseButton which, int x = 10, int y = 10) {
        // A release reports no buttons held, and a press reports just the one that went down, as
        // for a single-button click.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(which);
        QMouseEvent event(type, QPointF(x, y), button->mapToGlobal(QPointF(x, y)), which, held, Qt::NoModifier);
        Send(event);
    }
    void Press(Qt::MouseButton which = Qt::LeftButton, int x = 10, int y = 10) {
        Mouse(QEvent::MouseButtonPress, which, x, y);
    }
    void Release(Qt::MouseButton which = Qt::LeftButton, int x = 10, int y = 10) {
        Mouse(QEvent::MouseButtonRelease, which, x, y);
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        // The key event carries no text. repeat marks an auto-repeated press.
        QKeyEvent event(type, key, modifiers, QString(), repeat);
        Send(event);
    }
    void KeyDown(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        Key(QEvent::KeyPress, key, modifiers, repeat);
    }
    void KeyUp(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        Key(QEvent::KeyRelease, key, modifiers, repeat);
    }

    bool HoldsCapture() const { return QWidget::mouseGrabber() == button.get(); }

    // A grab left behind by a failing test would steer later mouse input to its holder, so whoever
    // holds it lets go here.
    void TearDown() override {
        if (QWidget* holder = QWidget::mouseGrabber()) {
            holder->releaseMouse();
        }
    }

    RecordingHost host;
    std::unique_ptr<korbutton> button;
    std::vector<std::string> events;
};

} // namespace buttontest
