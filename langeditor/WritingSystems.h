// The font dialog's writing systems and the Windows character set numbers a
// language file keeps in entry 199, which name the code page of its texts.
#pragma once

#include <QFontDatabase>

#include <cstdint>

namespace tolvane {

// The character set a writing system chosen in the font dialog stands for.
// Latin keeps a Latin `current` set (Western, Central European, Turkish or
// Baltic: one writing system in the dialog) and is Western otherwise; a
// writing system of no Windows code page, and "Any", keep `current`.
int32_t CharsetOfWritingSystem(QFontDatabase::WritingSystem system, int32_t current);

// The writing system the dialog opens on for a character set; "Any" for one it does not list.
QFontDatabase::WritingSystem WritingSystemOfCharset(int32_t charset);

} // namespace tolvane
