#include "project/window/ProjectCommands.h"

#include "platform/services/services.h"
#include "project/window/frmpack.h"

namespace quillex::project {

namespace {

constexpr int kEmptyListText = 114;
constexpr int kEmptyListTitle = 115;
// A damaged project can hold any number of entries; the message names the first few.
constexpr size_t kEntriesNamed = 10;

// The chosen project file, or "" when the dialog was cancelled. A saved
// project carries the ending its open dialog shows, and replaces a file only
// when the user agrees; the open dialog takes whatever file is picked.
std::string ChooseProjectFile(platform::CommonDialog& com, bool save) {
    com.FileName.clear();
    com.Filter = kProjectFileFilter;
    com.DefaultExt = kProjectFileExtension;
    com.Flags = save ? platform::OFN_OVERWRITEPROMPT : 0;
    if (!(save ? com.ShowSave() : com.ShowOpen())) return {};
    return com.FileName;
}

void Tell(const std::string& text, int icon) {
    platform::services().messageBoxes->Show(text, platform::MB_OK | icon, platform::kProgramTitle);
}

// One message for everything that went wrong, or none.
void Report(const ProjectJobOutcome& outcome, const std::string& path, bool save) {
    std::string text;
    if (!outcome.done) {
        text = save ? "The image list could not be saved.\n\n" + path + "\n\n" + outcome.failure +
                          "\n\nNo project file was replaced."
                    : "The project file could not be loaded.\n\n" + path + "\n\n" + outcome.failure +
                          (outcome.restored ? "\n\nThe image list was not changed."
                                            : "\n\nThe image list was not changed, but some of its pictures "
                                              "may have been replaced by the project's.");
    }
    if (!outcome.skippedEntries.empty()) {
        if (!text.empty()) text += "\n\n";
        text += "These files of the project were not unpacked:";
        const auto& skipped = outcome.skippedEntries;
        for (size_t i = 0; i < skipped.size() && i < kEntriesNamed; ++i) text += "\n" + skipped[i];
        if (skipped.size() > kEntriesNamed) text += "\nand " + std::to_string(skipped.size() - kEntriesNamed) + " more";
    }
    if (!text.empty()) Tell(text, outcome.done ? platform::MB_ICONEXCLAMATION : platform::MB_ICONSTOP);
}

void RunJob(MainWindowServices& main, const std::string& path, bool save, QWidget* parent) {
    frmpack window(main, parent);
    window.setLod(QString::fromStdString(path));
    (save ? window.Timer2() : window.Timer3()).start();
    window.exec();
    Report(window.outcome(), path, save);
}

} // namespace

void OpenImageList(MainWindowServices& main, platform::CommonDialog& com, QWidget* parent) {
    const std::string path = ChooseProjectFile(com, false);
    if (!path.empty()) RunJob(main, path, false, parent);
}

void SaveImageList(MainWindowServices& main, platform::CommonDialog& com, QWidget* parent) {
    if (main.List1().entries().empty()) {
        platform::services().messageBoxes->Show(main.LangTextEntry(kEmptyListText),
                                                platform::MB_OK | platform::MB_ICONSTOP,
                                                main.LangTextEntry(kEmptyListTitle));
        return;
    }
    const std::string path = ChooseProjectFile(com, true);
    if (!path.empty()) RunJob(main, path, true, parent);
}

} // namespace quillex::project
