// The hot keys of the running desktop, chosen by what the desktop offers.
#pragma once

#include "platform/ui/global_hotkeys.h"

#include <memory>

namespace platform {

// The hot keys of the running desktop: X11 key grabs on the root window, or,
// where there is no X server, a set that takes nothing. All are given back
// when the object goes.
std::unique_ptr<GlobalHotKeys> MakeDesktopHotKeys();

} // namespace platform
