// A program's window icon, from picture files of several sizes beside it.
#pragma once

#include <QIcon>

#include <string>

namespace platform {

// The icon of the pictures `<folder>/<stem>_<size>.png` (the names found
// whatever their case) at 16, 32, 48, 64, 128 and 256 pixels. A size whose
// file is missing or is no PNG is left out; with none the icon is null, and
// the windows show the desktop's own. Needs a running QGuiApplication.
QIcon ProgramIcon(const std::string& folder, const std::string& stem);

} // namespace platform
