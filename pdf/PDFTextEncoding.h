// Texts of the document are held as UTF-8 and written one byte a character
// in Windows-1252, the code page that /WinAnsiEncoding and the font metrics
// index by.
#pragma once

#include <string>

namespace pdfwriter {

// UTF-8 to Windows-1252; a character the code page lacks, or a byte that is
// not valid UTF-8, becomes "?".
std::string ToAnsi(const std::string& utf8);

// A text made safe for a PDF literal string: a backslash before every
// backslash and parenthesis.
std::string EscapeLiteral(const std::string& ansi);

// Occurrences of `part` in `text`, overlapping ones included.
int CountOccurrences(const std::string& text, const std::string& part);

} // namespace pdfwriter
