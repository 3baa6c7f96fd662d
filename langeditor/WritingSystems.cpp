/*
 * Maps between the Windows character set numbers kept in a language file and the writing systems
 * of the font dialog, using one table of eleven pairs. Latin is handled apart because several
 * Latin character sets share one writing system.
 */
#include "langeditor/WritingSystems.h"

#include "langfile/CodePage.h"

#include <array>
#include <utility>

namespace tolvane {

namespace {

using WritingSystem = QFontDatabase::WritingSystem;

// Each writing system with a Windows code page, and the one character set that names it.
constexpr std::array<std::pair<WritingSystem, int32_t>, 11> kScriptCharsets = {{
    {QFontDatabase::Greek, 161},
    {QFontDatabase::Cyrillic, 204},
    {QFontDatabase::Hebrew, 177},
    {QFontDatabase::Arabic, 178},
    {QFontDatabase::Thai, 222},
    {QFontDatabase::Vietnamese, 163},
    {QFontDatabase::Japanese, 128},
    {QFontDatabase::Korean, 129},
    {QFontDatabase::SimplifiedChinese, 134},
    {QFontDatabase::TraditionalChinese, 136},
    {QFontDatabase::Latin, langfile::kWesternCharset},
}};

} // namespace

// Latin with a Latin `current` keeps that set. Latin with a non-Latin `current` gives the Western
// set from the table. A system missing from the table, such as "Any", keeps `current`.
int32_t CharsetOfWritingSystem(WritingSystem system, int32_t current) {
    if (system == QFontDatabase::Latin && langfile::IsLatinCharset(current)) {
        return current;
    }
    // The first match wins, and each writing system appears once in the table.
    for (const auto& [script, charset] : kScriptCharsets) {
        if (script == system) {
            return charset;
        }
    }
    return current;
}

WritingSystem WritingSystemOfCharset(int32_t charset) {
    // Latin sets are checked before the table, so every Latin set opens on Latin and not only the
    // Western one. A set found in neither place opens on "Any".
    if (langfile::IsLatinCharset(charset)) {
        return QFontDatabase::Latin;
    }
    for (const auto& [script, scriptCharset] : kScriptCharsets) {
        if (scriptCharset == charset) {
            return script;
        }
    }
    return QFontDatabase::Any;
}

} // namespace tolvane
