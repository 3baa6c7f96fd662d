/*
 * Runs the first window, a fixed-size dialog. "Create New" or "Open" reveals one of two panels
 * that share the same place and grows the dialog to show it. The name panel checks a new language
 * name against the folder. The file panel lists the folder's .lng files as they stood at
 * construction. Both end in Finish, which calls the hand-over with the language name and whether
 * an existing file should be read, then hides the dialog and schedules its deletion. All places
 * and sizes are given in twips and converted to pixels.
 */
#include "langeditor/StartupDialog.h"

#include "langeditor/EditorWindow.h"
#include "langeditor/LanguageNames.h"
#include "langeditor/Twips.h"
#include "langeditor/WindowLayout.h"
#include "platform/services/services.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>

namespace tolvane {

namespace {

constexpr int kClientWidth = 6825;
// The starting height ends above the panels, which start at 3600 twips, so they stay out of view
// until ShowPanel grows the dialog to kOpenHeight.
constexpr int kStartHeight = 3390;
// The outer height 6630 less the caption and the border.
constexpr int kOpenHeight = 6630 - 450;

QPixmap HeaderPicture() {
    // At 15 twips a pixel, 720 twips is 48 px.
    const int size = TwipsToPixels(720);
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2f, 0x6f, 0xb5));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), 8, 8);
    painter.setPen(Qt::white);
    painter.setFont(PointFont(QStringLiteral("Tahoma"), 14, true));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("Aa"));
    return picture;
}

} // namespace

StartupDialog::StartupDialog(std::string folder, HandOver handOver, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      folder_(std::move(folder)), handOver_(std::move(handOver)) {
    setWindowTitle(QStringLiteral("New Native Language....."));
    // The fixed size stops the user from resizing; only ShowPanel changes it.
    setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kStartHeight));

    auto* header = new QLabel(this);
    header->setFrameStyle(QFrame::Box | QFrame::Plain);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    header->setForegroundRole(QPalette::Text);
    PlaceInTwips(header, 0, 0, 6855, 975);
    auto* picture = new QLabel(this);
    picture->setPixmap(HeaderPicture());
    PlaceInTwips(picture, 120, 120, 720, 720);
    MakeLabel(this, QStringLiteral("Native Language"), PointFont(QStringLiteral("Tahoma"), 9.75, true), 960, 360, 2175,
              375);

    MakeEditorButton(this, QStringLiteral("Create New"), 9.75, 360, 2760, 2415, 495, [this] {
        CreateNew();
    })->setObjectName(QStringLiteral("korbutton2"));
    MakeEditorButton(this, QStringLiteral("Open"), 9.75, 3720, 2760, 2415, 495, [this] {
        Open();
    })->setObjectName(QStringLiteral("korbutton3"));

    // The name panel and the file panel occupy the same rectangle, and only one of them is shown
    // at a time.
    namePanel_ = new QWidget(this);
    PlaceInTwips(namePanel_, 360, 3600, 5895, 1815);
    MakeLabel(namePanel_, QStringLiteral("Native Language"), PointFont(QStringLiteral("Tahoma"), 8.25), 240, 120, 2775,
              375);
    nameBox_ = new QLineEdit(namePanel_);
    nameBox_->setObjectName(QStringLiteral("Text1"));
    nameBox_->setFont(PointFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    PlaceInTwips(nameBox_, 240, 480, 5175, 375);
    MakeEditorButton(namePanel_, QStringLiteral("Create Language File"), 8.25, 3120, 1080, 2295, 495, [this] {
        CreateLanguageFile();
    })->setObjectName(QStringLiteral("korbutton1"));
    // Stays hidden until "Create New" is pressed.
    namePanel_->hide();

    filePanel_ = new QWidget(this);
    PlaceInTwips(filePanel_, 360, 3600, 5895, 1815);
    MakeLabel(filePanel_, QStringLiteral(" Language Files"), PointFont(QStringLiteral("Tahoma"), 8.25, true), 120, 120,
              1695, 375);
    fileList_ = new QListWidget(filePanel_);
    fileList_->setObjectName(QStringLiteral("File1"));
    fileList_->setFont(PointFont(QStringLiteral("Tahoma"), 9.75));
    PlaceInTwips(fileList_, 120, 360, 2775, 1290);
    MakeEditorButton(filePanel_, QStringLiteral("Load"), 8.25, 3480, 600, 1695, 495, [this] {
        Load();
    })->setObjectName(QStringLiteral("korbutton4"));
    filePanel_->hide();

    MakeEditorButton(this, QStringLiteral("Exit"), 8.25, 4920, 5520, 1335, 495, [this] {
        close();
    })->setObjectName(QStringLiteral("korbutton5"));

    // The list is filled once, so files created later do not appear in it.
    for (const std::string& name : ListLanguageFiles(folder_)) {
        fileList_->addItem(QString::fromStdString(name));
    }
    // Centres the dialog on the primary screen's free area; with no screen it keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void StartupDialog::ShowPanel(QWidget* shown, QWidget* hidden) {
    shown->show();
    hidden->hide();
    // Both buttons grow the dialog to the same height, so pressing them again only swaps the
    // panels.
    setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kOpenHeight));
}

void StartupDialog::CreateNew() { ShowPanel(namePanel_, filePanel_); }

void StartupDialog::Open() { ShowPanel(filePanel_, namePanel_); }

// Three checks run in order: empty name, path separator, existing file. Each failure shows a
// message and returns, and the dialog stays open.
void StartupDialog::CreateLanguageFile() {
    const QString name = nameBox_->text();
    const std::string language = name.toStdString();
    auto& messageBoxes = *platform::services().messageBoxes;
    if (name.isEmpty()) {
        messageBoxes.Show("Please write your Native Language name", platform::MB_OK | platform::MB_ICONSTOP,
                          EditorWindow::kProgramTitle);
        return;
    }
    if (!IsAcceptableLanguageName(language)) {
        messageBoxes.Show("A Native Language name cannot hold \"/\" or \"\\\".",
                          platform::MB_OK | platform::MB_ICONSTOP, EditorWindow::kProgramTitle);
        return;
    }
    // The lookup ignores letter case, so "dutch" is refused when "Dutch.lng" exists.
    if (LanguageFileExists(folder_, language)) {
        messageBoxes.Show(language + " already exists.\r\nPlease change Native Language name.",
                          platform::MB_OK | platform::MB_ICONEXCLAMATION, "confirm save new Native Language");
        return;
    }
    // false: a new language has no file for the editor to read.
    Finish(name, false);
}

void StartupDialog::Load() {
    const QListWidgetItem* selected = fileList_->currentItem();
    // A list can have a current item that is not selected, so both conditions are required.
    if (selected == nullptr || !selected->isSelected()) {
        return; // nothing chosen: no language to open
    }
    // "Dutch.lng" gives "Dutch", and true asks the editor to read that file.
    Finish(QString::fromStdString(LanguageNameFromFileName(selected->text().toStdString())), true);
}

void StartupDialog::Finish(const QString& languageName, bool openExisting) {
    // The editor shows before the dialog goes, so the program never runs without a window.
    if (handOver_) {
        handOver_(languageName, openExisting);
    }
    hide();
    // Finish runs inside a button's click handler, so deleteLater waits until that handler has
    // returned instead of destroying the button during its own signal.
    deleteLater();
}

} // namespace tolvane
