/*
 * Builds the folder dialog from the static look and control table, wires its three buttons by row
 * name, then translates it and sets the title again from a text entry. Select... writes the
 * browsed folder into the read-only text box. OK hides the dialog, hands any non-empty folder to
 * the adder given at construction, and only then accepts. Cancel rejects and adds nothing.
 */
#include "app/Form15.h"

#include <QLineEdit>

#include "app/HostedControls.h"
#include "app/TranslationRule.h"
#include "app/UiText.h"
#include "platform/services/services.h"

namespace quillex {

namespace {

using enum ControlKind;

constexpr uint32_t kNone = kNoColor;
constexpr uint32_t kButtonGrey = 0x00E3E3E3;
constexpr int kTitleEntry = 167;

} // namespace

const WindowLook& Form15::windowLook() {
    static const WindowLook look{"Tahoma", 8.25, 0x00FFFFFF, 6855, 2685};
    return look;
}

const std::vector<ControlRow>& Form15::controlTable() {
    // Rows are looked up by their first column, so the get calls in the constructor need
    // "bt_fldr", "chameleonButton1", "korbutton2" and "Text1" to keep these names.
    static const std::vector<ControlRow> rows = {
        {"Label5", -1, Label, "", -20, 0, 6885, 735, "", "Label5", "", "", 0, 0x00FFFFFF, 0x00FFFFFF, kBorder, ""},
        {"Image1", -1, Image, "", 135, 135, 540, 540, "", "", "", "", 0, kNone, kNone, 0, "folder_dialog.png"},
        {"Label6", -1, Label, "", 855, 165, 5520, 495, "167", "Select Folder", "", "Tahoma", 18, 0x00000000, kNone,
         kTransparent, ""},
        {"Label1", -1, Label, "", 240, 960, 4095, 255, "168", "Select Folder ..............", "", "Tahoma", 8.25,
         0x00000000, kNone, kTransparent | kWordWrap, ""},
        {"Text1", -1, TextBox, "", 240, 1320, 5175, 405, "", "", "", "Tahoma", 9.75, kNone, 0x00F5F5F5, kReadOnly, ""},
        {"bt_fldr", -1, Button, "", 5400, 1320, 1335, 405, "169", "Select...", "", "Tahoma", 8.25, kNone, kButtonGrey,
         0, ""},
        {"chameleonButton1", -1, Button, "", 5400, 2160, 1335, 405, "25", "OK", "", "Tahoma", 8.25, kNone, kButtonGrey,
         0, ""},
        {"korbutton2", -1, Button, "", 4080, 2160, 1335, 405, "132", "Cancel", "", "Tahoma", 8.25, kNone, kButtonGrey,
         0, ""},
    };
    return rows;
}

Form15::Form15(const std::string& programFolder, FolderAdder loadfolder, QWidget* parent)
    : QDialog(parent), loadfolder_(std::move(loadfolder)) {
    setWindowTitle("Select Folder");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Must come before the connects, because get finds only controls that build has made.
    controls_.build(this, windowLook(), controlTable(), programFolder);
    connect(controls_.get<KorButton>("bt_fldr"), &KorButton::Click, this, &Form15::bt_fldr_Click);
    connect(controls_.get<KorButton>("chameleonButton1"), &KorButton::Click, this, &Form15::chameleonButton1_Click);
    connect(controls_.get<KorButton>("korbutton2"), &KorButton::Click, this, &Form15::korbutton2_Click);
    ApplyTranslationRule(*this, LangText(), TranslationVariant::B);
    showLineBreaks(*this);
    // Replaces the English title set above with entry kTitleEntry, after the translation rule has
    // run.
    setWindowTitle(uiText(kTitleEntry));
}

void Form15::bt_fldr_Click() {
    const std::string folder = platform::services().fileDialogs->BrowseForFolder("Select Folder");
    // A cancelled browser leaves the former choice.
    if (!folder.empty()) controls_.get<QLineEdit>("Text1")->setText(QString::fromStdString(folder));
}

void Form15::chameleonButton1_Click() {
    // The dialog is off screen while the adder runs, and accept comes only after the adder
    // returns.
    hide();
    const QString folder = controls_.get<QLineEdit>("Text1")->text();
    // An empty box means nothing was chosen. Nothing is added, yet the dialog still accepts.
    if (!folder.isEmpty()) loadfolder_(folder);
    accept();
}

void Form15::korbutton2_Click() { reject(); }

} // namespace quillex
