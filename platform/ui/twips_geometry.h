// Places and sizes a window's design gives in twips, as screen pixels.
#pragma once

#include <QRect>
#include <QWidget>

#include "platform/twips.h"

namespace platform {

inline QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

inline void PlaceInTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(TwipsRect(left, top, width, height));
}

} // namespace platform
