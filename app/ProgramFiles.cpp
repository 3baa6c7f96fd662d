/*
 * Lists a folder's visible regular files in case-blind name order, and deletes a file only when
 * its owner may write it. listFiles filters what listFolderFiles returns by a case-blind ending,
 * so both keep the same order and skip the same entries. Every filesystem call takes an error
 * code, so a missing or unreadable folder gives an empty or shorter list, never an exception.
 */
#include "app/ProgramFiles.h"

#include <algorithm>
#include <system_error>

#include <QString>

namespace quillex {

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

std::vector<fs::path> listFolderFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // The first error ends the walk; files found before it are still returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeError;
        if (it->is_regular_file(typeError)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return QString::fromStdString(a.filename().string())
                   .compare(QString::fromStdString(b.filename().string()), Qt::CaseInsensitive) < 0;
    });
    return files;
}

std::vector<std::string> listFiles(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const fs::path& file : listFolderFiles(folder)) {
        const std::string name = file.filename().string();
        // For "Photo.JPG" and ".jpg" the last four characters compare equal; an empty extension
        // matches every file.
        if (name.size() >= extension.size() && sameIgnoringCase(name.substr(name.size() - extension.size()), extension))
            names.push_back(name);
    }
    return names;
}

bool deleteUnlessReadOnly(const fs::path& file) {
    std::error_code error;
    const fs::perms perms = fs::status(file, error).permissions();
    if (error || (perms & fs::perms::owner_write) == fs::perms::none) return false;
    return fs::remove(file, error) && !error;
}

} // namespace quillex
