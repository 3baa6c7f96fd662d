// build_bench's --capture: a user's screen capture on a real X server,
// made through the main window's capture command, the real panel and the
// real overlay, with real mouse events (xdotool).
#pragma once

#include <QRect>

#include <optional>
#include <string>

namespace quillex {
class frmTEST;
}

namespace bench {

// X Y W H in logical pixels (the screen's own pixels at scale 1), or nothing when they are not four whole
// numbers with a width and height of at least 1.
std::optional<QRect> ParseCaptureArea(const char* const* words);

// Shows the picture file `backdrop` (when not empty) at the screen's origin
// so the screen shows something known, hides the main window, reads the
// screen's `area` as it shows, then presses Capture Screen, clicks the
// capture tile and drags `area` on the overlay. True when the capture joined
// the list, in the screen's own pixels (642 x 246 for 321 x 123 at scale
// 2); prints how far its pixels are from what the screen showed, or
// says on standard error why it failed.
bool CaptureOnScreen(quillex::frmTEST& window, const QRect& area, const std::string& backdrop);

} // namespace bench
