#include "platform/gdi/system_colors.h"

#include <array>
#include <cstddef>

namespace platform {

namespace {

// One fixed scheme: a warm grey face with its light and shadow tones.
constexpr std::array<COLORREF, COLOR_MENUBAR + 1> kSchemeColours = {
    0xC8D0D4, // 0 scroll bar
    0x984E00, // 1 desktop
    0xE35400, // 2 active caption
    0xDF967A, // 3 inactive caption
    0xD8E9EC, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xD4D0C8, // 10 active border
    0xD4D0C8, // 11 inactive border
    0x808080, // 12 application workspace
    0xC56A31, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xD8E9EC, // 15 button face
    0x99A8AC, // 16 button shadow
    0x99A8AC, // 17 grey text
    0x000000, // 18 button text
    0xD8E4F8, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x646F71, // 21 3-D dark shadow
    0xE2EFF1, // 22 3-D light
    0x000000, // 23 tool-tip text
    0xE1FFFF, // 24 tool-tip background
    0xB5B5B5, // 25 (unused)
    0x800000, // 26 hot-tracking
    0xEBA83D, // 27 active caption gradient
    0xDBB89D, // 28 inactive caption gradient
    0xC56A31, // 29 menu highlight
    0xD8E9EC, // 30 menu bar
};

constexpr uint32_t kSystemColourFlag = 0x80000000u;

} // namespace

COLORREF GetSysColor(int index) {
    return index >= 0 && index <= COLOR_MENUBAR ? kSchemeColours[std::size_t(index)] : 0;
}

bool OleTranslateColor(uint32_t oleColour, HANDLE, COLORREF* result) {
    const uint32_t kind = oleColour & 0xFF000000u;
    COLORREF translated = 0;
    if (kind == 0) {
        translated = oleColour;
    } else if (kind == kSystemColourFlag && (oleColour & 0x00FFFFFFu) <= uint32_t(COLOR_MENUBAR)) {
        translated = kSchemeColours[oleColour & 0xFFu];
    } else {
        return false;
    }
    if (result != nullptr) {
        *result = translated;
    }
    return true;
}

} // namespace platform
