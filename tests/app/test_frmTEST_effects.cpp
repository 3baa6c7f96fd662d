/*
 * Drives the main window's hosted controls through synthetic Qt mouse events, command indices
 * passed to a_Click and named menu items, then checks the results through the fixture's recording
 * services (message boxes, file dialogs, shell) and its settings store. Each test calls load()
 * before touching any widget, then reads widget positions, visibility, status-line text or stored
 * settings. The send helper builds mouse events whose held-buttons state follows Qt's convention
 * for presses versus releases and moves. The language tests write .lng files into the program's
 * Lang folder before load() so that Combo4 has entries to offer.
 */
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

#include "WindowFixture.h"
#include "app/HostedControls.h"
#include "capture/FormCaptura.h"
#include "platform/services/services.h"

namespace quillex::testing {
namespace {

namespace fs = std::filesystem;

// Builds and delivers one mouse event, reporting the button as held only on a press; releases and
// moves report no held buttons, as Qt delivers them after a release. The global position is mapped
// from the target, so a handler that reads either coordinate sees the same point.
void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

using Effects = MainWindowTest;

TEST_F(Effects, PictureButtonsHoverShiftWhilePressedAndShowTheirTipInTheStatusLine) {
    load();
    window->a_Click(12); // the image list in view
    auto* button = get<PictureButton>("a", 0);
    auto* status = get<QLabel>("Label18");
    // Local, scene and global positions are the same point, because the test only needs the button
    // to register the pointer entering it.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->HoverLevel(), 10);
    send(button, QEvent::MouseMove, {3, 3});
    EXPECT_EQ(status->text(), "[7]");

    // A right-button press must leave the picture unshifted; only the left-button press below
    // moves it by one pixel on each axis.
    send(button, QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
    EXPECT_EQ(button->Offset(), QPoint(0, 0));
    send(button, QEvent::MouseButtonPress, {3, 3});
    EXPECT_EQ(button->Offset(), QPoint(1, 1));
    // Dragged off and released there: unshifted, no hover, no command.
    send(button, QEvent::MouseButtonRelease, {500, 500});
    EXPECT_EQ(button->Offset(), QPoint(0, 0));
    EXPECT_EQ(button->HoverLevel(), 0);
    // An empty message-box record is the sign that releasing outside the button ran no command.
    EXPECT_TRUE(env.services.messageBoxes.shown.empty());

    // The background empties the status line; the labels out of reach go back to normal weight.
    QWidget* surface = window->centralWidget();
    // A move over a bare point of the central widget, away from every control, must clear the
    // status line that the hover filled.
    send(surface, QEvent::MouseMove, {760, 450});
    EXPECT_EQ(status->text(), "");
}

// Button 29 of the "a" array runs its command only after a press and a release inside it; the test
// expects Picture9 at the top and Picture4 pushed below the visible area.
TEST_F(Effects, ClicksRunTheCommandOfTheButtonsIndex) {
    load();
    auto* button = get<PictureButton>("a", 29);
    window->a_Click(11);
    send(button, QEvent::MouseButtonPress, {2, 2});
    send(button, QEvent::MouseButtonRelease, {2, 2});
    EXPECT_EQ(widget("Picture9")->y(), 0);
    EXPECT_GT(widget("Picture4")->y(), window->centralWidget()->height());
}

TEST_F(Effects, ScreensAndPagesChangeThroughTheirCommands) {
    load();
    // The y position of panels moved out of view: 10000 twips converted to pixels. The
    // expectations compare against it rather than against visibility.
    const int away = platform::TwipsToPixels(10000);
    window->a_Click(11);
    EXPECT_TRUE(widget("Picture7")->isVisible());
    window->a_Click(12);
    EXPECT_EQ(widget("Picture4")->y(), away);
    EXPECT_EQ(widget("Picture9")->y(), away);
    window->a_Click(2);
    EXPECT_EQ(widget("Picture9")->y(), 0);
    struct Page {
        int command;
        const char* frame;
    };
    // The commands are not in frame order (39 shows XPFrame14 and 28 shows XPFrame13), so each
    // pair is listed explicitly; every command must show its own frame and hide the other six.
    for (Page page : {Page{15, "XPFrame1"}, Page{16, "XPFrame5"}, Page{17, "XPFrame2"}, Page{26, "XPFrame8"},
                      Page{27, "XPFrame11"}, Page{39, "XPFrame14"}, Page{28, "XPFrame13"}}) {
        window->a_Click(page.command);
        for (const char* frame :
             {"XPFrame1", "XPFrame5", "XPFrame2", "XPFrame8", "XPFrame11", "XPFrame13", "XPFrame14"})
            EXPECT_EQ(widget(frame)->isVisible(), QString(frame) == page.frame) << page.command << " " << frame;
    }
    window->a_Click(19);
    EXPECT_EQ(widget("Picture9")->y(), away);
    window->a_Click(14);
    EXPECT_TRUE(widget("Picture1")->isHidden());
}

TEST_F(Effects, EditingCommandsWaitForASelectionAndOpeningAListAsksForTheFile) {
    load();
    // Crop and colour effects need a selected copy first; opening an image
    // list asks for the project file, and the dialog is cancelled.
    for (int index : {21, 22, 37}) window->a_Click(index);
    EXPECT_TRUE(env.services.messageBoxes.shown.empty());
    // Exactly one dialog: only command 37 reaches the file dialog, while 21 and 22 return silently
    // without a selection.
    EXPECT_EQ(env.services.fileDialogs.requests.size(), 1u);
    window->a_Click(33); // no command
    EXPECT_TRUE(env.services.messageBoxes.shown.empty());
}

TEST_F(Effects, TheCaptureButtonAndMenuHideTheWindowBehindOneCapturePanel) {
    load();
    window->show();
    window->a_Click(20);
    // The capture command hides the main window while the capture panel is up.
    EXPECT_FALSE(window->isVisible());
    auto* panel = window->findChild<FormCaptura*>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    window->menuItem("captscren")->trigger();
    // Triggering the menu item while the panel is open reuses that panel instead of creating a
    // second FormCaptura.
    EXPECT_EQ(window->findChildren<FormCaptura*>().size(), 1u);
    // Without an X11 display, as under the tests, the panel shows this note in place of
    // registering hot keys.
    EXPECT_EQ(panel->HotKeyNote(), "Hot keys need an X11 display.");
    // Finish ends the capture and brings the main window back.
    panel->Finish();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Effects, MenusRunTheCommandOfTheirIndexOrTheirOwn) {
    load();
    window->menuItem("seyng")->trigger();
    EXPECT_EQ(widget("Picture9")->y(), 0);
    window->menuItem("hlp")->trigger();
    window->menuItem("websit")->trigger();
    auto& opened = env.services.shell.opened;
    ASSERT_EQ(opened.size(), 2u);
    // Help opens quillex.html from the program folder; rfind(prefix, 0) == 0 is a starts-with
    // test, so the website only has to be some https address.
    EXPECT_EQ(opened[0], (env.program.path() / "quillex.html").string());
    EXPECT_EQ(opened[1].rfind("https://", 0), 0u);
    window->menuItem("extend")->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Effects, HelpAndTheWebsiteSayWhenNoProgramOpensThem) {
    load();
    env.services.shell.succeeds = false; // a desktop without a handler
    window->menuItem("hlp")->trigger();
    window->menuItem("websit")->trigger();
    const auto& shown = env.services.messageBoxes.shown;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].prompt, "No program was found to open " + (env.program.path() / "quillex.html").string() + ".");
    EXPECT_EQ(shown[1].prompt.rfind("No program was found to open https://", 0), 0u);
    // Only the second message's style is checked: OK with an exclamation icon.
    EXPECT_EQ(shown[1].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

TEST_F(Effects, LanguageSaveStoresTheShownNameAndSaysSo) {
    env.writeFile("Lang/Polish.lng");
    env.writeFile("Lang/English.lng");
    load();
    // The list is sorted (English, Polish) although Polish.lng was written first, so index 1
    // chooses Polish.
    get<QComboBox>("Combo4")->setCurrentIndex(1);
    emit get<KorButton>("korbutton1")->Click();
    EXPECT_EQ(env.store.GetSetting("Velmarind", "PDF", "Lang"), "Polish.lng");
    auto& shown = env.services.messageBoxes.shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, "[171]");
    EXPECT_EQ(shown[0].title, "Quillex");
    EXPECT_EQ(shown[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    // Label40 still names the language in use: saving stores the choice without switching the
    // running language.
    EXPECT_EQ(get<QLabel>("Label40")->text(), "English");

    // A settings file that can no longer be written: the failure is reported.
    fs::remove(env.store.file());
    fs::create_directory(env.store.file());
    emit get<KorButton>("korbutton1")->Click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].style, platform::MB_OK | platform::MB_ICONSTOP);
}

// The list starts at the language the program runs in, found as start-up
// finds it (English without a choice, a chosen name whatever its case), and
// at none when that file is missing; Save without another choice writes
// nothing and says nothing.
TEST_F(Effects, TheLanguageListStartsAtTheLanguageInUseAndSavingItChangesNothing) {
    for (const char* name : {"Lang/Deutsch.lng", "Lang/English.lng", "Lang/Russian.lng"}) env.writeFile(name);
    struct Case {
        const char* stored;
        const char* selected;
    };
    // The three cases are no stored choice, which falls back to English, a stored name in another
    // case, which is matched case-insensitively, and a file that does not exist, which selects
    // nothing.
    for (const Case c : {Case{"", "English"}, Case{"russian.LNG", "Russian"}, Case{"Klingon.lng", ""}}) {
        SCOPED_TRACE(c.stored);
        if (*c.stored) {
            // Only a non-empty name is stored, so the first round starts with no Lang setting at
            // all.
            ASSERT_TRUE(env.store.SaveSetting("Velmarind", "PDF", "Lang", c.stored));
        }
        // A new window each round, so that start-up reads the setting stored just before it.
        window = std::make_unique<frmTEST>(env.store, env.programFolder());
        load();
        EXPECT_EQ(get<QComboBox>("Combo4")->currentText(), c.selected);
        // A byte snapshot of the settings file, to prove that Save rewrites nothing.
        const std::vector<uint8_t> settings = fixtures::ReadFile(env.store.file());
        emit get<KorButton>("korbutton1")->Click();
        EXPECT_EQ(fixtures::ReadFile(env.store.file()), settings);
        EXPECT_EQ(env.store.GetSetting("Velmarind", "PDF", "Lang"), c.stored);
        EXPECT_TRUE(env.services.messageBoxes.shown.empty());
    }
}

TEST_F(Effects, LanguageSaveWithNoLanguageListedStoresNothing) {
    // With no .lng files written the list is empty, so Save has nothing to store and the earlier
    // setting must survive.
    env.store.SaveSetting("Velmarind", "PDF", "Lang", "Polish.lng");
    load();
    emit get<KorButton>("korbutton1")->Click();
    EXPECT_EQ(env.store.GetSetting("Velmarind", "PDF", "Lang"), "Polish.lng");
    EXPECT_TRUE(env.services.messageBoxes.shown.empty());
}

TEST_F(Effects, TheLanguageEditorStartsFromTheLangFolder) {
    env.writeFile("Lang/English.lng");
    load();
    env.services.shell.succeeds = false; // no editor there yet: nothing is shown
    emit get<KorButton>("korbutton2")->Click();
    auto& started = env.services.shell.started;
    ASSERT_EQ(started.size(), 1u);
    // The editor is started as tolvane inside the Lang folder, with the Lang folder as its working
    // directory.
    EXPECT_EQ(started[0].first, (env.program.path() / "Lang" / "tolvane").string());
    EXPECT_EQ(started[0].second, (env.program.path() / "Lang").string());
    // A failed start of the editor is not reported to the user.
    EXPECT_TRUE(env.services.messageBoxes.shown.empty());
}

} // namespace
} // namespace quillex::testing
