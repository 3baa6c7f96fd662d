// The start-up dialog: naming a new language or picking an existing file.
#include "langeditor/StartupDialog.h"

#include "LanguageFolder.h"
#include "tests/support/FakeServices.h"
#include "tests/support/WidgetApplication.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace tolvane;
using fixtures::LanguageFolder;

namespace {

// One record per call of the callback the dialog receives: the name it passed and whether it asked
// for an existing file to be opened.
struct HandedOver {
    QString name;
    bool openExisting = false;
};

class StartupDialogTest : public ::testing::Test {
protected:
    // Builds the dialog over a folder that, after the two empty files written here, lists three
    // language files; the callback only appends to handedOver, so its size counts the hand-overs.
    StartupDialogTest() {
        fixtures::WidgetApplication();
        fixtures::WriteText(folder / "French.lng", "");
        // A doubled extension shows that loading cuts only the last ".lng" and hands over "x.lng".
        fixtures::WriteText(folder / "x.lng.lng", "");
        dialog = new StartupDialog(folder.folder(), [this](const QString& name, bool openExisting) {
            handedOver.push_back({name, openExisting});
        });
        dialog->show();
    }
    // The QPointer turns null if the dialog has already been deleted, and deleting a null pointer
    // does nothing.
    ~StartupDialogTest() override { delete dialog.data(); }

    // Looks the button up by object name. A failed ASSERT here leaves only this helper, not the
    // test. processEvents lets queued work from the click run before the test checks anything.
    void Click(const char* button) {
        auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(button));
        ASSERT_NE(widget, nullptr) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    LanguageFolder folder;
    fixtures::FakeServices services;
    QPointer<StartupDialog> dialog;
    std::vector<HandedOver> handedOver;
};

// The dialog starts 455 wide with the name box hidden; korbutton2 shows the name box and grows the
// dialog, and korbutton3 swaps it for the file list.
TEST_F(StartupDialogTest, ChoiceButtonsOpenTheirPanelAndGrowTheDialog) {
    const int startHeight = dialog->height();
    EXPECT_EQ(dialog->width(), 455);
    EXPECT_FALSE(dialog->NameBox()->isVisible());
    Click("korbutton2");
    EXPECT_TRUE(dialog->NameBox()->isVisible());
    EXPECT_FALSE(dialog->FileList()->isVisible());
    EXPECT_GT(dialog->height(), startHeight);
    Click("korbutton3");
    EXPECT_TRUE(dialog->FileList()->isVisible());
    EXPECT_FALSE(dialog->NameBox()->isVisible());
}

TEST_F(StartupDialogTest, NewNamesAreCheckedBeforeTheEditorOpens) {
    struct Case {
        QString name;
        std::string prompt;
        int style;
        std::string title;
    };
    // The cases are an empty name, names that match existing files in another letter case, and a
    // name with a path separator. Each one must show exactly one message box and hand nothing
    // over.
    const Case cases[] = {
        {"", "Please write your Native Language name", 0x10, "tolvane"},
        {"french", "french already exists.\r\nPlease change Native Language name.", 0x30,
         "confirm save new Native Language"},
        {"ENGLISH", "ENGLISH already exists.\r\nPlease change Native Language name.", 0x30,
         "confirm save new Native Language"},
        {"../Outside", "A Native Language name cannot hold \"/\" or \"\\\".", 0x10, "tolvane"},
    };
    Click("korbutton2");
    for (const Case& c : cases) {
        // Cleared for each case so that the size check counts only that case's box.
        services.messageBoxes.shown.clear();
        dialog->NameBox()->setText(c.name);
        Click("korbutton1");
        ASSERT_EQ(services.messageBoxes.shown.size(), 1u) << c.name.toStdString();
        EXPECT_EQ(services.messageBoxes.shown[0].prompt, c.prompt);
        EXPECT_EQ(services.messageBoxes.shown[0].style, c.style);
        EXPECT_EQ(services.messageBoxes.shown[0].title, c.title);
        EXPECT_EQ(dialog->NameBox()->text(), c.name); // kept for correction
        EXPECT_TRUE(handedOver.empty());
    }

    dialog->NameBox()->setText(QStringLiteral("Dansk"));
    Click("korbutton1");
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0].name, QStringLiteral("Dansk"));
    EXPECT_FALSE(handedOver[0].openExisting);
    // The folder still holds its files, but no file is created for the new name.
    EXPECT_FALSE(folder.entries().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "Dansk.lng")); // nothing is written before the first save
}

TEST_F(StartupDialogTest, LoadHandsOverTheSelectedFileWithoutItsExtension) {
    Click("korbutton3");
    QListWidget* files = dialog->FileList();
    // Rows follow name order: English.lng, French.lng, then x.lng.lng at row 2.
    ASSERT_EQ(files->count(), 3);
    EXPECT_EQ(files->item(0)->text(), QStringLiteral("English.lng"));

    // With no row selected, load neither hands over nor closes the dialog.
    Click("korbutton4"); // nothing selected: nothing happens
    EXPECT_TRUE(handedOver.empty());
    ASSERT_FALSE(dialog.isNull());

    files->setCurrentRow(2);
    Click("korbutton4");
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0].name, QStringLiteral("x.lng"));
    EXPECT_TRUE(handedOver[0].openExisting);
}

TEST_F(StartupDialogTest, ExitClosesTheDialogWithoutHandingOver) {
    Click("korbutton5");
    // Exit may either delete the dialog or only hide it; both outcomes pass.
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_TRUE(handedOver.empty());
}

} // namespace
