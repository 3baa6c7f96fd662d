// Moving a window by dragging its background.
#pragma once

class QWidget;

// Starts a move of `form`'s window by the mouse, as if its title bar had been
// grabbed, until the button is released. False when the windowing system
// cannot move windows this way (then nothing happens).
bool DragForm(QWidget& form);
