// The quillex program: start-up, then the main window's events until it closes.
#include "app/basMAIN.h"
#include "platform/kernel/program_folder.h"
#include "platform/services/services.h"
#include "platform/ui/desktop_services.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kNotBuiltYet =
    "Quillex started and read its language file, but its main window is not built yet, so there is "
    "nothing to show. The program ends now.";

bool DisplayAvailable() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// Stands in for the main window until it exists: says so plainly and ends.
void LoadMainWindow() {
    std::puts(kNotBuiltYet);
    std::fflush(stdout);
    const QString platformName = QGuiApplication::platformName();
    if (!platformName.isEmpty() && platformName != "offscreen" && platformName != "minimal") {
        platform::services().messageBoxes->Show(kNotBuiltYet, platform::MB_OK | platform::MB_ICONINFORMATION, "");
    }
}

} // namespace

int main(int argc, char** argv) {
    // Without a display there are no windows: start-up still runs and reports on standard output.
    std::unique_ptr<QCoreApplication> application;
    if (DisplayAvailable()) {
        application = std::make_unique<QApplication>(argc, argv);
        platform::InstallDesktopServices();
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    Main({platform::SettingsStore::User(), platform::ProgramFolder(), LoadMainWindow});
    return 0;
}
