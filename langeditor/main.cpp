// tolvane: the editor translators write the program's language files with.
// It lives in the program's Lang folder and edits the files beside it.
#include "langeditor/EditorWindow.h"
#include "langeditor/StartupDialog.h"
#include "platform/kernel/program_folder.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/program_icon.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolvane"));
    platform::InstallDesktopServices();
    const std::string folder = platform::ProgramFolder();
    // Every window and dialog shows the editor's own icon, which lies in
    // the Icons folder beside it.
    QApplication::setWindowIcon(platform::ProgramIcon(folder + "/Icons", "tolvane"));

    auto* startup = new tolvane::StartupDialog(folder, [folder](const QString& languageName, bool openExisting) {
        auto* editor = new tolvane::EditorWindow(folder);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->SetLanguageName(languageName);
        if (openExisting) {
            editor->SetLoadFlag(QStringLiteral("1"));
        }
        editor->showMaximized();
    });
    startup->setAttribute(Qt::WA_DeleteOnClose);
    startup->show();
    return application.exec();
}
