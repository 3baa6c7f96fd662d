// The rules for language names: a language is saved as <name>.lng in the
// program folder, and names that would reach outside it are refused.
#pragma once

#include <string>
#include <vector>

namespace tolvane {

// "<name>.lng".
std::string LanguageFileName(const std::string& languageName);
// Not empty, and no path separator, so the file stays in its folder.
bool IsAcceptableLanguageName(const std::string& languageName);
// The file name without its final ".lng" (in any letter case).
std::string LanguageNameFromFileName(const std::string& fileName);
// True when <folder>/<name>.lng exists in any letter case.
bool LanguageFileExists(const std::string& folder, const std::string& languageName);
// The language files of a folder, by name.
std::vector<std::string> ListLanguageFiles(const std::string& folder);

} // namespace tolvane
