/*
 * Makes the scratch folder once, through mkdtemp, under /dev/shm when that is a directory and
 * under the system temporary folder otherwise, and registers its removal at exit;
 * ClearFuzzScratchFolder empties it between inputs.
 */
#include "fuzz/scratch_folder.h"

#include <cstdlib>
#include <stdlib.h>
#include <string>

namespace {

std::filesystem::path MemoryBackedTempFolder() {
    std::error_code error;
    // The error_code overload gives false instead of throwing when /dev/shm is missing or cannot
    // be examined.
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

} // namespace

const std::filesystem::path& FuzzScratchFolder() {
    // Never destroyed, so the clean-up at exit can still use it.
    static const auto* folder = [] {
        std::string pattern = (MemoryBackedTempFolder() / "quillex-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::filesystem::remove_all(FuzzScratchFolder()); });
        return new std::filesystem::path(pattern);
    }();
    return *folder;
}

void ClearFuzzScratchFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(FuzzScratchFolder()))
        std::filesystem::remove_all(entry.path());
}
