// The folder the program runs from, and finding the files that lie beside
// it whatever the case of their names ("English.lng" is "english.lng").
#pragma once

#include <string>

namespace platform {

// The folder of the running executable, without a trailing separator.
std::string ProgramFolder();

// `path` itself when it exists; otherwise the existing path whose names match
// it component by component without regard to ASCII case (the first match in
// name order); otherwise `path` unchanged.
std::string FindIgnoringCase(const std::string& path);

} // namespace platform
