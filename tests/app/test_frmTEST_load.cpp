/*
 * Tests the window's load step through the MainWindowTest fixture. Each test sets up the
 * environment (documents folder, stored options, resource pictures, language files or the text
 * table), calls load(), then checks the controls, menu items, files and settings it left. Controls
 * are reached by name and optional index through window->controls(). A missing name or the wrong
 * kind throws ControlLookupError. In the fixture's table, entry n reads "[n]", as the menu test
 * checks, so an expected "[55]" means the text came from entry 55. The last suite builds a window
 * on the staged build folder instead of the fixture's program folder.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "WindowFixture.h"
#include "app/AdvancedRegistryCM.h"
#include "app/HostedControls.h"
#include "platform/kernel/safe_file_write.h"

namespace quillex::testing {
namespace {

namespace fs = std::filesystem;

using LoadStep = MainWindowTest;

// Every control the window's code looks up by name is in its table and of
// the kind asked; a name it lacks or a wrong kind fails loudly.
TEST_F(LoadStep, EveryControlNameTheCodeLooksUpIsInTheTable) {
    load();
    // Matches get<Type>("Name"), widget("Name") and optionSet("Name"), each with an optional ",
    // index". Group 3 is the name and group 5 the index. For example, get<PictureButton>("a", 20)
    // gives name "a" and index 20. Only literal names of letters and digits match, so a lookup
    // built from a variable is not checked.
    const std::regex lookup(R"re((get<([A-Za-z:]+)>|widget|optionSet)\("([A-Za-z0-9]+)"(, ([0-9]+))?\))re");
    int names = 0;
    for (const auto& entry : fs::directory_iterator(QUILLEX_SOURCE_DIR "/app")) {
        const std::string file = entry.path().filename().string();
        // Only the window's own sources are scanned: files in the app folder whose names begin
        // with frmTEST.
        if (!file.starts_with("frmTEST")) continue;
        std::ifstream in(entry.path());
        std::stringstream source;
        source << in.rdbuf();
        const std::string text = source.str();
        for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it) {
            const std::string name = (*it)[3];
            // -1 is the index of an unindexed control, as the tests below also pass to find().
            const int index = (*it)[5].matched ? std::stoi((*it)[5]) : -1;
            SCOPED_TRACE(file + ": " + (*it)[0].str());
            // Option sets are checked by not throwing; every other lookup is checked by find()
            // returning a control.
            if ((*it)[1] == "optionSet") EXPECT_NO_THROW(window->controls().optionSet(name.c_str()));
            else EXPECT_NE(window->controls().find(name.c_str(), index), nullptr);
            ++names;
        }
    }
    // Keeps the test from passing without checking anything, for example if the call style changes
    // and the regex stops matching.
    EXPECT_GT(names, 60);

    // Qlty is not in the table at all. XPText1 is a QLineEdit, so asking for it as a label or as
    // an option set throws, while the right kind does not.
    EXPECT_THROW(widget("Qlty"), ControlLookupError);
    EXPECT_THROW(get<QLabel>("XPText1"), ControlLookupError);
    EXPECT_THROW(window->controls().optionSet("XPText1"), ControlLookupError);
    EXPECT_NO_THROW(get<QLineEdit>("XPText1"));
}

TEST_F(LoadStep, MakesTheFoldersAndEmptiesTheWorkFolderExceptReadOnlyAndHiddenFiles) {
    // The work folder starts with two ordinary files, a read-only file, a dot-hidden file and a
    // subfolder. Load must clear only the two ordinary files.
    const fs::path work = fs::path(env.services.environment.documents) / "Velmarind Brevant" / "Projects" / "Temp";
    fs::create_directories(work);
    for (const char* name : {"left.jpg", "over.jpg", "keep.jpg", ".hidden"}) std::ofstream(work / name) << "x";
    // Replacing the permissions with owner_read alone makes keep.jpg read-only.
    fs::permissions(work / "keep.jpg", fs::perms::owner_read, fs::perm_options::replace);
    fs::create_directory(work / "sub");

    load();

    EXPECT_TRUE(fs::is_directory(work));
    // n() is expected to report the work folder's full path.
    EXPECT_EQ(window->n(), work.string());
    EXPECT_FALSE(fs::exists(work / "left.jpg"));
    EXPECT_FALSE(fs::exists(work / "over.jpg"));
    EXPECT_TRUE(fs::exists(work / "keep.jpg"));
    EXPECT_TRUE(fs::exists(work / ".hidden"));
    EXPECT_TRUE(fs::is_directory(work / "sub"));
    EXPECT_TRUE(window->isVisible());
    // Gives write permission back so the fixture's cleanup can delete the file.
    fs::permissions(work / "keep.jpg", fs::perms::owner_all, fs::perm_options::add);

    // Work copies are not forced to the disk one by one; the user's own files are.
    EXPECT_FALSE(SyncsBeforeReplacing((work / "1left.jpg").string()));
    // The project file sits one level above the work folder, so it counts as the user's file and
    // is synced.
    EXPECT_TRUE(SyncsBeforeReplacing((work.parent_path() / "album.QLXP").string()));
    EXPECT_TRUE(SyncsBeforeReplacing(env.services.environment.documents + "/album.pdf"));
}

TEST_F(LoadStep, CreatesTheOptionsKeyButAppliesNoStoredOption) {
    // Values stored before load must be neither shown nor overwritten: XPText5 stays empty, Text4
    // keeps its designed 70, and Author is still stored afterwards.
    env.storeOption("Author", "Someone");
    env.storeOption("Quality", "90");
    load();
    EXPECT_EQ(get<QLineEdit>("XPText5")->text(), "");
    EXPECT_EQ(get<QLineEdit>("Text4")->text(), "70");
    EXPECT_EQ(env.option("Author"), "Someone");

    WindowEnvironment fresh;
    frmTEST first(fresh.store, fresh.programFolder());
    ASSERT_TRUE(first.load());
    EXPECT_TRUE(AdvancedRegistryCM(fresh.store).KeyExist(std::string(kOptionKey)));
    for (std::string_view name : kOptionValueNames) EXPECT_EQ(fresh.option(std::string(name)), "<none>") << name;
}

TEST_F(LoadStep, StopsWithAClearProblemWhenAPictureIsMissingOrTheKeyCannotBeMade) {
    // With one resource picture gone, load returns false, names the picture in loadProblem() and
    // never shows the window.
    fs::remove(env.program.path() / "Resource" / "quickbulid.png");
    EXPECT_FALSE(window->load());
    EXPECT_TRUE(window->loadProblem().contains("quickbulid.png"));
    EXPECT_FALSE(window->isVisible());

    WindowEnvironment other;
    // "blocked" is a plain file, so the settings path beneath it cannot be created. The key cannot
    // be made, and the problem text mentions settings.
    other.writeFile("blocked");
    platform::SettingsStore unwritable((other.program.path() / "blocked" / "settings").string());
    frmTEST refused(unwritable, other.programFolder());
    EXPECT_FALSE(refused.load());
    EXPECT_TRUE(refused.loadProblem().contains("settings"));
}

TEST_F(LoadStep, FindsResourcePicturesWhateverTheCaseOfTheirNames) {
    // Button "a" 20 still gets its picture after Camera.png becomes camera.PNG, so resource lookup
    // ignores the case of both name and extension.
    fs::rename(env.program.path() / "Resource" / "Camera.png", env.program.path() / "Resource" / "camera.PNG");
    load();
    EXPECT_FALSE(get<PictureButton>("a", 20)->Picture().isNull());
}

TEST_F(LoadStep, LeavesTheStartScreenInViewAndTheSettingsScreenAway) {
    load();
    // After load the start screen Picture4 is at the top, the settings screen Picture9 is parked
    // below the central widget's height, and the New PDF panel Picture7 is hidden.
    EXPECT_EQ(widget("Picture4")->y(), 0);
    EXPECT_GT(widget("Picture9")->y(), window->centralWidget()->height());
    EXPECT_FALSE(widget("Picture7")->isVisible());
    EXPECT_EQ(get<QLabel>("b")->y(), 1);
    EXPECT_EQ(get<QComboBox>("Combo1")->currentIndex(), 0);
    // Of the listed option frames, only XPFrame13 is expected to be showing after load.
    for (const char* frame : {"XPFrame1", "XPFrame5", "XPFrame2", "XPFrame8", "XPFrame11", "XPFrame14"})
        EXPECT_TRUE(widget(frame)->isHidden()) << frame;
    EXPECT_FALSE(widget("XPFrame13")->isHidden());
    EXPECT_TRUE(widget("Picture2")->isHidden());
    EXPECT_TRUE(widget("Picture3")->isHidden());
    EXPECT_EQ(get<QLabel>("Label18")->text(), "");
}

TEST_F(LoadStep, ListsLanguageFilesRemovingOnlyLowerCaseLng) {
    // Polish.lng and English.lng lose their extension. german.LNG keeps its upper-case one but is
    // still listed. notes.txt is left out. x.lng.lng loses both ".lng" pieces and becomes "x". The
    // expected order is alphabetical, ignoring case.
    env.writeFile("Lang/Polish.lng");
    env.writeFile("Lang/English.lng");
    env.writeFile("Lang/german.LNG");
    env.writeFile("Lang/notes.txt");
    env.writeFile("Lang/x.lng.lng");
    // The stored Lang setting picks the language that Combo4 selects and Label40 names.
    env.store.SaveSetting("Velmarind", "PDF", "Lang", "Polish.lng");
    load();
    auto* list = get<QComboBox>("Combo4");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
    EXPECT_EQ(names, (QStringList{"English", "german.LNG", "Polish", "x"}));
    EXPECT_EQ(list->currentText(), "Polish"); // the language in use
    EXPECT_EQ(get<QLabel>("Label40")->text(), "Polish");
}

TEST_F(LoadStep, NamesEnglishWhenNoLanguageWasChosenAndLeavesTheListEmptyWithoutLangFolder) {
    // Without a stored Lang setting Label40 says English, and without a Lang folder Combo4 gets no
    // items.
    load();
    EXPECT_EQ(get<QLabel>("Label40")->text(), "English");
    EXPECT_EQ(get<QComboBox>("Combo4")->count(), 0);
}

TEST_F(LoadStep, AppliesEnglishTxtOverTheTableBeforeTranslating) {
    // Line "120 File!" in English.TXT replaces entry 120, so menu cxcx shows "File!" where it
    // would show "[120]". The trailing CRLF is not kept. Menu immge still shows its table entry
    // 125.
    env.writeFile("English.TXT", "120 File!\r\n");
    load();
    EXPECT_EQ(window->menuItem("cxcx")->text(), "File!");
    EXPECT_EQ(window->menuItem("immge")->text(), "[125]");
}

TEST_F(LoadStep, TranslatesCaptionsAndToolTipsByTag) {
    load();
    struct Case {
        const char* name;
        int index;
        const char* caption;
        const char* toolTip;
    };
    // An index of -1 means an unindexed control. An empty caption or tool tip means that text must
    // stay empty. XPOption2 2, Label40 and XPFrame1 show texts that are not "[n]", so these
    // controls are not given a table entry.
    for (Case c : {Case{"Label60", -1, "[1]", ""}, Case{"Label42", -1, "[3]", ""}, Case{"Label53", -1, "[104]", ""},
                   Case{"XPFrame13", -1, "[38]", ""}, Case{"XPOption7", 1, "[41]", ""},
                   Case{"XPCheck5", -1, "[51]", ""}, Case{"korbutton1", -1, "[28]", ""}, Case{"a", 0, "", "[7]"},
                   Case{"a", 11, "[102]", ""}, Case{"a", 35, "", "[6]"}, Case{"XPOption2", 2, "4", ""},
                   Case{"Label40", -1, "English", ""}, Case{"XPFrame1", -1, "Page Size", ""}}) {
        SCOPED_TRACE(controlKey(c.name, c.index).toStdString());
        Control* control = window->controls().find(c.name, c.index);
        ASSERT_NE(control, nullptr);
        QString caption;
        // The caption is read from whichever widget kind matches first. If none matches, it stays
        // empty and the check fails unless an empty caption is expected.
        if (auto* label = qobject_cast<QLabel*>(control->widget)) caption = label->text();
        else if (auto* frame = qobject_cast<QGroupBox*>(control->widget)) caption = frame->title();
        else if (auto* button = qobject_cast<QAbstractButton*>(control->widget)) caption = button->text();
        else if (auto* picture = qobject_cast<PictureButton*>(control->widget)) caption = picture->Caption();
        else if (auto* button = qobject_cast<KorButton*>(control->widget)) caption = button->Caption();
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(control->widget->toolTip(), c.toolTip);
    }
}

TEST_F(LoadStep, ShowsTheLineBreaksOfTranslatedTexts) {
    // Entry 103 holds a lone carriage return, which the label must show as a newline.
    WindowEnvironment::setText(103, "First line\rSecond line");
    load();
    EXPECT_EQ(get<QLabel>("Label52")->text(), "First line\nSecond line");
}

TEST_F(LoadStep, FillsTheViewerListsWithNothingChosen) {
    load();
    auto* layoutList = get<QComboBox>("Combo3");
    // Combo3 has four items and nothing selected, yet it shows "[52]", not one of its items.
    // Combo2 has 15 items, from "[56]" up to 6400. Filling the lists must not store LayoutMode or
    // ZoomType.
    ASSERT_EQ(layoutList->count(), 4);
    EXPECT_EQ(layoutList->itemText(3), "[55]");
    EXPECT_EQ(layoutList->currentIndex(), -1);
    EXPECT_EQ(layoutList->currentText(), "[52]");
    auto* zoom = get<QComboBox>("Combo2");
    ASSERT_EQ(zoom->count(), 15);
    EXPECT_EQ(zoom->itemText(0), "[56]");
    EXPECT_EQ(zoom->itemText(4), "10");
    EXPECT_EQ(zoom->itemText(14), "6400");
    EXPECT_EQ(zoom->currentIndex(), -1);
    EXPECT_EQ(zoom->currentText(), "[56]");
    EXPECT_EQ(env.option("LayoutMode"), "<none>");
    EXPECT_EQ(env.option("ZoomType"), "<none>");
}

TEST_F(LoadStep, SetsEveryMenuCaptionFromItsEntry) {
    load();
    // A row with an entry of 0 or more gets "[entry]". A negative entry marks a separator, except
    // for the "extend" item.
    for (const MenuRow& menu : frmTEST::menus()) {
        QAction* item = window->menuItem(menu.name);
        ASSERT_NE(item, nullptr) << menu.name;
        if (menu.entry >= 0) EXPECT_EQ(item->text(), QStringLiteral("[%1]").arg(menu.entry)) << menu.name;
        else EXPECT_TRUE(item->isSeparator() || QString(menu.name) == "extend") << menu.name;
    }
}

TEST_F(LoadStep, WithAnEmptyTableEveryControlAndMenuKeepsItsDesignedTextAndTheWindowStillWorks) {
    // With the table emptied, each text keeps its designed value. Clicking button "a" 29 still
    // brings the settings screen Picture9 to y 0.
    WindowEnvironment::clearTexts();
    load();
    EXPECT_EQ(get<QLabel>("Label60")->text(), "Add Images");
    EXPECT_EQ(get<PictureButton>("a", 11)->Caption(), "New PDF");
    EXPECT_EQ(window->menuItem("cxcx")->text(), "File");
    window->a_Click(29);
    EXPECT_EQ(widget("Picture9")->y(), 0);
}

TEST_F(LoadStep, ACharacterSetThatIsNoNumberStopsEveryTranslationButKeepsTheFontFace) {
    // A non-numeric entry 199 stops every translation, so Label60 keeps "Add Images". The font
    // face from entry 200 still reaches Label60 and korbutton1, while Label18 keeps the central
    // widget's face.
    WindowEnvironment::setText(199, "abc");
    WindowEnvironment::setText(200, "DejaVu Serif");
    load();
    EXPECT_EQ(get<QLabel>("Label60")->text(), "Add Images");
    EXPECT_EQ(get<QLabel>("Label60")->font().family(), "DejaVu Serif");
    EXPECT_EQ(get<KorButton>("korbutton1")->Font().family(), "DejaVu Serif");
    EXPECT_EQ(get<QLabel>("Label18")->font().family(), window->centralWidget()->font().family());
}

} // namespace
} // namespace quillex::testing

namespace quillex::testing {
namespace {

TEST(ProgramFolder, TheStagedProgramFolderHoldsEverythingTheLoadStepReads) {
    WindowEnvironment env;
    // Built on QUILLEX_BIN_DIR rather than the fixture's folder, so it checks the staged
    // resources. Every PictureButton must get a picture, and Combo4 must list at least one
    // language.
    frmTEST window(env.store, QUILLEX_BIN_DIR);
    ASSERT_TRUE(window.load()) << window.loadProblem().toStdString();
    for (Control& control : window.controls().all()) {
        if (control.row->kind != ControlKind::PictureButton) continue;
        EXPECT_FALSE(static_cast<PictureButton*>(control.widget)->Picture().isNull())
            << controlKey(control.row->name, control.row->index).toStdString();
    }
    EXPECT_GT(window.controls().get<QComboBox>("Combo4")->count(), 0);
}

} // namespace
} // namespace quillex::testing
