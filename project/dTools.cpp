/*
 * Checks whether a file exists, optionally matching "*" and "?" in the last path part against a
 * folder's entries, and cuts a path into its parts. FileExists looks at one path directly when its
 * name has no wildcard, and otherwise scans the named folder; both ways accept only regular files
 * whose names do not start with a dot.
 */
#include "project/dTools.h"

#include <fnmatch.h>

#include <QString>
#include <filesystem>

namespace {

// The error_code overload makes an entry that cannot be examined count as not shown instead of
// throwing.
bool IsShownFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return entry.is_regular_file(error) && entry.path().filename().string().front() != '.';
}

} // namespace

bool FileExists(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return false;
    // Either separator counts, so "a\b/c" splits before "c".
    const size_t cut = path.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // A path ending in a separator names a folder, never a file.
    if (name.empty()) return false;
    std::error_code error;
    if (name.find_first_of("*?") == std::string::npos) return IsShownFile(fs::directory_entry(fs::path(path), error));

    // Without a separator the pattern is matched in the current folder; otherwise the folder keeps
    // its trailing separator.
    const fs::path folder = cut == std::string::npos ? fs::path(".") : fs::path(path.substr(0, cut + 1));
    // A folder that cannot be read ends the loop at once, so the result is false.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (fnmatch(name.c_str(), entry.path().filename().c_str(), FNM_PERIOD) == 0 && IsShownFile(entry)) return true;
    }
    return false;
}

// For "C:\dir\Pic.PNG" the separator is at 6 and the dot at 10, so the modes give "C:\",
// "C:\dir\", "Pic.PNG", "Pic", ".png" and "C:\dir\Pic".
std::string PathPart(const std::string& path, int32_t mode) {
    const size_t root = path.find(":\\") != std::string::npos ? path.find(":\\") : path.find(":/");
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    constexpr size_t none = std::string::npos;
    switch (mode) {
    case 0:
        if (root != none) return path.substr(0, 3);
        return !path.empty() && path.front() == '/' ? "/" : "";
    case 1: return slash == none ? "" : path.substr(0, slash + 1);
    case 2: return slash == none ? "" : path.substr(slash + 1);
    // The length is dot - slash - 1, which is 10 - 6 - 1 = 3 in the example.
    case 3: return slash == none || dot == none || dot < slash ? "" : path.substr(slash + 1, dot - slash - 1);
    case 4: return dot == none ? "" : QString::fromStdString(path.substr(dot)).toLower().toStdString();
    case 5: return dot == none ? "" : path.substr(0, dot);
    default: return "";
    }
}
