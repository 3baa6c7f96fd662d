// The one entry point of the picture buttons' and menus' commands. While an
// adder or a project job runs, no command starts.
#include "app/frmTEST_p.h"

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
#include "editing/frmMain.h"
#include "project/window/ProjectCommands.h"

namespace quillex {

namespace {

constexpr int kScreenInView = 0;
constexpr int kScreenAway = 10000;

// The option frames in the order setrest hides them.
constexpr const char* kOptionFrames[] = {"XPFrame1",  "XPFrame5",  "XPFrame2", "XPFrame8",
                                         "XPFrame11", "XPFrame13", "XPFrame14"};

} // namespace

void frmTEST::Private::showScreen(const QString& name, bool inView) {
    QWidget* screen = controls_.widget(name);
    screen->move(screen->x(), platform::TwipsToPixels(inView ? kScreenInView : kScreenAway));
}

void frmTEST::Private::setrest() {
    for (const char* frame : kOptionFrames) controls_.widget(frame)->hide();
}

void frmTEST::Private::showPage(const QString& frame) {
    setrest();
    controls_.widget(frame)->show();
}

void frmTEST::Private::OpenImageList() {
    if (!beginBusy()) return;
    project::OpenImageList(q, com_, &q);
    endBusy();
}

// The crop and colour-effects windows write their result into the selected
// work copy; once they return, the preview and the held picture are read
// from it again, so that Save back cannot write the old picture over the edit.
void frmTEST::Private::editSelectedCopy() {
    if (list_->selectedCopy().empty() || !settleEdits()) return;
    frmMain effects(q, &q);
    if (effects.load()) effects.exec();
    showSelectedCopy();
}

void frmTEST::Private::cropSelectedCopy() {
    if (list_->selectedCopy().empty() || !settleEdits()) return;
    frmCropImage window(q, &q, programFolder_);
    if (!window.loaded()) {
        message(QString::fromStdString(UnreadableCopyMessage(list_->selectedCopy())),
                platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }
    window.exec();
    showSelectedCopy();
}

void frmTEST::Private::SaveImageList() {
    if (!beginBusy()) return;
    project::SaveImageList(q, com_, &q);
    endBusy();
}

void frmTEST::Private::a_Click(int index) {
    // An adder lets window events run; a click meanwhile would run inside it.
    if (busy_) return;
    switch (index) {
    case kAddImages: addfiles(); break;
    case kAddFolder: {
        Form15 dialog(
            programFolder_, [this](const QString& path) { loadfolder(path); }, &q);
        dialog.exec();
        break;
    }
    case kOpenSettings: showScreen("Picture9", true); break;
    case kBuildCommand: build(); break;
    case kFlipHorizontal:
    case kFlipHorizontalAlso: flip(true); break;
    case kFlipVertical:
    case kFlipVerticalAlso: flip(false); break;
    case kSaveBack: saveBack(); break;
    case kCloseBorderPanel: controls_.widget("Picture2")->hide(); break;
    case kImageBorder: imageBorder(); break;
    case kNewPdf:
        getstng();
        controls_.widget("Picture7")->show();
        break;
    case kNextFromNewPdf:
    case kSettingsOk:
        showScreen("Picture9", false);
        showScreen("Picture4", false);
        break;
    case kPageSizeOk: model_.save(store(), Option::PageSize); break;
    case kCloseStampPanel: controls_.widget("Picture1")->hide(); break;
    case kShowPageSizePage: showPage("XPFrame1"); break;
    case kShowBookmarkPage: showPage("XPFrame5"); break;
    case kShowWatermarkPage: showPage("XPFrame2"); break;
    case kLoadStamp: loadStamp(); break;
    case kCaptureScreen: FormCaptura::Open(q, &q); break;
    case kCrop: cropSelectedCopy(); break;
    case kColourEffects: editSelectedCopy(); break;
    case kMoveUp: list_->Command4(); break;
    case kMoveDown: list_->Command3(); break;
    case kRemoveImage: removeSelected(); break;
    case kShowPropertiesPage: showPage("XPFrame8"); break;
    case kShowViewerPage: showPage("XPFrame11"); break;
    case kShowGeneralPage: showPage("XPFrame13"); break;
    case kMoreSettings:
        showScreen("Picture9", true);
        showScreen("Picture4", false);
        break;
    case kSortDescending: list_->Command9(); break;
    case kSortAscending: list_->Command8(); break;
    case kAbout: {
        frmabout about(programFolder_, &q);
        about.exec();
        break;
    }
    case kSaveList: SaveImageList(); break;
    case kOpenList: OpenImageList(); break;
    case kClearList: list_->clearitemes(); break;
    case kShowLanguagePage: showPage("XPFrame14"); break;
    default: break;
    }
}

std::string frmTEST::LangTextEntry(int index) const { return uiText(index).toStdString(); }

} // namespace quillex
