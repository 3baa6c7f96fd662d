// Whether a file exists, and the parts of a path. Folders are separated by
// "\" or "/".
#pragma once

#include <cstdint>
#include <string>

// True when the path names an existing file that is neither hidden nor a
// folder. "*" and "?" in its last part match as in a folder search.
bool FileExists(const std::string& path);

// A part of the path: 0 the drive and root ("C:\", or "/" for a path that
// starts there), 1 the folder with its trailing separator, 2 the name with
// its extension, 3 the base name, 4 the extension with its dot in lower case,
// 5 everything before the extension. Empty text when the part is missing.
std::string PathPart(const std::string& path, int32_t mode);
