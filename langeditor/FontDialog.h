// The font choice of the editor: the desktop's font dialog on a font object
// that also carries the character set of the translated texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace tolvane {

// The font object the editor keeps for its native texts.
struct FontObject {
    std::string name = "MS Sans Serif";
    double size = 8.25; // points
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int32_t charset = 0;
};

// What the dialog is given and gives back: the character height in pixels
// (positive going in, negative coming back), and a face name of at most 31 characters.
struct LogFont {
    static constexpr size_t kFaceNameLength = 31;
    int32_t height = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charset = 0;
    std::string faceName;
};

// Shows a dialog for `font` and `colour`; false when it was cancelled.
using FontChooser = std::function<bool(LogFont& font, int32_t& colour)>;

// The desktop's font dialog over `owner`. It opens on the writing system of
// the given character set, and the writing system chosen in it gives the
// character set back.
FontChooser DesktopFontChooser(QWidget* owner);

// The face name of a font family as the font dialog lists it: a family that
// several foundries make is listed as "C059 [UKWN]", and only "C059" names a face.
std::string FaceNameWithoutFoundry(const std::string& family);

// True when the user confirmed the dialog; then `font` and `colour` hold the
// choice. On false neither changes.
bool ShowFontDialog(FontObject& font, int32_t& colour, const FontChooser& chooser);

} // namespace tolvane
