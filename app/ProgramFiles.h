// Listing and emptying the folders the main window works with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillex {

// The regular files of `folder` whose names end in `extension` (any case),
// sorted by name without regard to case; hidden files (a leading ".") are left out.
std::vector<std::string> listFiles(const std::filesystem::path& folder, const std::string& extension);

// Every file of a folder that is not hidden, with the folder's path.
std::vector<std::filesystem::path> listFolderFiles(const std::filesystem::path& folder);

// Deletes `file` unless it is read-only; false when it stays.
bool deleteUnlessReadOnly(const std::filesystem::path& file);

} // namespace quillex
