/*
 * Connects the editor's font object to a chooser callback that works on a LogFont. ShowFontDialog
 * turns the object's point size into a positive pixel height, runs the chooser and copies the
 * result back only when the chooser confirms. DesktopFontChooser builds that callback around Qt's
 * own font dialog: it opens on the writing system that matches the incoming character set, and
 * maps the writing system chosen back to a character set. FaceNameWithoutFoundry makes sure the
 * stored name is a plain face name.
 */
#include "langeditor/FontDialog.h"

#include "langeditor/Twips.h"
#include "langeditor/WritingSystems.h"

#include <QComboBox>
#include <QFont>
#include <QFontDialog>

#include <algorithm>
#include <cstdlib>

namespace tolvane {

namespace {

// The dialog's writing-system list: its only combo box, one entry for each
// writing system in their order, "Any" first.
QComboBox* WritingSystemList(QFontDialog& dialog) {
    // Exactly one combo box is required; with none or several the result is null, and the chooser
    // then leaves the character set as it came in.
    const QList<QComboBox*> lists = dialog.findChildren<QComboBox*>();
    return lists.size() == 1 ? lists.front() : nullptr;
}

} // namespace

std::string FaceNameWithoutFoundry(const std::string& family) {
    // rfind finds the last " [", so only the final bracketed tag goes: "C059 [UKWN]" gives "C059".
    // A name that starts with " [" is returned whole, so the face name never becomes empty.
    const size_t tag = family.rfind(" [");
    if (tag == std::string::npos || tag == 0 || !family.ends_with(']')) {
        return family;
    }
    return family.substr(0, tag);
}

FontChooser DesktopFontChooser(QWidget* owner) {
    return [owner](LogFont& font, int32_t& colour) {
        QFont initial(QString::fromStdString(font.faceName));
        // The LogFont height is positive going in, and max(1, ...) keeps the pixel size valid even
        // when it is 0.
        initial.setPixelSize(std::max(1, font.height));
        // A weight of 0 is read as normal (400), and any other weight is held within 100–900.
        initial.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
        initial.setItalic(font.italic != 0);
        initial.setUnderline(font.underline != 0);
        initial.setStrikeOut(font.strikeOut != 0);
        QFontDialog dialog(initial, owner);
        // The writing-system combo box that WritingSystemList looks for belongs to Qt's own
        // dialog, so the native dialog is turned off.
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        QComboBox* writingSystems = WritingSystemList(dialog);
        if (writingSystems != nullptr) {
            // The combo index is cast from the WritingSystem enum, which relies on the combo
            // listing the systems in enum order with "Any" at index 0. The font is then set again
            // after the writing system has been switched.
            writingSystems->setCurrentIndex(int(WritingSystemOfCharset(font.charset)));
            dialog.setCurrentFont(initial);
        }
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        const QFont chosen = dialog.selectedFont();
        if (writingSystems != nullptr) {
            // The same enum order turns the chosen index back into a writing system.
            const auto system = QFontDatabase::WritingSystem(writingSystems->currentIndex());
            font.charset = uint8_t(CharsetOfWritingSystem(system, font.charset));
        }
        font.faceName = FaceNameWithoutFoundry(chosen.family().toStdString());
        // The pixel size is -1 when the font was given in points, and then the points are
        // converted at 96 dpi: 9.75 pt gives 13 px, stored as -13.
        font.height = -(chosen.pixelSize() > 0 ? chosen.pixelSize() : PointsToPixels(chosen.pointSizeF()));
        font.weight = int32_t(chosen.weight());
        font.italic = chosen.italic() ? 1 : 0;
        font.underline = chosen.underline() ? 1 : 0;
        font.strikeOut = chosen.strikeOut() ? 1 : 0;
        (void)colour; // the dialog offers no colour of its own; the one given stays
        return true;
    };
}

bool ShowFontDialog(FontObject& font, int32_t& colour, const FontChooser& chooser) {
    LogFont logFont;
    // 8.25 pt gives 11 px. abs keeps the height positive, as the chooser expects.
    logFont.height = std::abs(PointsToPixels(font.size));
    logFont.weight = font.weight;
    logFont.italic = font.italic ? 1 : 0;
    logFont.underline = font.underline ? 1 : 0;
    logFont.strikeOut = font.strikethrough ? 1 : 0;
    logFont.charset = uint8_t(font.charset);
    logFont.faceName = font.name.substr(0, LogFont::kFaceNameLength);

    // The chooser works on a copy, so `colour` stays untouched when the dialog is cancelled.
    int32_t chosenColour = colour;
    // An empty chooser counts as a cancel.
    if (!chooser || !chooser(logFont, chosenColour)) {
        return false;
    }
    colour = chosenColour;
    const size_t nul = logFont.faceName.find('\0');
    // find returns npos when there is no NUL, so min picks the shorter of the string's length and
    // the 31-character limit.
    font.name = logFont.faceName.substr(0, std::min({nul, logFont.faceName.size(), LogFont::kFaceNameLength}));
    font.weight = logFont.weight;
    font.italic = logFont.italic != 0;
    font.strikethrough = logFont.strikeOut != 0;
    font.underline = logFont.underline != 0;
    font.charset = logFont.charset;
    // The height comes back negative, so it is negated first: -11 px gives 8.25 pt, which matches
    // the default size coming back unchanged.
    font.size = PixelsToPoints(-logFont.height);
    return true;
}

} // namespace tolvane
