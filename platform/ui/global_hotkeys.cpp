/*
 * Maps virtual-key codes of letters, digits and F1 to F24 to X11 keysyms: letters to lower case,
 * digits unchanged, function keys counted on from F1's.
 */
#include "platform/ui/global_hotkeys.h"

namespace platform {

uint32_t KeysymOfVirtualKey(uint32_t virtualKey) {
    constexpr uint32_t kKeysymF1 = 0xFFBE;
    if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 'a';
    if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24) return kKeysymF1 + (virtualKey - VK_F1);
    return 0;
}

} // namespace platform
