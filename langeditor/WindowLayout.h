// Placing the editor's controls where its windows' designs put them, in twips
// (15 a pixel), and the buttons all its windows share.
#pragma once

#include <QFont>
#include <QString>

#include <functional>

#include "platform/ui/twips_geometry.h"

class QLabel;
class QWidget;

namespace tolvane {

using platform::PlaceInTwips;

// A font of `points` on a 96 dpi screen, bold when asked.
QFont PointFont(const QString& family, double points, bool bold = false);

// A label with its text at the top left, as the designs' labels draw it,
// fitted to its place.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, int left, int top, int width, int height);

// The editor's own button (look 4, back colour &HE3E3E3, Tahoma) with `caption`, at the place given in
// twips. `onMouseDown` runs when the button is pressed, `onClick` when it is clicked.
QWidget* MakeEditorButton(QWidget* parent, const QString& caption, double points, int left, int top, int width,
                          int height, std::function<void()> onClick, std::function<void()> onMouseDown = {});

} // namespace tolvane
