/*
 * Chooses the desktop's hot keys: X11 grabs when the application runs on X11 with an open
 * connection, otherwise a set that reports no support and takes no key.
 */
#include "platform/ui/desktop_hotkeys.h"

#include "platform/ui/x11_hotkeys.h"

#include <QGuiApplication>

namespace platform {

namespace {

// Where there is no X server nothing can be taken.
class NoHotKeys : public GlobalHotKeys {
public:
    bool Supported() const override { return false; }
    bool RegisterHotKey(int, uint32_t, uint32_t) override { return false; }
    void UnregisterHotKey(int) override {}
};

} // namespace

std::unique_ptr<GlobalHotKeys> MakeDesktopHotKeys() {
    // With no application yet, or off the X11 platform, there is no X11 interface, so the set that
    // takes nothing is returned.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (x11->connection()) return std::make_unique<X11HotKeys>(x11->connection());
    }
    return std::make_unique<NoHotKeys>();
}

} // namespace platform
