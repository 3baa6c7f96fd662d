// What the image layer asks of the system: library probes and file access by
// UTF-8 name (wide calls are used whenever the system offers them).
#pragma once

#include "platform/types.h"

#include <string>

namespace modParsers {

bool IsDllFunctionAvailable(const std::string& library, const std::string& exportName);

platform::HANDLE OpenFileHandle(const std::string& Filename, bool forReading, bool useWideCalls);
bool DeleteFileEx(const std::string& Filename, bool useWideCalls);
bool FileExists(const std::string& Filename, bool useWideCalls);

} // namespace modParsers
