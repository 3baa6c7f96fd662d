#include "app/multilang.h"

#include "platform/kernel/program_folder.h"

#include <filesystem>

langfile::TextTable& LangText() {
    static langfile::TextTable table;
    return table;
}

int16_t LoadLanguageFile(const std::string& path) {
    // A half-made translation leaves entries empty; those keep the English
    // text shipped beside it, so the window never loses a caption or a menu.
    langfile::TextTable english;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    langfile::LoadLanguageFile(platform::FindIgnoringCase(folder + "/English.lng"), english,
                               langfile::KeyRule::WholeNumber);
    langfile::TextTable chosen;
    const int16_t result = langfile::LoadLanguageFile(path, chosen, langfile::KeyRule::WholeNumber);
    for (int key = langfile::kFirstKey; key <= langfile::kLastKey; ++key) {
        const bool fontEntry = key == langfile::kCharsetKey || key == langfile::kFaceNameKey;
        const std::string& text = chosen[key].empty() && !fontEntry ? english[key] : chosen[key];
        if (!text.empty()) LangText().Store(key, text);
    }
    return result;
}
