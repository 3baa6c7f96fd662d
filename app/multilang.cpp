#include "app/multilang.h"

langfile::TextTable& LangText() {
    static langfile::TextTable table;
    return table;
}

int16_t LoadLanguageFile(const std::string& path) {
    return langfile::LoadLanguageFile(path, LangText(), langfile::KeyRule::WholeNumber);
}
