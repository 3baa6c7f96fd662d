// Renders every screen and option page of the main window (and the list with a
// few pictures added from a folder), the about box, the folder dialog, the
// capture panel and the capture overlay with a rectangle being drawn, the
// crop window, the colour-effects window, the project window saving that
// list and the language editor's start-up dialog and editor window into PNG
// files, offscreen and with one fixed font, so the windows can be looked at
// without starting the program; then the main window's screens and pages and
// the editing windows again under a long Russian and a long German
// translation made from the English texts (LongTranslation.h). The windows work on a settings file and a
// documents folder of their own, in a temporary folder.
//   quillex_screens <program folder> <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/Form15.h"
#include "app/frmTEST.h"
#include "app/frmabout.h"
#include "app/multilang.h"
#include "app/screens/LongTranslation.h"
#include "capture/FormCaptura.h"
#include "capture/FormCapturaRect.h"
#include "editing/CropView.h"
#include "editing/frmCropImage.h"
#include "editing/frmMain.h"
#include "langeditor/EditorWindow.h"
#include "langeditor/StartupDialog.h"
#include "platform/services/services.h"
#include "platform/ui/global_hotkeys.h"
#include "platform/ui/screen_grab.h"
#include "project/window/frmpack.h"

namespace fs = std::filesystem;
using namespace quillex;

namespace {

class ScratchEnvironment : public platform::EnvironmentService {
public:
    explicit ScratchEnvironment(std::string documents) : documents_(std::move(documents)) {}
    std::string DocumentsFolder() override { return documents_; }
    bool AnotherInstanceRunning() override { return false; }

private:
    std::string documents_;
};

void useOneFixedFont() {
    QFont::insertSubstitution("Verdana", "DejaVu Sans");
    QFont::insertSubstitution("Tahoma", "DejaVu Sans");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QApplication::setFont(QFont("DejaVu Sans", 8));
}

bool save(QWidget& window, const fs::path& folder, const std::string& name) {
    const fs::path file = folder / (name + ".png");
    if (!window.grab().save(QString::fromStdString(file.string()), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
}

// A few pictures to list: a sky over hills, rings and stripes, each as a
// different kind of file, so the list shows what adding pictures looks like.
void paintSamplePictures(const QString& folder) {
    QImage hills(640, 480, QImage::Format_RGB32);
    QPainter painter(&hills);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(250, 210, 150));
    painter.fillRect(hills.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 120, 60));
    painter.drawEllipse(QPointF(160, 520), 360, 200);
    painter.setBrush(QColor(40, 95, 50));
    painter.drawEllipse(QPointF(520, 540), 320, 190);
    painter.end();
    hills.save(folder + "/hills.jpg", "JPG", 90);

    QImage rings(400, 400, QImage::Format_ARGB32);
    rings.fill(Qt::transparent);
    painter.begin(&rings);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int ring = 0; ring < 5; ++ring) {
        painter.setPen(QPen(QColor::fromHsv(ring * 60, 200, 230), 18));
        painter.drawEllipse(QPointF(200, 200), 40 + ring * 35, 40 + ring * 35);
    }
    painter.end();
    rings.save(folder + "/rings.png", "PNG");

    QImage stripes(300, 200, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, ((x + y) / 25) % 2 ? qRgb(230, 90, 40) : qRgb(250, 240, 220));
    stripes.save(folder + "/stripes.bmp", "BMP");
}

// The capture windows' screen: a picture of the main window, and hot keys that are all free.
class PictureScreen : public platform::ScreenGrabber {
public:
    explicit PictureScreen(QImage picture) : picture_(std::move(picture)) {}
    platform::ScreenGrab CaptureDesktop() override { return {picture_, {}}; }

private:
    QImage picture_;
};

class FreeHotKeys : public platform::GlobalHotKeys {
public:
    bool RegisterHotKey(int, uint32_t, uint32_t) override { return true; }
    void UnregisterHotKey(int) override {}
};

void sendMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), button, held, {});
    QApplication::sendEvent(&target, &event);
}

bool saveCaptureWindows(frmTEST& window, const fs::path& output) {
    PictureScreen screen(window.grab().toImage());
    FormCaptura panel(window, screen, std::make_unique<FreeHotKeys>());
    bool ok = save(panel, output, "14-capture-panel");
    FormCapturaRect overlay(
        window, screen.CaptureDesktop().picture, [] {}, nullptr);
    sendMouse(overlay, QEvent::MouseMove, {200, 150}, Qt::NoButton, Qt::NoButton);
    sendMouse(overlay, QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(overlay, QEvent::MouseMove, {560, 300}, Qt::NoButton, Qt::LeftButton);
    ok &= save(overlay, output, "15-capture-overlay");
    return ok;
}

void clickFirstRow(QTreeWidget& view) {
    const QPoint at = view.visualItemRect(view.topLevelItem(0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, {}, {});
    QApplication::sendEvent(view.viewport(), &release);
}

// A drag with the left button from `from` to `to`, as the window system delivers it.
void dragOn(QWidget& widget, QPoint from, QPoint to) {
    auto send = [&widget](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, {});
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, {});
}

// The language editor over a copy of the program's Lang folder: its start-up
// dialog with the first file chosen, and the editor starting a new language.
bool saveLanguageEditor(const std::string& programFolder, const QString& scratch, const fs::path& output) {
    const fs::path languages = scratch.toStdString() + "/Lang";
    fs::create_directories(languages);
    fs::copy_file(fs::path(programFolder) / "Lang" / "English.lng", languages / "English.lng");
    tolvane::StartupDialog startup(languages.string(), {});
    startup.show();
    startup.Open();
    if (startup.FileList()->count() > 0) startup.FileList()->setCurrentRow(0);
    bool ok = save(startup, output, "20-tolvane-startup");
    tolvane::EditorWindow editor(languages.string());
    editor.SetLanguageName("Dansk");
    editor.resize(1000, 700);
    editor.show();
    QApplication::processEvents();
    ok &= save(editor, output, "21-tolvane-editor");
    return ok;
}

// The start screen, the main settings, the list, every option page and the
// list with the sample pictures of `pictures` added, named after `prefix`.
bool saveMainWindowScreens(frmTEST& window, const QString& pictures, const fs::path& output,
                           const std::string& prefix) {
    const auto name = [&prefix](const char* screen) { return prefix + screen; };
    bool ok = save(window, output, name("01-start"));
    window.a_Click(11);
    ok &= save(window, output, name("02-main-settings"));
    window.a_Click(12);
    ok &= save(window, output, name("03-image-list"));
    window.a_Click(2);
    const std::pair<int, const char*> pages[] = {
        {28, "04-page-general"},   {15, "05-page-page-size"},      {16, "06-page-bookmark"}, {26, "07-page-properties"},
        {17, "08-page-watermark"}, {27, "09-page-viewer-options"}, {39, "10-page-language"},
    };
    for (auto [command, page] : pages) {
        window.a_Click(command);
        ok &= save(window, output, name(page));
    }
    window.a_Click(12);
    window.loadfolder(pictures);
    if (auto* list = window.findChild<QTreeWidget*>("lv"); list && list->topLevelItemCount() > 0) clickFirstRow(*list);
    ok &= save(window, output, name("13-image-list-filled"));
    return ok;
}

// The crop window on the selected picture, fitted, with a selection; the
// colour-effects window on it with its thumbnails, then after an effect with
// the red panel open.
bool saveEditingWindows(frmTEST& window, const std::string& programFolder, const fs::path& output,
                        const std::string& prefix) {
    frmCropImage crop(window, nullptr, programFolder);
    crop.show();
    while (crop.fitting()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    dragOn(*crop.view(), QPoint(150, 60), QPoint(420, 250));
    bool ok = save(crop, output, prefix + "16-crop-window");
    frmMain effects(window);
    if (effects.load()) {
        effects.show();
        effects.RenderThumbnails();
        ok &= save(effects, output, prefix + "17-colour-effects");
        effects.ThumbnailClick(int(ThumbnailEffect::Silk));
        effects.ColourButtonClick(ColourPanel::Red);
        ok &= save(effects, output, prefix + "18-colour-effects-red-panel");
    }
    return ok;
}

// The main window and the editing windows again under long translations
// made from the English texts, one file per language written beside the
// scratch settings; the screens' names start with the language's name.
bool saveLongTranslationScreens(platform::SettingsStore& store, const std::string& programFolder,
                                const QString& scratch, const QString& pictures, const fs::path& output) {
    langfile::TextTable english;
    langfile::LoadLanguageFile(programFolder + "/Lang/English.lng", english, langfile::KeyRule::WholeNumber);
    bool ok = true;
    for (const LongLanguage* language : {&kLongRussian, &kLongGerman}) {
        const std::string file = (scratch + "/" + language->name + ".lng").toStdString();
        std::ofstream(file, std::ios::binary) << LongLanguageFile(english, *language);
        LoadLanguageFile(file);
        frmTEST window(store, programFolder);
        if (!window.load()) return false;
        const std::string prefix = std::string(language->name) + "-";
        ok &= saveMainWindowScreens(window, pictures, output, prefix);
        ok &= saveEditingWindows(window, programFolder, output, prefix);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <output folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useOneFixedFont();
    const std::string programFolder = argv[1];
    const fs::path output = argv[2];
    fs::create_directories(output);

    QTemporaryDir scratch;
    ScratchEnvironment environment(scratch.path().toStdString());
    platform::Services services = platform::services();
    services.environment = &environment;
    platform::ScopedServices installed(services);
    platform::SettingsStore store(scratch.filePath("settings").toStdString());
    LoadLanguageFile(programFolder + "/Lang/English.lng");

    frmTEST window(store, programFolder);
    if (!window.load()) {
        std::fprintf(stderr, "%s\n", window.loadProblem().toStdString().c_str());
        return 1;
    }
    const QString pictures = scratch.filePath("pictures");
    fs::create_directories(pictures.toStdString());
    paintSamplePictures(pictures);
    bool ok = saveMainWindowScreens(window, pictures, output, "");
    ok &= saveCaptureWindows(window, output);
    ok &= saveEditingWindows(window, programFolder, output, "");

    frmabout about(programFolder);
    ok &= save(about, output, "11-about-box");
    Form15 folders(programFolder, [](const QString&) {});
    ok &= save(folders, output, "12-folder-dialog");

    // The project window halfway through saving the listed pictures.
    frmpack saving(window);
    saving.setLod(scratch.filePath("pictures.QLXP"));
    bool grabbed = false;
    QObject::connect(&saving.ProgressBar1(), &QProgressBar::valueChanged, [&](int value) {
        if (grabbed || value * 2 < saving.ProgressBar1().maximum()) return;
        grabbed = true;
        ok &= save(saving, output, "19-project-window-saving");
    });
    saving.Timer2().start();
    saving.exec();
    ok &= grabbed && saving.outcome().done;
    ok &= saveLanguageEditor(programFolder, scratch.path(), output);
    ok &= saveLongTranslationScreens(store, programFolder, scratch.path(), pictures, output);
    return ok ? 0 : 1;
}
