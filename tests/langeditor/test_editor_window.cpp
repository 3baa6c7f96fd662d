// The editor window driven as a translator would: clicks, typing, in-place
// editing, the font choice, saving and leaving; its captions fit their places.
#include "controls/korbutton.h"
#include "langeditor/CellEditor.h"
#include "langeditor/EditorWindow.h"
#include "langeditor/StartupDialog.h"

#include "LanguageFolder.h"
#include "tests/support/CaptionChecks.h"
#include "tests/support/FakeServices.h"
#include "tests/support/WidgetApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tolvane;
using fixtures::LanguageFolder;

namespace {

// Each test gets a fresh fixture folder, fresh fake services and no font choice. The tests then
// read services.messageBoxes.shown and services.shell.opened to see what the window asked of the
// fakes.
class EditorWindowTest : public ::testing::Test {
protected:
    // A widget application has to exist before any widget is built, so the fixture makes sure of
    // one first.
    EditorWindowTest() { fixtures::WidgetApplication(); }

    // A window on the fixture folder, shown, for the language `name`.
    std::unique_ptr<EditorWindow> Open(const QString& name, bool openExisting = false) {
        // This chooser stands in for the font dialog and ignores the colour argument. With
        // chosenFace unset it answers as a cancel. Otherwise it hands back that face with charset
        // 204, which NativeFontSetsTheFontLinesConfirmedOrCancelled later expects in the saved 199
        // line.
        auto window = std::make_unique<EditorWindow>(folder.folder(), [this](LogFont& font, int32_t&) {
            if (!chosenFace) {
                return false;
            }
            font.faceName = *chosenFace;
            font.charset = 204;
            font.height = -13;
            return true;
        });
        // The language name picks the file the window saves, so "Dansk" is written to Dansk.lng in
        // the fixture folder.
        window->SetLanguageName(name);
        // The load flag "1" makes the window read the existing translation file after it is shown.
        // Without it, the native column starts empty.
        if (openExisting) {
            window->SetLoadFlag(QStringLiteral("1"));
        }
        // The size is fixed so that cell centres, and the empty space below the six rows, fall in
        // the same places on every run.
        window->resize(1000, 700);
        window->show();
        // The window must be exposed before mouse events are sent to its viewport. Otherwise the
        // clicks may land on a window that is not yet on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (openExisting) {
            // The load runs from a timer after show. Waiting up to 2000 ms for that timer to stop
            // means the native column is filled before the test reads it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->LoadTimerActive(); }, 2000));
        }
        return window;
    }

    // Returns the centre of the cell in viewport coordinates, which is where QTest sends mouse
    // events.
    static QPoint CellCentre(EditorWindow& window, int row, int column) {
        QTreeWidget* list = window.List();
        return list->visualRect(list->model()->index(row, column)).center();
    }

    static void ClickCell(EditorWindow& window, int row, int column) {
        QTest::mouseClick(window.List()->viewport(), Qt::LeftButton, {}, CellCentre(window, row, column));
    }

    // A press and release go first, so the viewport sees a single click followed by the
    // double-click, the way a real double-click starts.
    static void DoubleClickCell(EditorWindow& window, QPoint where) {
        QWidget* viewport = window.List()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, where);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, where);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, where);
    }

    // Finds a widget by its object name. It returns null when either the name or the type does not
    // match, so callers check for null where it matters.
    template <typename T>
    static T* Child(EditorWindow& window, const char* name) {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    // Column 2 holds the native text. Column 0 holds the three-digit row label and column 1 the
    // English source.
    static QString Native(EditorWindow& window, int row) { return window.List()->topLevelItem(row)->text(2); }

    // The fixture folder holds the reference English.lng.
    // WithoutTheReferenceFileLeavingKeepsTheTranslation deletes that file to test the case where
    // it is missing.
    LanguageFolder folder;
    fixtures::FakeServices services;
    // When empty, the fixture chooser answers as a cancelled dialog. Tests set or reset it before
    // clicking korbutton2.
    std::optional<std::string> chosenFace;
};

// Six rows come from the reference file, none of them translated yet. A newline in the source
// shows as a real line break in column 1.
TEST_F(EditorWindowTest, ShowsTheReferenceRowsInThreeColumns) {
    auto window = Open(QStringLiteral("Dansk"));
    QTreeWidget* list = window->List();
    ASSERT_EQ(list->topLevelItemCount(), 6);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Source  strings"));
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("002"));
    EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("Save\nAs"));
    EXPECT_TRUE(Native(*window, 2).isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tolvane"));
    // All four buttons must exist and share style 4 and the same back colour.
    for (const char* name : {"korbutton1", "korbutton2", "korbutton3", "korbutton4"}) {
        auto* button = Child<controls::korbutton>(*window, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->ButtonStyle(), 4) << name;
        EXPECT_EQ(button->BackColor(), 0xE3E3E3) << name;
    }
}

// The name is long enough that it cannot fit in Label1. The label's tooltip must still carry the
// whole name.
TEST_F(EditorWindowTest, ItsCaptionsFitAndALongLanguageNameShowsWholeAsToolTip) {
    const QString name = QStringLiteral("Nordnerhinzufügenlisteleerensehrlangebeschreibungbildergröße");
    auto window = Open(name);
    // ExpectCaptionsFit returns how many captions it checked, so at least six must have been
    // measured and found to fit.
    EXPECT_GE(fixtures::ExpectCaptionsFit(*window), 6);
    EXPECT_EQ(Child<QLabel>(*window, "Label1")->toolTip(), name);
}

TEST_F(EditorWindowTest, SaveSaysPleaseWaitWhilePressedAndOkAfter) {
    auto window = Open(QStringLiteral("Dansk"));
    QWidget* save = Child<QWidget>(*window, "korbutton1");
    // Only a press is sent here, so the check that follows sees the status text set while the
    // button is held down.
    QTest::mousePress(save, Qt::LeftButton);
    EXPECT_EQ(window->StatusText(), QStringLiteral("Please Wait......."));
    QTest::mouseRelease(save, Qt::LeftButton);
    EXPECT_EQ(window->StatusText(), QStringLiteral("OK!"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Dansk.lng"));
    // The progress bar is hidden again once saving has finished.
    EXPECT_FALSE(Child<QWidget>(*window, "ProgressBar1")->isVisible());
}

TEST_F(EditorWindowTest, TypingAndInPlaceEditingAreSavedByteForByte) {
    auto window = Open(QStringLiteral("Dansk"));
    auto* nativeBox = Child<QLineEdit>(*window, "Text1");

    // Clicking a row shows it in the two boxes; typing writes the selected row.
    ClickCell(*window, 1, 1);
    EXPECT_EQ(Child<QPlainTextEdit>(*window, "tx")->toPlainText(), QStringLiteral("Open"));
    nativeBox->insert(QStringLiteral("\u00C5")); // typed through the input method: QTest types ASCII only
    QTest::keyClicks(nativeBox, QStringLiteral("bn"));
    // Each key lands in row 1 as it is typed; no Return is needed for the boxed text to reach the
    // row.
    EXPECT_EQ(Native(*window, 1), QStringLiteral("\u00C5bn"));

    // A double-click on a source cell starts the native text from the English one.
    DoubleClickCell(*window, CellCentre(*window, 3, 1));
    // CellEditing().Box() is the in-place editor that the double-click opened.
    QLineEdit* box = window->CellEditing().Box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("Close"));
    // End moves past the seeded "Close" so the typed text is appended to it. Return then commits
    // the text and hides the box, and the source column keeps its English text.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral(" it"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(Native(*window, 3), QStringLiteral("Close it"));
    EXPECT_EQ(window->List()->topLevelItem(3)->text(1), QStringLiteral("Close"));

    // A native cell edited and then cancelled keeps its text.
    DoubleClickCell(*window, CellCentre(*window, 1, 2));
    box = window->CellEditing().Box();
    QTest::keyClicks(box, QStringLiteral("thrown away"));
    // Escape closes the box without writing, so the row keeps "Åbn" from earlier.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(Native(*window, 1), QStringLiteral("\u00C5bn"));

    // A mouse-down elsewhere in the list commits the box into the row it was opened on.
    DoubleClickCell(*window, CellCentre(*window, 0, 2));
    QTest::keyClicks(window->CellEditing().Box(), QStringLiteral("sig"));
    // The press lands on row 4, yet the text goes to row 0, the row the box was opened on.
    QTest::mousePress(window->List()->viewport(), Qt::LeftButton, {}, CellCentre(*window, 4, 1));
    QTest::mouseRelease(window->List()->viewport(), Qt::LeftButton, {}, CellCentre(*window, 4, 1));
    EXPECT_EQ(Native(*window, 0), QStringLiteral("sig"));

    QTest::mouseClick(Child<QWidget>(*window, "korbutton1"), Qt::LeftButton);
    EXPECT_EQ(window->StatusText(), QStringLiteral("OK!"));
    // The file holds one line per row: the label, two spaces, the native text, then CRLF. Rows
    // still untranslated are written with empty text. The last two lines carry the font's charset
    // and face, here the defaults because no font was chosen.
    EXPECT_EQ(
        fixtures::ReadText(folder / "Dansk.lng"),
        "000  sig\r\n001  \xC5\x62n\r\n002  \r\n003  Close it\r\n199  \r\n200  \r\n199  0\r\n200  MS Sans Serif\r\n");
    // A successful save shows no message box.
    EXPECT_TRUE(services.messageBoxes.shown.empty());
}

TEST_F(EditorWindowTest, EmptyingTheNativeBoxTurnsTheIconBack) {
    auto window = Open(QStringLiteral("Dansk"));
    ClickCell(*window, 2, 0);
    auto* nativeBox = Child<QLineEdit>(*window, "Text1");
    // The icon's cache key identifies the picture shown for a row that has no translation yet.
    const qint64 pending = window->List()->topLevelItem(2)->icon(0).cacheKey();
    QTest::keyClicks(nativeBox, QStringLiteral("Gem"));
    EXPECT_NE(window->List()->topLevelItem(2)->icon(0).cacheKey(), pending);
    nativeBox->clear();
    // Clearing the box brings back the same picture, and the document row's Icon value goes back
    // to 1.
    EXPECT_EQ(window->List()->topLevelItem(2)->icon(0).cacheKey(), pending);
    EXPECT_EQ(window->Document().Rows()[2].Icon(), 1);
}

TEST_F(EditorWindowTest, DoubleClickOnEmptySpaceOpensABoxThatChangesNoRow) {
    auto window = Open(QStringLiteral("Dansk"));
    // This point is five pixels above the viewport's bottom edge. In a 700-pixel window the six
    // rows do not reach that far, so the point hits empty space.
    const QPoint below(40, window->List()->viewport()->height() - 5);
    DoubleClickCell(*window, below);
    QLineEdit* box = window->CellEditing().Box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // With no cell under the click, the box is parented to the window at its origin rather than
    // laid over a cell.
    EXPECT_EQ(box->parentWidget(), window.get());
    EXPECT_EQ(box->pos(), QPoint(0, 0));
    EXPECT_TRUE(box->text().isEmpty());
    QTest::keyClicks(box, QStringLiteral("nowhere"));
    QTest::keyClick(box, Qt::Key_Return);
    // Committing text from a box that belongs to no row leaves every native cell empty.
    for (int row = 0; row < window->List()->topLevelItemCount(); ++row) {
        EXPECT_TRUE(Native(*window, row).isEmpty());
    }
}

TEST_F(EditorWindowTest, FirstColumnEditsStartFromTheLabelAndAnOpenBoxIsNotSaved) {
    auto window = Open(QStringLiteral("Dansk"));
    DoubleClickCell(*window, CellCentre(*window, 3, 0));
    QLineEdit* box = window->CellEditing().Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), window.get()); // not laid over the cell
    // A box opened on column 0 is seeded with the row's label. Return copies that label into the
    // native column.
    EXPECT_EQ(box->text(), QStringLiteral("003"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Native(*window, 3), QStringLiteral("003"));

    DoubleClickCell(*window, CellCentre(*window, 1, 2));
    QTest::keyClicks(window->CellEditing().Box(), QStringLiteral("typed"));
    // Save does not commit a box that is still open. The row and the saved 001 line both stay
    // empty, and "typed" is dropped.
    ASSERT_TRUE(window->Save());
    EXPECT_NE(fixtures::ReadText(folder / "Dansk.lng").find("001  \r\n"), std::string::npos);
    EXPECT_TRUE(Native(*window, 1).isEmpty());
}

TEST_F(EditorWindowTest, OpeningATranslationFillsTheNativeColumnAndKeepsItsFont) {
    fixtures::WriteText(folder / "Dansk.lng",
                        "000  sig\r\n001  \xC5\x62n\r\n002  Gem_som\r\n199  186\r\n200  Verdana\r\n");
    auto window = Open(QStringLiteral("Dansk"), true);
    EXPECT_EQ(Native(*window, 1), QStringLiteral("\u00C5bn"));
    // "Gem_som" from the file shows as "Gem" and "som" on two lines.
    EXPECT_EQ(Native(*window, 2), QStringLiteral("Gem\nsom"));
    EXPECT_EQ(Child<QLineEdit>(*window, "Text1")->font().family(), QStringLiteral("Verdana"));

    ASSERT_TRUE(window->Save());
    const std::string saved = fixtures::ReadText(folder / "Dansk.lng");
    // Saving turns the line break back into an underscore and keeps the loaded font lines
    // unchanged.
    EXPECT_NE(saved.find("002  Gem_som\r\n"), std::string::npos);
    EXPECT_TRUE(saved.ends_with("199  186\r\n200  Verdana\r\n")) << saved;
}

TEST_F(EditorWindowTest, NativeFontSetsTheFontLinesConfirmedOrCancelled) {
    auto window = Open(QStringLiteral("Dansk"));
    chosenFace = "DejaVu Sans";
    // The first click is confirmed with DejaVu Sans, and the native box switches to that face.
    QTest::mouseClick(Child<QWidget>(*window, "korbutton2"), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(*window, "Text1")->font().family(), QStringLiteral("DejaVu Sans"));
    chosenFace.reset(); // cancelled: the held font stays the choice
    QTest::mouseClick(Child<QWidget>(*window, "korbutton2"), Qt::LeftButton);
    ASSERT_TRUE(window->Save());
    // The saved font lines hold the confirmed choice: the fixture chooser's charset 204 and its
    // face.
    EXPECT_TRUE(fixtures::ReadText(folder / "Dansk.lng").ends_with("199  204\r\n200  DejaVu Sans\r\n"));
}

TEST_F(EditorWindowTest, AnEditInPlaceShowsInTheNativeBox) {
    auto window = Open(QStringLiteral("Dansk"));
    ClickCell(*window, 1, 1);
    auto* nativeBox = Child<QLineEdit>(*window, "Text1");
    nativeBox->setText(QStringLiteral("old"));
    DoubleClickCell(*window, CellCentre(*window, 1, 2));
    QLineEdit* box = window->CellEditing().Box();
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("new"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Native(*window, 1), QStringLiteral("new"));
    EXPECT_EQ(nativeBox->text(), QStringLiteral("new"));
    // The edit reaches the document as well as the list and the native box.
    EXPECT_EQ(window->Document().Rows()[1].native, "new");
}

// The desktop's font dialog: its writing system names the character set, and the face is saved without its foundry.
TEST_F(EditorWindowTest, TheFontDialogsWritingSystemSetsTheCharacterSet) {
    // Built without a chooser, this window opens the real QFontDialog.
    EditorWindow window(folder.folder());
    window.SetLanguageName(QStringLiteral("Russian"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::optional<int> openedOn;
    // A zero-delay timer is queued before the click. The modal dialog runs its own event loop, the
    // timer fires inside it, and the callback answers whichever dialog is then the active modal
    // widget.
    const auto answerDialog = [&](const QString& family, std::optional<QFontDatabase::WritingSystem> system) {
        QTimer::singleShot(0, [&openedOn, family, system] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const QList<QComboBox*> lists = dialog->findChildren<QComboBox*>();
            // The test takes the dialog's only combo box to be its writing-system list.
            ASSERT_EQ(lists.size(), 1);
            // The index is recorded before anything changes, which shows the writing system the
            // window opened the dialog on.
            openedOn = lists.front()->currentIndex();
            if (!system) {
                dialog->reject();
                return;
            }
            // The index is set to the enum's value, which assumes the list follows the enum's
            // order.
            lists.front()->setCurrentIndex(int(*system));
            dialog->setCurrentFont(QFont(family));
            dialog->accept();
        });
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("korbutton2")), Qt::LeftButton);
    };
    // A family several foundries make is listed with its foundry's tag.
    QString tagged = QStringLiteral("DejaVu Sans");
    // A family name ending in ']' carries a foundry tag. DejaVu Sans is used when no Cyrillic
    // family has one.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Cyrillic)) {
        if (family.endsWith(QChar(']'))) {
            tagged = family;
            break;
        }
    }
    answerDialog(tagged, QFontDatabase::Cyrillic);
    // The charset starts at 0, and WritingSystemOfCharset maps 0 to Latin, so the dialog first
    // opens on Latin.
    EXPECT_EQ(openedOn, int(QFontDatabase::Latin));
    EXPECT_EQ(window.Document().Charset(), 204);
    // Only the foundry tag is removed, and the same helper that FontDialog tests check produces
    // the expected name.
    EXPECT_EQ(window.Document().FaceName(), FaceNameWithoutFoundry(tagged.toStdString()));
    EXPECT_EQ(window.Document().FaceName().find(" ["), std::string::npos) << window.Document().FaceName();

    answerDialog({}, std::nullopt); // opened again, the dialog starts on the chosen writing system
    EXPECT_EQ(openedOn, int(QFontDatabase::Cyrillic));
    // Cancelling leaves the charset chosen before in place.
    EXPECT_EQ(window.Document().Charset(), 204);
}

TEST_F(EditorWindowTest, AFailedSaveAtExitKeepsTheWindowAndTheEdits) {
    auto window = Open(QStringLiteral("Greek"));
    ClickCell(*window, 1, 1);
    // Greek text in row 1 makes saving fail, and the tests below rely on that failure.
    Child<QLineEdit>(*window, "Text1")->insert(QStringLiteral("\u0391\u03BD\u03BF\u03B9\u03B3\u03BC\u03B1"));

    // korbutton3 leaves the editor, but the failed save keeps the window open.
    QTest::mouseClick(Child<QWidget>(*window, "korbutton3"), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    window->close();
    EXPECT_TRUE(window->isVisible());
    // Two message boxes appear, one for the exit button and one for close. The first names row 001
    // and has the title "tolvane".
    ASSERT_EQ(services.messageBoxes.shown.size(), 2u);
    EXPECT_NE(services.messageBoxes.shown[0].prompt.find("001"), std::string::npos);
    EXPECT_EQ(services.messageBoxes.shown[0].title, "tolvane");
    // A failed save writes no file at all, and the Greek text stays in the row.
    EXPECT_FALSE(std::filesystem::exists(folder / "Greek.lng"));
    EXPECT_EQ(Native(*window, 1), QStringLiteral("\u0391\u03BD\u03BF\u03B9\u03B3\u03BC\u03B1"));

    // Once the text can be stored, closing saves and the window goes.
    Child<QLineEdit>(*window, "Text1")->setText(QStringLiteral("Open"));
    // Now that "Open" can be stored, close saves the file and then hides the window.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(std::filesystem::exists(folder / "Greek.lng"));
}

TEST_F(EditorWindowTest, WithoutTheReferenceFileLeavingKeepsTheTranslation) {
    std::filesystem::remove(folder / "English.lng");
    const std::string translation = "000  sig\r\n001  \xC5\x62n\r\n199  186\r\n200  Verdana\r\n";
    fixtures::WriteText(folder / "Dansk.lng", translation);
    auto window = Open(QStringLiteral("Dansk"), true);
    // Without the reference file there are no rows, even though the translation file exists.
    EXPECT_EQ(window->List()->topLevelItemCount(), 0);

    EXPECT_FALSE(window->Save()); // the Save button says why nothing was written
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    // The message names the missing reference file in lower case.
    EXPECT_NE(services.messageBoxes.shown[0].prompt.find("english.lng"), std::string::npos);
    window->close(); // and leaving is not held up by it
    EXPECT_FALSE(window->isVisible());
    // Closing shows no second message and does not rewrite the translation; it stays byte for byte
    // as written.
    EXPECT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(fixtures::ReadText(folder / "Dansk.lng"), translation);
}

TEST_F(EditorWindowTest, OutputFolderOpensTheProgramFolder) {
    auto window = Open(QStringLiteral("Dansk"));
    QTest::mouseClick(Child<QWidget>(*window, "korbutton4"), Qt::LeftButton);
    // The output-folder button asks the shell exactly once, to open the fixture folder.
    EXPECT_EQ(services.shell.opened, (std::vector<std::string>{folder.folder()}));
}

} // namespace

namespace {

// Pictures of both windows as a translator sees them, for looking at.
TEST_F(EditorWindowTest, RendersBothWindowsForScreens) {
    // The screenshots are written to QUILLEX_SCREENS_DIR for people to look at. The test only
    // checks that both images save.
    fixtures::WriteText(folder / "Dansk.lng", "000  sig\r\n001  \xC5\x62n\r\n002  Gem_som\r\n");
    auto window = Open(QStringLiteral("Dansk"), true);
    ClickCell(*window, 2, 1);
    const std::filesystem::path screens(QUILLEX_SCREENS_DIR);
    std::filesystem::create_directories(screens);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((screens / "tolvane_editor.png").string())));

    // The startup dialog lists the fixture folder's files. Open fills that list, and row 0 is
    // selected so the picture shows a choice.
    StartupDialog dialog(folder.folder(), {});
    dialog.show();
    dialog.Open();
    dialog.FileList()->setCurrentRow(0);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString((screens / "tolvane_startup.png").string())));
}

} // namespace
