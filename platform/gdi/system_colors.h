// The system colours and OLE colour translation. The desktop's colour scheme
// is fixed here, so controls that draw with system colours look the same on
// every machine and can be checked pixel by pixel.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace platform {

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_MENUBAR = 30; // the highest index

// The colour of a system colour index; 0 for an index outside the table.
COLORREF GetSysColor(int index);

// An OLE colour is either 0x00BBGGRR or 0x800000ii, system colour ii.
// Anything else cannot be translated: false, and `result` is left alone.
bool OleTranslateColor(uint32_t oleColour, HANDLE palette, COLORREF* result);

} // namespace platform
