// The one entry point of the picture buttons' and menus' commands. The
// commands that move between screens and pages, New PDF, the page size's OK,
// the about box and the folder dialog run here; the list, image, capture,
// project and build commands are not built yet and say so.
#include "app/frmTEST.h"

#include <QComboBox>

#include "platform/services/services.h"

#include "app/Form15.h"
#include "app/frmabout.h"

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

void frmTEST::notAvailableYet() {
    message("This command is not available yet.", platform::MB_OK | platform::MB_ICONINFORMATION);
}

void frmTEST::a_Click(int index) {
    switch (index) {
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
    case 0:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 18:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 30:
    case 31:
    case 36:
    case 37:
    case 38: notAvailableYet(); break;
    default: break;
    }
}

void frmTEST::loadfolder(const QString&) { notAvailableYet(); }

} // namespace quillex
