/*
 * Finds the program's folder through /proc/self/exe. It also resolves a path whose names may
 * differ in ASCII case from those on disk: it walks the path one component at a time, keeping
 * exact matches and otherwise choosing among the case-insensitive matches in the folder reached so
 * far.
 */
#include "platform/kernel/program_folder.h"

#include "platform/ascii_case.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

std::string ProgramFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the working folder is used, or an empty string if that also
    // fails.
    return error ? fs::current_path(error).string() : exe.parent_path().string();
}

std::string FindIgnoringCase(const std::string& path) {
    std::error_code error;
    if (path.empty() || fs::exists(path, error)) {
        return path;
    }
    const fs::path wanted(path);
    fs::path found = wanted.root_path();
    for (const fs::path& part : wanted.relative_path()) {
        const fs::path exact = found / part;
        if (fs::exists(exact, error)) {
            found = exact;
            continue;
        }
        std::vector<std::string> matches;
        for (const fs::directory_entry& entry : fs::directory_iterator(found.empty() ? "." : found, error)) {
            const std::string name = entry.path().filename().string();
            if (EqualIgnoringAsciiCase(name, part.string())) {
                matches.push_back(name);
            }
        }
        if (matches.empty()) {
            return path;
        }
        // min_element picks the lowest name in byte order, so "A.txt" wins over "a.txt".
        found /= *std::min_element(matches.begin(), matches.end());
    }
    return found.string();
}

} // namespace platform
