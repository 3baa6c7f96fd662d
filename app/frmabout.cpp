/*
 * Builds the about box from two fixed tables: windowLook gives the window's font and colour, and
 * controlTable gives one row per control, both handed to WindowControls in the constructor. The
 * constructor then wires the OK button to accept, makes the web and mail labels clickable through
 * this dialog's own event filter, translates the captions and sizes the notice. eventFilter opens
 * the website or a mailto link when one of those two labels gets a left click.
 */
#include "app/frmabout.h"

#include <QLabel>
#include <QMouseEvent>

#include "app/HostedControls.h"
#include "app/ProductInfo.h"
#include "app/TranslationRule.h"
#include "app/multilang.h"
#include "platform/services/open_with_desktop.h"
#include "platform/services/services.h"

namespace quillex {

namespace {

using enum ControlKind;

// Fills the table's colour columns that set no colour.
constexpr uint32_t kNone = kNoColor;

} // namespace

const WindowLook& frmabout::windowLook() {
    // Built on the first call and shared by every about box after that.
    static const WindowLook look{"Tahoma", 8.25, 0x00FFFFFF, 7950, 5175};
    return look;
}

const std::vector<ControlRow>& frmabout::controlTable() {
    // Label3 and Label1 have zero size and the auto-size flag, so their extent follows the link
    // text they show.
    static const std::vector<ControlRow> rows = {
        {"Image6", -1, Image, "", 0, 0, 7950, 5175, "", "", "", "", 0, kNone, kNone, 0, "about_background.png"},
        {"Image9", -1, Image, "", 0, 0, 6000, 1155, "", "", "", "", 0, kNone, kNone, 0, "about_banner.png"},
        {"Label5", -1, Label, "", 2160, 1440, 1215, 255, "159", "Version :", "", "Arial", 8.25, 0x00000000, kNone,
         kTransparent | kBold, ""},
        {"Label11", -1, Label, "", 3480, 1440, 2895, 255, "", "2.0,   Build 24062012D", "", "Tahoma", 8.25, 0x00000080,
         kNone, kTransparent | kBold, ""},
        {"Label14", -1, Label, "", 2160, 1800, 3255, 255, "", "Made by Velmarind.", "", "Tahoma", 8.25, 0x00000000,
         kNone, kTransparent | kBold, ""},
        {"Line1", -1, Line, "", 2160, 2160, 4080, 15, "", "", "", "", 0, kNone, kNone, 0, ""},
        {"Label12", -1, Label, "", 2160, 2280, 615, 255, "", "WWW :", "", "Arial", 8.25, 0x00000000, kNone,
         kTransparent | kBold, ""},
        {"Label3", -1, Label, "", 2880, 2280, 0, 0, "", kProductWebsite, "", "Arial", 8.25, 0x00FF0000, kNone,
         kTransparent | kAutoSize, ""},
        {"Label13", -1, Label, "", 2160, 2520, 615, 255, "", "Email :", "", "Arial", 8.25, 0x00000000, kNone,
         kTransparent | kBold, ""},
        {"Label1", -1, Label, "", 2880, 2520, 0, 0, "", kProductMail, "", "Arial", 8.25, 0x00FF0000, kNone,
         kTransparent | kAutoSize, ""},
        {"Line2", -1, Line, "", 2160, 2760, 4080, 15, "", "", "", "", 0, kNone, kNone, 0, ""},
        {"Label15", -1, Label, "", 120, 4080, 7725, 500, "157",
         "This program is provided as is, without warranty of any kind. Use it at your own risk.", "", "Tahoma", 8.25,
         0x00404040, kNone, kTransparent | kWordWrap, ""},
        {"korbutton1", -1, Button, "", 6840, 4680, 975, 375, "25", "OK", "", "Tahoma", 8.25, 0x00000000, 0x00E3E3E3, 0,
         ""},
    };
    return rows;
}

frmabout::frmabout(const std::string& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    // Must run before the lookups below, which find controls by their table names.
    controls_.build(this, windowLook(), controlTable(), programFolder);
    // Only these two labels act as links; the filter sends their clicks to eventFilter.
    for (const char* link : {"Label1", "Label3"}) {
        QWidget* label = controls_.widget(link);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    connect(controls_.get<KorButton>("korbutton1"), &KorButton::Click, this, &QDialog::accept);
    // Translation comes before the notice is sized, because a longer translated text can wrap into
    // more lines.
    ApplyTranslationRule(*this, LangText(), TranslationVariant::A);
    showLineBreaks(*this);
    // The legal notice grows downwards with its text.
    auto* notice = controls_.get<QLabel>("Label15");
    // With word wrap, heightForWidth gives the height the text needs at the label's fixed width,
    // so a longer translation gets a taller label.
    notice->setFixedHeight(notice->heightForWidth(notice->width()));
}

bool frmabout::eventFilter(QObject* watched, QEvent* event) {
    // Any event other than a left-button release passes through untouched.
    if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    if (watched == controls_.widget("Label3")) platform::OpenWithDesktop(kProductWebsite);
    else if (watched == controls_.widget("Label1")) platform::OpenWithDesktop(std::string("mailto:") + kProductMail);
    // Returning false lets the label handle the release as well; the filter only adds the opening
    // of the link.
    return false;
}

} // namespace quillex
