// File-type names from the system's file associations. Here the shared MIME
// database stands for the associations: an extension's key holds the name of
// its MIME type, and a type's key holds the type's description.
#pragma once

#include <string>

// The value of `key` (an extension with its dot, or a MIME type name); only
// the key's default value (an empty value name) exists. Empty text when
// there is none.
std::string QueryClassesRootString(const std::string& key, const std::string& valueName);

// The description of the files with this extension, or the extension
// followed by " File" when the system knows none.
std::string GetFileTypeName(const std::string& extension);
