#include "platform/services/open_with_desktop.h"

#include "platform/services/services.h"

namespace platform {

bool OpenWithDesktop(const std::string& target) {
    if (services().shell->Open(target)) return true;
    services().messageBoxes->Show("No program was found to open " + target + ".", MB_OK | MB_ICONEXCLAMATION,
                                  kProgramTitle);
    return false;
}

} // namespace platform
