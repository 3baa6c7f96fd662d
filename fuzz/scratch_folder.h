// A folder of the fuzz process's own for targets whose reader takes a file
// name: made once, in memory (/dev/shm) where the system has it so that no
// input costs a disk write, and removed when the process ends through exit()
// (the targets empty it after each input, so an abrupt end leaves it empty).
#pragma once

#include <filesystem>

const std::filesystem::path& FuzzScratchFolder();

// Empties the scratch folder, keeping the folder itself.
void ClearFuzzScratchFolder();
