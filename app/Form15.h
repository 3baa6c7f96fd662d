// The folder dialog: the user picks one folder with the folder browser and
// OK hands it to the main window's folder adder.
#pragma once

#include <functional>

#include <QDialog>

#include "app/WindowLayout.h"

namespace quillex {

class Form15 : public QDialog {
    Q_OBJECT
public:
    using FolderAdder = std::function<void(const QString&)>;
    // Its picture comes from `programFolder`/Resource.
    Form15(const std::string& programFolder, FolderAdder loadfolder, QWidget* parent = nullptr);

    static const WindowLook& windowLook();
    static const std::vector<ControlRow>& controlTable();
    WindowControls& controls() { return controls_; }

    void bt_fldr_Click();
    void chameleonButton1_Click();
    void korbutton2_Click();

private:
    FolderAdder loadfolder_;
    WindowControls controls_;
};

} // namespace quillex
