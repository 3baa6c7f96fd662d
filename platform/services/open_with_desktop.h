// Opening a file or link for the user, who sees a message when nothing opens.
#pragma once

#include <string>

namespace platform {

// Opens `target` through the shell service (its desktop handler). When no
// program takes it, a message box says that no program was found to open it,
// so the click is not silently lost. True when a program took it.
bool OpenWithDesktop(const std::string& target);

// The message that no program was found to open `target`.
void ReportNoProgramFound(const std::string& target);

} // namespace platform
