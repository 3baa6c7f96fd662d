// The main window's load and unload steps, the pointer and press effects,
// window dragging, and the commands the window runs itself: Exit, Help,
// Product Website and the language page.
#include "app/frmTEST_p.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QWindow>

#include "app/DragForm.h"
#include "app/HostedControls.h"
#include "app/ProductInfo.h"
#include "app/ProgramFiles.h"
#include "app/UiText.h"
#include "app/basMAIN.h"
#include "app/build/PdfBuilds.h"
#include "app/multilang.h"
#include "platform/kernel/program_folder.h"
#include "platform/kernel/safe_file_write.h"
#include "platform/services/open_with_desktop.h"
#include "platform/services/services.h"

namespace quillex {

namespace fs = std::filesystem;

namespace {

QString removeAll(QString text, const QString& part) { return text.remove(part, Qt::CaseSensitive); }

// A file or folder beside the program, whatever the case of its name.
std::string beside(const std::string& programFolder, const std::string& name) {
    return platform::FindIgnoringCase(programFolder + "/" + name);
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

QString cannotStart(const std::string& picture) {
    return QStringLiteral("Quillex cannot start: the picture \"%1\" is missing or damaged.")
        .arg(QString::fromStdString(picture));
}

} // namespace

bool frmTEST::Private::load() {
    // 1. The settings key of the options.
    if (!store().createKey()) {
        loadProblem_ = "The settings of Quillex cannot be stored: the settings key could not be created.";
        return false;
    }
    // 2. The start screen comes into view.
    showScreen("Picture4", true);
    // 3, 4. The pictures of the buttons and the toolbar banner.
    for (Control& control : controls_.all()) {
        if (control.row->kind != ControlKind::PictureButton) continue;
        const std::string file = beside(programFolder_, std::string("Resource/") + control.row->picture);
        if (!static_cast<PictureButton*>(control.widget)->LoadPicture(QString::fromStdString(file))) {
            loadProblem_ = cannotStart(file);
            return false;
        }
    }
    const std::string bannerFile = beside(programFolder_, "Resource/b.png");
    QPixmap banner;
    if (!banner.load(QString::fromStdString(bannerFile), "PNG")) {
        loadProblem_ = cannotStart(bannerFile);
        return false;
    }
    auto* b = controls_.get<QLabel>("b");
    b->setPixmap(banner);
    b->move(b->x(), platform::TwipsToPixels(15));
    // 5. The page size list starts at "Image size". That is no choice of the
    // user's: the stored page size stays for New PDF to read.
    {
        auto* pageSizes = controls_.get<QComboBox>("Combo1");
        const QSignalBlocker quiet(pageSizes);
        pageSizes->setCurrentIndex(0);
    }

    // From here on a failing step is skipped.
    // 6, 7, 8. The program's folders under the documents folder; the work folder.
    const std::string documents = platform::services().environment->DocumentsFolder();
    const fs::path home = fs::path(documents.empty() ? "/" : documents) / "Velmarind Brevant";
    const fs::path work = home / "Projects" / "Temp";
    for (const fs::path& folder : {home, home / "Projects", work}) {
        std::error_code error;
        fs::create_directory(folder, error);
    }
    createImageList(work.string());
    // The work copies are made again from the user's files: renamed into
    // place whole, they need not wait for the disk one by one.
    ReplaceWithoutSyncInside(work.string());
    // 9. The window shows itself, centred, with its design texts.
    centreOnScreen();
    q.show();
    // 10. The work folder is emptied of what the last run left.
    emptyWorkFolder();
    // 11, 12. The language page.
    listLanguages();
    QString chosen = QString::fromStdString(store_.GetSetting("Velmarind", "PDF", "Lang"));
    if (chosen.isEmpty()) chosen = "English";
    controls_.get<QLabel>("Label40")->setText(removeAll(chosen, ".lng"));
    // 13. english.txt beside the program overrides the chosen language's entries.
    LoadLanguageFile(beside(programFolder_, "english.txt"));
    // 14 to 17. Texts, lists and menu captions.
    translate();
    fillViewerLists();
    setMenuCaptions();
    return true;
}

void frmTEST::Private::centreOnScreen() {
    q.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        q.move(screen->availableGeometry().center() - q.rect().center());
}

void frmTEST::Private::emptyWorkFolder() {
    const fs::path work = list_->workFolder();
    for (const fs::path& file : listFolderFiles(work)) deleteUnlessReadOnly(file);
}

// The list selects the language the program runs in, none when that file is
// missing (the program then runs without one).
void frmTEST::Private::listLanguages() {
    auto* languages = controls_.get<QComboBox>("Combo4");
    languages->clear();
    const std::string folder = beside(programFolder_, "Lang");
    const std::string inUse = ChosenLanguagePath(store_, programFolder_);
    int current = -1;
    for (const std::string& file : listFiles(folder, ".lng")) {
        if (sameFile(folder + "/" + file, inUse)) current = languages->count();
        languages->addItem(removeAll(QString::fromStdString(file), ".lng"));
    }
    languages->setCurrentIndex(current);
}

// Unload: nothing of the window outlives it; the program ends with it.
void frmTEST::Private::closeEvent(QCloseEvent* event) {
    // Closing while an adder or a build runs would pull the list or the
    // writer from under it.
    if (busy_) {
        // The window closes once the build or the add is over and no worker runs.
        closeWhenIdle_ = true;
        event->ignore();
    } else {
        event->setAccepted(settleEdits());
    }
}

bool frmTEST::Private::eventFilter(QObject* watched, QEvent* event) {
    if (customSizeKeyFilter(watched, event)) return true;
    if (listViewEvent(watched, event)) return true;
    if (watched == surface_) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            // Only the background itself moves the window; a control takes its own presses.
            if (press->button() == Qt::LeftButton && !surface_->childAt(press->position().toPoint())) DragForm(q);
        } else if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            if (!surface_->childAt(move->position().toPoint())) backgroundMouseMove();
        }
        return false;
    }
    const QString name = watched->objectName();
    if (event->type() == QEvent::MouseMove && (name == "lblSIMPLE" || name == "lblADVANCE" || name == "lblCLOSE"))
        setLabelBold(name, true);
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // "Create Advance PDF" is the Build command, with its checks and its save dialog.
        if (name == "lblADVANCE") a_Click(kBuildCommand);
        if (name == "lblCLOSE") q.close();
    }
    return false;
}

void frmTEST::Private::backgroundMouseMove() {
    controls_.get<QLabel>("Label18")->clear();
    for (const char* name : {"lblSIMPLE", "lblADVANCE", "lblCLOSE"}) setLabelBold(name, false);
}

void frmTEST::Private::setLabelBold(const QString& name, bool bold) {
    QWidget* label = controls_.widget(name);
    QFont font = label->font();
    if (font.bold() == bold) return;
    font.setBold(bold);
    label->setFont(font);
    label->adjustSize();
}

void frmTEST::Private::wirePictureButtons() {
    for (Control& control : controls_.all()) {
        if (control.row->kind != ControlKind::PictureButton) continue;
        auto* button = static_cast<PictureButton*>(control.widget);
        const int index = control.row->index;
        connect(button, &PictureButton::Entered, this, [button] { button->SetHoverLevel(10); });
        connect(button, &PictureButton::Left, this, [button] { button->SetHoverLevel(0); });
        connect(button, &PictureButton::Pressed, this, [button](Qt::MouseButton which) {
            if (which == Qt::LeftButton) button->SetOffset(1, 1, true);
        });
        connect(button, &PictureButton::Released, this, [button](Qt::MouseButton which) {
            if (which != Qt::LeftButton) return;
            button->SetOffset(0, 0, true);
            if (!button->IsPointerInside()) button->SetHoverLevel(0);
        });
        connect(button, &PictureButton::Moved, this, [this, button] {
            auto* status = controls_.get<QLabel>("Label18");
            status->clear();
            if (!button->toolTip().isEmpty()) status->setText(button->toolTip());
        });
        connect(button, &PictureButton::Clicked, this, [this, index] { a_Click(index); });
    }
    connect(controls_.get<KorButton>("korbutton1"), &KorButton::Click, this, [this] { saveLanguage(); });
    connect(controls_.get<KorButton>("korbutton2"), &KorButton::Click, this, [this] { startLanguageEditor(); });
}

void frmTEST::Private::menuClick(const MenuRow& menu) {
    const QString name = QString::fromUtf8(menu.name);
    if (name == "extend") q.close();
    else if (name == "hlp") openHelp();
    else if (name == "websit") openWebsite();
    else if (menu.command >= 0) a_Click(menu.command);
}

void frmTEST::Private::openHelp() { platform::OpenWithDesktop(beside(programFolder_, kHelpFileName)); }

void frmTEST::Private::openWebsite() { platform::OpenWithDesktop(kProductWebsite); }

void frmTEST::Private::message(const QString& text, int style) {
    platform::services().messageBoxes->Show(text.toStdString(), style, platform::kProgramTitle);
}

void frmTEST::Private::saveLanguage() {
    auto* languages = controls_.get<QComboBox>("Combo4");
    // With no language file listed there is nothing to choose: storing ".lng"
    // alone would leave the next start without any text.
    if (languages->count() == 0 || languages->currentText().isEmpty()) return;
    const std::string file = (languages->currentText() + ".lng").toStdString();
    // The language already chosen: nothing to change, nothing to say.
    if (sameFile(LanguagePath(programFolder_, file), ChosenLanguagePath(store_, programFolder_))) return;
    if (!store_.SaveSetting("Velmarind", "PDF", "Lang", file)) {
        message("The language choice could not be saved.", platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }
    message(uiText(171), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void frmTEST::Private::startLanguageEditor() {
    // The editor works on the language files of its own folder; a missing editor shows nothing.
    const std::string lang = beside(programFolder_, "Lang");
    platform::services().shell->StartProgram(beside(lang, kLanguageEditorName), lang);
}

} // namespace quillex
