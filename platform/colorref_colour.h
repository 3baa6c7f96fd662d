// A colour as windows and controls store it (0x00BBGGRR) as Qt's colour.
#pragma once

#include <QColor>

#include "platform/types.h"

namespace platform {

inline QColor ColorRefToQColor(COLORREF colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace platform
