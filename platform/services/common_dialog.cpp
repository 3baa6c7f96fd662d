/*
 * Shows the dialog by copying the CommonDialog's properties into a FileDialogRequest, asking the
 * installed file-dialog service, and writing the choice back into FileName and FileTitle; a
 * cancelled dialog returns false before anything is written.
 */
#include "platform/services/common_dialog.h"

#include "platform/services/services.h"

#include <filesystem>

namespace platform {

bool CommonDialog::Show(bool save) {
    FileDialogRequest request;
    request.save = save;
    request.title = DialogTitle;
    request.filter = Filter;
    request.filterIndex = FilterIndex;
    request.fileName = FileName;
    request.initialFolder = InitDir;
    request.multiSelect = !save && (Flags & OFN_ALLOWMULTISELECT) != 0;
    request.confirmOverwrite = save && (Flags & OFN_OVERWRITEPROMPT) != 0;
    if (save) request.defaultSuffix = DefaultExt;
    const std::vector<std::string> chosen = services().fileDialogs->Choose(request);
    if (chosen.empty()) {
        return false;
    }
    if (chosen.size() == 1) {
        FileName = chosen.front();
        FileTitle = std::filesystem::path(chosen.front()).filename().string();
        return true;
    }
    // Several paths give the first one's folder, then each name after a NUL: "/a/x" and "/a/y"
    // make "/a", NUL, "x", NUL, "y".
    FileName = std::filesystem::path(chosen.front()).parent_path().string();
    for (const std::string& path : chosen) {
        FileName += '\0';
        FileName += std::filesystem::path(path).filename().string();
    }
    FileTitle.clear();
    return true;
}

} // namespace platform
