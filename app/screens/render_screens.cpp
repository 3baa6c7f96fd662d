// Renders every screen and option page of the main window, the about box and
// the folder dialog into PNG files, offscreen and with one fixed font, so the
// windows can be looked at without starting the program. The windows work on
// a settings file and a documents folder of their own, in a temporary folder.
//   quillex_screens <program folder> <output folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>

#include "app/Form15.h"
#include "app/frmTEST.h"
#include "app/frmabout.h"
#include "app/multilang.h"
#include "platform/services/services.h"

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

bool save(QWidget& window, const fs::path& folder, const char* name) {
    const fs::path file = folder / (std::string(name) + ".png");
    if (!window.grab().save(QString::fromStdString(file.string()), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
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
    bool ok = save(window, output, "01-start");
    window.a_Click(11);
    ok &= save(window, output, "02-main-settings");
    window.a_Click(12);
    ok &= save(window, output, "03-image-list");
    window.a_Click(2);
    const std::pair<int, const char*> pages[] = {
        {28, "04-page-general"},   {15, "05-page-page-size"},      {16, "06-page-bookmark"}, {26, "07-page-properties"},
        {17, "08-page-watermark"}, {27, "09-page-viewer-options"}, {39, "10-page-language"},
    };
    for (auto [command, name] : pages) {
        window.a_Click(command);
        ok &= save(window, output, name);
    }
    frmabout about(programFolder);
    ok &= save(about, output, "11-about-box");
    Form15 folders(programFolder, [](const QString&) {});
    ok &= save(folders, output, "12-folder-dialog");
    return ok ? 0 : 1;
}
