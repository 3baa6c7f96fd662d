// The desktop implementations of the services in platform/services.h:
// Qt message boxes and file dialogs, the desktop's default handlers for
// files, folders and links, and detached programs. Needs a QApplication.
#pragma once

#include "platform/services/services.h"

#include <QString>

namespace platform {

// Installs the desktop services for the rest of the run.
void InstallDesktopServices();

// "Images|*.png;*.jpg|All|*.*" as the dialog's name filters: "Images (*.png *.jpg)", "All (*.*)";
// "PDF (*.pdf)|*.pdf" stays "PDF (*.pdf)".
QStringList NameFiltersFromFilter(const std::string& filter);

} // namespace platform
