// The main program's UI text table and its reader. Windows take their texts
// from the table by index; it is filled at start-up and never cleared.
#pragma once

#include "langfile/LanguageFile.h"

#include <cstdint>
#include <string>

// The table, 201 texts (0 to 200). Index 0 is the signature, 199 the font
// character set and 200 the font face of the translated controls.
langfile::TextTable& LangText();

// Fills LangText from the language file at `path`. Returns 0 on success and 1
// when the file is missing or unreadable, a key was wrong, or the signature
// differs; whatever was read stays in the table. An entry the file leaves
// empty takes the text of English.lng in the same folder.
int16_t LoadLanguageFile(const std::string& path);
