// The quillex program: start-up, then the main window's events until it closes.
#include "app/basMAIN.h"
#include "app/frmTEST.h"
#include "platform/kernel/program_folder.h"
#include "platform/services/services.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/program_icon.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

bool DisplayAvailable() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fputs("Quillex needs a display to show its window.\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // Every window, dialog and message box shows the program's icon.
    QApplication::setWindowIcon(platform::ProgramIcon(platform::ProgramFolder() + "/Resource", "quillex"));
    platform::InstallDesktopServices();

    std::unique_ptr<quillex::frmTEST> mainWindow;
    bool loaded = false;
    auto loadMainWindow = [&] {
        mainWindow = std::make_unique<quillex::frmTEST>(platform::SettingsStore::User(), platform::ProgramFolder());
        loaded = mainWindow->load();
        if (!loaded) {
            std::fprintf(stderr, "%s\n", mainWindow->loadProblem().toStdString().c_str());
            platform::services().messageBoxes->Show(mainWindow->loadProblem().toStdString(),
                                                    platform::MB_OK | platform::MB_ICONSTOP, "");
        }
    };
    if (!Main({platform::SettingsStore::User(), platform::ProgramFolder(), loadMainWindow})) {
        return 0; // another instance runs already
    }
    if (!loaded) {
        return 1;
    }
    // The program ends when the main window closes.
    return application.exec();
}
