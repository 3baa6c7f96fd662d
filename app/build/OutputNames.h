// Names the page-group build gives its folder and files.
#pragma once

#include <chrono>
#include <string>

namespace build {

// The moment as local "dd-mm-yy-hh-mm-ss", hours 00 to 23.
std::string TimeStamp(std::chrono::system_clock::time_point moment);

// `name` made safe as one folder name: separators and control characters
// become "_", and a name of only "." or ".." is never kept.
std::string SafeFolderName(const std::string& name);

} // namespace build
