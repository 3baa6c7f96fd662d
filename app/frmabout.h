// The about box: the version, the maker's web and mail links and a legal
// notice; it has no title bar and closes with its OK button.
#pragma once

#include <QDialog>

#include "app/WindowLayout.h"

namespace quillex {

class frmabout : public QDialog {
    Q_OBJECT
public:
    // Its pictures come from `programFolder`/Resource.
    explicit frmabout(const std::string& programFolder, QWidget* parent = nullptr);

    static const WindowLook& windowLook();
    static const std::vector<ControlRow>& controlTable();
    WindowControls& controls() { return controls_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowControls controls_;
};

} // namespace quillex
