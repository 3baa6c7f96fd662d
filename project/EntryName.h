// Names of the files an archive holds: the last part of a path, and the test
// that a stored name is safe to join to a folder.
#pragma once

#include <string>

// The text behind the last "\" or "/"; the whole text when it holds neither.
std::string FileNameOf(const std::string& path);

// True for a name that stays inside the folder it is joined to: not empty,
// not "." or "..", and free of "/", "\", ":", "*", "?" and control characters.
bool IsPlainEntryName(const std::string& name);
