// The one entry point of the picture buttons' and menus' commands. While an
// adder or a project job runs, no command starts.
#include "app/frmTEST.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "platform/services/services.h"

#include "app/Form15.h"
#include "app/UiText.h"
#include "app/frmabout.h"
#include "capture/FormCaptura.h"
#include "editing/frmCropImage.h"
#include "project/window/ProjectCommands.h"
#include "editing/frmMain.h"

namespace quillex {

namespace {

constexpr int kScreenInView = 0;
constexpr int kScreenAway = 10000;

// The option frames in the order setrest hides them.
constexpr const char* kOptionFrames[] = {"XPFrame1",  "XPFrame5",  "XPFrame2", "XPFrame8",
                                         "XPFrame11", "XPFrame13", "XPFrame14"};

} // namespace

void frmTEST::showScreen(const QString& name, bool inView) {
    QWidget* screen = controls_.widget(name);
    screen->move(screen->x(), pixelsFromTwips(inView ? kScreenInView : kScreenAway));
}

void frmTEST::setrest() {
    for (const char* frame : kOptionFrames) controls_.widget(frame)->hide();
}

void frmTEST::showPage(const QString& frame) {
    setrest();
    controls_.widget(frame)->show();
}

void frmTEST::OpenImageList() {
    if (!beginBusy()) return;
    project::OpenImageList(*this, com_, this);
    endBusy();
}

// The crop and colour-effects windows write their result into the selected
// work copy; once they return, the preview and the held picture are read
// from it again, so that Save back cannot write the old picture over the edit.
void frmTEST::editSelectedCopy() {
    if (list_->selectedCopy().empty()) return;
    frmMain effects(*this, this);
    if (effects.load()) effects.exec();
    showSelectedCopy();
}

void frmTEST::cropSelectedCopy() {
    if (list_->selectedCopy().empty()) return;
    frmCropImage window(*this, this, programFolder_);
    window.exec();
    showSelectedCopy();
}

void frmTEST::SaveImageList() {
    if (!beginBusy()) return;
    project::SaveImageList(*this, com_, this);
    endBusy();
}

void frmTEST::a_Click(int index) {
    // An adder lets window events run; a click meanwhile would run inside it.
    if (busy_) return;
    switch (index) {
    case 0:
        if (beginBusy()) {
            addfiles();
            endBusy();
        }
        break;
    case 3: build(); break;
    case 4:
    case 5: flip(true); break;
    case 6:
    case 7: flip(false); break;
    case 8: saveBack(); break;
    case 10: imageBorder(); break;
    case 18: loadStamp(); break;
    case 20: FormCaptura::Open(*this, this); break;
    case 21: cropSelectedCopy(); break;
    case 22: editSelectedCopy(); break;
    case 23: list_->Command4(); break;
    case 24: list_->Command3(); break;
    case 25: removeSelected(); break;
    case 30: list_->Command9(); break;
    case 31: list_->Command8(); break;
    case 36: SaveImageList(); break;
    case 37: OpenImageList(); break;
    case 38: list_->clearitemes(); break;
    case 1: {
        Form15 dialog(
            programFolder_, [this](const QString& path) { loadfolder(path); }, this);
        dialog.exec();
        break;
    }
    case 2: showScreen("Picture9", true); break;
    case 9: controls_.widget("Picture2")->hide(); break;
    case 11:
        getstng();
        controls_.widget("Picture7")->show();
        break;
    case 12:
    case 19:
        showScreen("Picture9", false);
        showScreen("Picture4", false);
        break;
    case 13: writeOption("PageSize", QString::number(controls_.get<QComboBox>("Combo1")->currentIndex())); break;
    case 14: controls_.widget("Picture1")->hide(); break;
    case 15: showPage("XPFrame1"); break;
    case 16: showPage("XPFrame5"); break;
    case 17: showPage("XPFrame2"); break;
    case 26: showPage("XPFrame8"); break;
    case 27: showPage("XPFrame11"); break;
    case 28: showPage("XPFrame13"); break;
    case 39: showPage("XPFrame14"); break;
    case 29:
        showScreen("Picture9", true);
        showScreen("Picture4", false);
        break;
    case 35: {
        frmabout about(programFolder_, this);
        about.exec();
        break;
    }
    default: break;
    }
}

std::string frmTEST::LangTextEntry(int index) const { return uiText(index).toStdString(); }

WriterOptions frmTEST::writerOptions() const {
    WriterOptions options;
    options.pageSizeIndex = controls_.get<QComboBox>("Combo1")->currentIndex();
    options.imageWidthTwips = image1Width_;
    options.imageHeightTwips = image1Height_;
    options.customWidth = text("wd").toStdString();
    options.customHeight = text("hd").toStdString();
    options.hideMenuBar = controls_.get<QCheckBox>("XPCheck3")->isChecked() ? 1 : 0;
    options.hideToolBars = controls_.get<QCheckBox>("XPCheck4")->isChecked() ? 1 : 0;
    options.layoutIndex = controls_.get<QComboBox>("Combo3")->currentIndex();
    options.zoomIndex = controls_.get<QComboBox>("Combo2")->currentIndex();
    options.pageNumberCorner = text("pos").toStdString();
    return options;
}

} // namespace quillex
