// Texts of the document are held as UTF-8. Page text is written one byte a
// character in Windows-1252, the code page that /WinAnsiEncoding and the font
// metrics index by; the text strings a reader shows outside the page (the
// document information and bookmark titles) in PDFDocEncoding, or in UTF-16BE
// when that cannot hold them.
#pragma once

#include <string>

namespace pdfwriter {

// UTF-8 to Windows-1252; a character the code page lacks, or a byte that is
// not valid UTF-8, becomes "?".
std::string ToAnsi(const std::string& utf8);

// A text made safe for a PDF literal string: a backslash before every
// backslash and parenthesis, and a carriage return as "\r" (a reader would
// read a bare one as a line feed).
std::string EscapeLiteral(const std::string& ansi);

// The body of a literal string that holds `utf8` as a PDF text string:
// PDFDocEncoding when it has a code for every character, else UTF-16BE after
// the byte-order mark FE FF. Malformed UTF-8 becomes "?". Escaped as
// `EscapeLiteral` escapes, so that no byte of the text ends the string.
std::string TextStringLiteral(const std::string& utf8);

// A link address as a URI holds it: 7-bit ASCII, every byte of a character
// beyond it (in UTF-8) and every control character percent-encoded, the
// rest as typed; escaped as `EscapeLiteral` escapes.
std::string UriLiteral(const std::string& utf8);

// Occurrences of `part` in `text`, overlapping ones included.
int CountOccurrences(const std::string& text, const std::string& part);

} // namespace pdfwriter
