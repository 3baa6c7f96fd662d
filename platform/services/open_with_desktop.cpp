/*
 * Opens a target through the installed shell service and, when that refuses it, tells the user in
 * an exclamation message box.
 */
#include "platform/services/open_with_desktop.h"

#include "platform/services/services.h"

namespace platform {

bool OpenWithDesktop(const std::string& target) {
    if (services().shell->Open(target)) return true;
    ReportNoProgramFound(target);
    return false;
}

void ReportNoProgramFound(const std::string& target) {
    services().messageBoxes->Show("No program was found to open " + target + ".", MB_OK | MB_ICONEXCLAMATION,
                                  kProgramTitle);
}

} // namespace platform
