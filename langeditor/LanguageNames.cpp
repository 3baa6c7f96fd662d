/*
 * Builds and checks language file names. A language is its name plus ".lng", and the extension is
 * recognised in any letter case. Names that are empty or hold a path separator or NUL are refused,
 * and a folder can be listed for its language files, sorted by name.
 */
#include "langeditor/LanguageNames.h"

#include "platform/kernel/program_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tolvane {

namespace {

constexpr std::string_view kExtension = ".lng";

bool EndsWithExtension(const std::string& name) {
    if (name.size() < kExtension.size()) {
        return false;
    }
    // Only the file's character is lowered, against the lower-case extension, so ".LNG" and ".Lng"
    // both match.
    return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

std::string LanguageFileName(const std::string& languageName) { return languageName + std::string(kExtension); }

bool IsAcceptableLanguageName(const std::string& languageName) {
    // The length 3 keeps the NUL inside the search set; a string built from the literal alone
    // would stop at it.
    return !languageName.empty() && languageName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string LanguageNameFromFileName(const std::string& fileName) {
    // "Dutch.LNG" gives "Dutch"; a name without the extension comes back whole.
    return EndsWithExtension(fileName) ? fileName.substr(0, fileName.size() - kExtension.size()) : fileName;
}

bool LanguageFileExists(const std::string& folder, const std::string& languageName) {
    const std::string path =
        platform::FindIgnoringCase((std::filesystem::path(folder) / LanguageFileName(languageName)).string());
    std::error_code error;
    // The error_code overload gives false for a missing or unreadable path instead of throwing.
    return std::filesystem::is_regular_file(path, error);
}

std::vector<std::string> ListLanguageFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error_code, a folder that cannot be read gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && EndsWithExtension(name)) {
            names.push_back(name);
        }
    }
    // Plain byte order, so upper-case names sort before lower-case ones.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tolvane
