#include "langeditor/FontDialog.h"

#include "langeditor/Twips.h"

#include <QFont>
#include <QFontDialog>

#include <algorithm>
#include <cstdlib>

namespace tolvane {

FontChooser DesktopFontChooser(QWidget* owner) {
    return [owner](LogFont& font, int32_t& colour) {
        QFont initial(QString::fromStdString(font.faceName));
        initial.setPixelSize(std::max(1, font.height));
        initial.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
        initial.setItalic(font.italic != 0);
        initial.setUnderline(font.underline != 0);
        initial.setStrikeOut(font.strikeOut != 0);
        bool confirmed = false;
        const QFont chosen = QFontDialog::getFont(&confirmed, initial, owner);
        if (!confirmed) {
            return false;
        }
        font.faceName = chosen.family().toStdString();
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
    logFont.height = std::abs(PointsToPixels(font.size));
    logFont.weight = font.weight;
    logFont.italic = font.italic ? 1 : 0;
    logFont.underline = font.underline ? 1 : 0;
    logFont.strikeOut = font.strikethrough ? 1 : 0;
    logFont.charset = uint8_t(font.charset);
    logFont.faceName = font.name.substr(0, LogFont::kFaceNameLength);

    int32_t chosenColour = colour;
    if (!chooser || !chooser(logFont, chosenColour)) {
        return false;
    }
    colour = chosenColour;
    const size_t nul = logFont.faceName.find('\0');
    font.name = logFont.faceName.substr(0, std::min({nul, logFont.faceName.size(), LogFont::kFaceNameLength}));
    font.weight = logFont.weight;
    font.italic = logFont.italic != 0;
    font.strikethrough = logFont.strikeOut != 0;
    font.underline = logFont.underline != 0;
    font.charset = logFont.charset;
    font.size = PixelsToPoints(-logFont.height);
    return true;
}

} // namespace tolvane
