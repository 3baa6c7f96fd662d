// A program folder holding a small reference file, for the editor's tests.
#pragma once

#include "langfile/LanguageFile.h"
#include "tests/support/Fixtures.h"

#include <string>

namespace fixtures {

// Signature, three texts (the second with a line break), a comment, the font
// lines and a line with key 1699, which makes no row.
inline std::string ReferenceText() {
    return "000  " + std::string(langfile::kSignature) +
           "\r\n; comment\r\n001  Open\r\n002  Save_As\r\n\r\n003  Close\r\n1699 hidden\r\n199  0\r\n200  Tahoma\r\n";
}

class LanguageFolder : public TempDir {
public:
    LanguageFolder() { WriteText(path() / "English.lng", ReferenceText()); }
    std::string folder() const { return path().string(); }
};

} // namespace fixtures
