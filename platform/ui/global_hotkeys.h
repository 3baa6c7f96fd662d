// System-wide hot keys: a key combination that reaches the program whichever
// window has the keyboard. Keys are named by the virtual-key codes and
// modifier flags of the platform the program was designed for, so callers
// read as written. The X11 set grabs them on the root window; tests use a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Modifier flags of a hot key.
inline constexpr uint32_t MOD_ALT = 0x1;
inline constexpr uint32_t MOD_CONTROL = 0x2;
inline constexpr uint32_t MOD_SHIFT = 0x4;

// Virtual-key codes the hot keys use: letters are their capital's code.
inline constexpr uint32_t VK_F1 = 0x70;
inline constexpr uint32_t VK_F24 = 0x87;

class GlobalHotKeys {
public:
    virtual ~GlobalHotKeys() = default;
    // False where the desktop has no system-wide keys to give (no X server).
    virtual bool Supported() const { return true; }
    // Takes the combination for the program under `id`. False when another
    // program holds it already or it cannot be had; nothing is then taken.
    virtual bool RegisterHotKey(int id, uint32_t modifiers, uint32_t virtualKey) = 0;
    // Gives the combination of `id` back; nothing when `id` is not held.
    virtual void UnregisterHotKey(int id) = 0;
    // Called with the id of a held combination each time it is pressed.
    void SetPressedHandler(std::function<void(int id)> handler) { pressed_ = std::move(handler); }

protected:
    void Pressed(int id) {
        if (pressed_) pressed_(id);
    }

private:
    std::function<void(int)> pressed_;
};

// The X11 keysym of a virtual-key code, or 0 for a code without one here.
uint32_t KeysymOfVirtualKey(uint32_t virtualKey);

} // namespace platform
