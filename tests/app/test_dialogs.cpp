/*
 * Covers the about box and the folder dialog, both built inside a WindowEnvironment that supplies
 * the program folder, fake shell and file-dialog services, and translation texts that show up as
 * bracketed entry numbers. Controls are reached by name through controls(), and buttons are driven
 * by emitting their Click signal. A label is clicked with real mouse events. The folder dialog
 * reports each chosen folder through the callback given to its constructor, and a fixture collects
 * those folders so tests can check which folders OK adds.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "WindowFixture.h"
#include "app/Form15.h"
#include "app/HostedControls.h"
#include "app/frmabout.h"

namespace quillex::testing {
namespace {

// Sends a press and then a release at (1,1) synchronously with sendEvent. The release carries
// NoButton because no button remains held once it is done.
void clickLabel(QWidget* label) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), label->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), label->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QApplication::sendEvent(label, &release);
}

// KorButton keeps its text in Caption(). Any other widget is assumed to be a QLabel, since
// static_cast does no check.
QString caption(WindowControls& controls, const char* name) {
    QWidget* widget = controls.widget(name);
    if (auto* button = qobject_cast<KorButton*>(widget)) return button->Caption();
    return static_cast<QLabel*>(widget)->text();
}

// Label5, Label15 and korbutton1 take entries 159, 157 and 25. Label11 keeps its version text. The
// box is frameless and 530x345.
TEST(AboutBox, TranslatesItsThreeTaggedControlsAndKeepsTheRest) {
    WindowEnvironment env;
    frmabout about(env.programFolder());
    auto& controls = about.controls();
    EXPECT_EQ(caption(controls, "Label5"), "[159]");
    EXPECT_EQ(caption(controls, "Label15"), "[157]");
    EXPECT_EQ(caption(controls, "korbutton1"), "[25]");
    EXPECT_EQ(caption(controls, "Label11"), "2.0,   Build 24062012D");
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.size(), QSize(530, 345));

    // After the texts are cleared, a new box keeps its designed captions wherever an entry is
    // empty.
    WindowEnvironment::clearTexts();
    frmabout empty(env.programFolder());
    // Entries left empty keep the designed texts.
    EXPECT_EQ(caption(empty.controls(), "Label5"), "Version :");
    EXPECT_EQ(caption(empty.controls(), "korbutton1"), "OK");
    EXPECT_EQ(caption(empty.controls(), "Label12"), "WWW :");
}

// Label3 opens an https link and Label1 a mailto link through the shell service, and the box stays
// open after both. Only the OK button hides it, with an Accepted result.
TEST(AboutBox, LinksOpenThroughTheShellAndLeaveTheBoxOpenUntilOk) {
    WindowEnvironment env;
    frmabout about(env.programFolder());
    about.show();
    clickLabel(about.controls().widget("Label3"));
    clickLabel(about.controls().widget("Label1"));
    auto& opened = env.services.shell.opened;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(opened[1].rfind("mailto:", 0), 0u);
    EXPECT_TRUE(about.isVisible());
    emit about.controls().get<KorButton>("korbutton1")->Click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// The dialog is built in the constructor body, after env and added already exist, and its callback
// appends each added folder to added. Being declared last, dialog is destroyed before env and
// added.
struct FolderDialogTest : ::testing::Test {
    FolderDialogTest() {
        dialog = std::make_unique<Form15>(env.programFolder(), [this](const QString& path) { added.push_back(path); });
    }
    QLineEdit* path() { return dialog->controls().get<QLineEdit>("Text1"); }
    void click(Form15& form, const char* button) { emit form.controls().get<KorButton>(button)->Click(); }
    WindowEnvironment env;
    std::vector<QString> added;
    std::unique_ptr<Form15> dialog;
};

TEST_F(FolderDialogTest, IsTranslatedWithItsTitleFromEntry167) {
    auto& controls = dialog->controls();
    EXPECT_EQ(dialog->windowTitle(), "[167]");
    EXPECT_EQ(caption(controls, "Label6"), "[167]");
    EXPECT_EQ(caption(controls, "Label1"), "[168]");
    EXPECT_EQ(caption(controls, "bt_fldr"), "[169]");
    EXPECT_EQ(caption(controls, "chameleonButton1"), "[25]");
    EXPECT_EQ(caption(controls, "korbutton2"), "[132]");
    EXPECT_EQ(caption(controls, "Label5"), "Label5");
    EXPECT_EQ(path()->text(), "");
}

// The fake browser returns its queued folders in turn, and the empty second answer acts as a
// cancel that leaves the first choice in place. Each browse is titled "Select Folder". OK then
// passes the chosen path to the callback once and hides the dialog.
TEST_F(FolderDialogTest, ACancelledBrowserKeepsTheFirstChoiceAndOkAddsIt) {
    env.services.fileDialogs.folders = {"/home/ann/Pictures", ""};
    dialog->show();
    click(*dialog, "bt_fldr");
    EXPECT_EQ(path()->text(), "/home/ann/Pictures");
    click(*dialog, "bt_fldr");
    EXPECT_EQ(path()->text(), "/home/ann/Pictures");
    EXPECT_EQ(env.services.fileDialogs.folderTitles, (std::vector<std::string>{"Select Folder", "Select Folder"}));
    click(*dialog, "chameleonButton1");
    EXPECT_EQ(added, (std::vector<QString>{"/home/ann/Pictures"}));
    EXPECT_FALSE(dialog->isVisible());
}

// OK with an empty path adds nothing but still accepts the dialog. In a second dialog, cancelling
// through korbutton2 after choosing /tmp adds nothing and gives Rejected.
TEST_F(FolderDialogTest, OkWithoutAFolderAndCancelAddNothing) {
    dialog->show();
    click(*dialog, "chameleonButton1");
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    Form15 other(env.programFolder(), [this](const QString& p) { added.push_back(p); });
    env.services.fileDialogs.folders = {"/tmp"};
    other.show();
    click(other, "bt_fldr");
    click(other, "korbutton2");
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

} // namespace
} // namespace quillex::testing
