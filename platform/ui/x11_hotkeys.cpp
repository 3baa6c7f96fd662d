/*
 * Holds system-wide hot keys as passive key grabs on the X11 root window. Registering turns the
 * virtual key into a keysym and then a keycode, grabs it with every mix of CapsLock and NumLock,
 * and keeps it in held_ only when every grab succeeds. The native event filter matches key presses
 * on the root against held_ and reports the id. Giving keys back, one at a time or all in the
 * destructor, ungrabs every variant and waits until the server has handled it.
 */
#include "platform/ui/x11_hotkeys.h"

#include <QCoreApplication>

#include <array>
#include <cstdlib>

namespace platform {

namespace {

// The lock modifiers a grab must not depend on: none, CapsLock, NumLock (Mod2), both.
constexpr std::array<uint16_t, 4> kLockVariants = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                   XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers a press is compared by.
constexpr uint16_t kComparedModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

uint16_t X11Modifiers(uint32_t modifiers) {
    uint16_t mask = 0;
    // Alt is taken as Mod1, which is also among the modifiers a press is compared by.
    if (modifiers & MOD_ALT) mask |= XCB_MOD_MASK_1;
    if (modifiers & MOD_CONTROL) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_SHIFT) mask |= XCB_MOD_MASK_SHIFT;
    return mask;
}

} // namespace

X11HotKeys::X11HotKeys(xcb_connection_t* connection) : connection_(connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Only the first screen's root window is used for grabs and for matching presses.
    if (screens.rem > 0) root_ = screens.data->root;
    // From here every native event passes nativeEventFilter, so presses on the root can be caught.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // Every held grab is released before the wait, so all the keys are free once the object is
    // gone.
    for (const auto& [id, grab] : held_) Ungrab(grab);
    WaitUntilHandled();
}

// A request sent is not yet handled: another program asking for a key just
// given back could reach the server first and be refused. A round trip
// returns once the server has handled every request before it.
void X11HotKeys::WaitUntilHandled() {
    // Any request with a reply makes the round trip; the input focus reply is only freed.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

xcb_keycode_t X11HotKeys::KeycodeOf(uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // One request asks for the keysyms of every keycode from the lowest to the highest.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
    if (!mapping) return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKeycode = mapping->keysyms_per_keycode;
    const int available = xcb_get_keyboard_mapping_keysyms_length(mapping);
    xcb_keycode_t found = 0;
    for (int i = 0; i < available && !found; ++i) {
        // Keysyms come in rows of keysyms_per_keycode, so with 4 per row and a lowest keycode of
        // 8, index 41 is keycode 8 + 10 = 18; the first match ends the search.
        if (keysyms[i] == keysym && perKeycode > 0) found = xcb_keycode_t(setup->min_keycode + i / perKeycode);
    }
    std::free(mapping);
    return found;
}

void X11HotKeys::Ungrab(const Grab& grab) {
    // Each lock variant was grabbed on its own, so each is ungrabbed on its own.
    for (uint16_t locks : kLockVariants) xcb_ungrab_key(connection_, grab.keycode, root_, grab.modifiers | locks);
}

bool X11HotKeys::RegisterHotKey(int id, uint32_t modifiers, uint32_t virtualKey) {
    // Registering an id again first gives back the key it held.
    UnregisterHotKey(id);
    const uint32_t keysym = KeysymOfVirtualKey(virtualKey);
    const xcb_keycode_t keycode = keysym ? KeycodeOf(keysym) : 0;
    // A key with no keysym here, or none on this keyboard, is refused before any grab is sent.
    if (!root_ || !keycode) return false;
    const Grab grab{keycode, X11Modifiers(modifiers)};
    std::array<xcb_void_cookie_t, kLockVariants.size()> cookies;
    for (size_t i = 0; i < kLockVariants.size(); ++i) {
        // Checked requests keep their errors, so each variant's refusal can be collected below.
        cookies[i] = xcb_grab_key_checked(connection_, 1, root_, grab.modifiers | kLockVariants[i], keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    // Another client's grab of any variant refuses ours (BadAccess); then none is kept.
    bool taken = true;
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            taken = false;
            std::free(error);
        }
    }
    // Grabs that did succeed are undone; the flush sends the ungrabs without waiting for replies.
    if (!taken) {
        Ungrab(grab);
        xcb_flush(connection_);
        return false;
    }
    held_[id] = grab;
    return true;
}

void X11HotKeys::UnregisterHotKey(int id) {
    const auto found = held_.find(id);
    if (found == held_.end()) return;
    Ungrab(found->second);
    held_.erase(found);
    WaitUntilHandled();
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; masking it lets such presses match too.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->event != root_) return false;
    // Lock bits are dropped, so CapsLock or NumLock never stops a press from matching.
    const uint16_t state = press->state & kComparedModifiers;
    for (const auto& [id, grab] : held_) {
        if (grab.keycode == press->detail && grab.modifiers == state) {
            Pressed(id);
            // A matched press is consumed and not passed on to Qt.
            return true;
        }
    }
    return false;
}

} // namespace platform
