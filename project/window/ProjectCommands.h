// The main window's "Open image list" and "Save image list" commands: the file
// dialog, the project window running its job, and what the user is told when
// the job could not do all of it.
#pragma once

#include "app/MainWindowServices.h"
#include "platform/services/common_dialog.h"

class QWidget;

namespace quillex::project {

inline constexpr const char* kProjectFileFilter = "Quillex File|*.QLXP";
inline constexpr const char* kProjectFileExtension = "QLXP";

// `com` is the main window's dialog; `parent` the window the project window centres over.
void OpenImageList(MainWindowServices& main, platform::CommonDialog& com, QWidget* parent);
void SaveImageList(MainWindowServices& main, platform::CommonDialog& com, QWidget* parent);

} // namespace quillex::project
