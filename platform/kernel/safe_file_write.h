// Replacing a file without ever losing the old one: the new contents go to a
// temporary file in the same folder, which is renamed over the target only
// once it was written whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// True when `path` now holds exactly `bytes`. On failure the target is as it
// was and no temporary file is left behind.
bool ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes);
