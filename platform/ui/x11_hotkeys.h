// Hot keys as X11 key grabs on the root window of the default screen. Each
// combination is grabbed also under NumLock and CapsLock, so those locks do
// not hide it; presses arrive through Qt's native event filter.
#pragma once

#include "platform/ui/global_hotkeys.h"

#include <QAbstractNativeEventFilter>

#include <map>

#include <xcb/xcb.h>

namespace platform {

class X11HotKeys : public GlobalHotKeys, public QAbstractNativeEventFilter {
public:
    // `connection` stays the caller's (Qt's own connection in the program).
    explicit X11HotKeys(xcb_connection_t* connection);
    ~X11HotKeys() override;

    bool RegisterHotKey(int id, uint32_t modifiers, uint32_t virtualKey) override;
    void UnregisterHotKey(int id) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        xcb_keycode_t keycode;
        uint16_t modifiers; // X11 modifier mask
    };

    xcb_keycode_t KeycodeOf(uint32_t keysym) const;
    void Ungrab(const Grab& grab);
    void WaitUntilHandled();

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    std::map<int, Grab> held_;
};

} // namespace platform
