/*
 * Exercises the image-list side of the main window: pictures added through the fake file dialog,
 * from a folder, by a drop or by a capture become JPEG work copies in List1's work folder, and are
 * then selected, previewed, flipped, bordered, cropped, colour-edited, saved back and removed.
 * ImageListWindow loads the window in SetUp and makes source pictures with ImageMagick's convert
 * in a temporary folder; jpegSize runs djpeg to prove that a work copy is really JPEG.
 * UnsavedEditsWindow starts from a selected copy with a flip that is not saved, for the tests of
 * the save-changes question. Modal windows are driven from QTimer::singleShot callbacks queued
 * before the command, because the command does not return until its modal window closes.
 */
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "WindowFixture.h"
#include "app/JpegConverter.h"
#include "app/ParallelConversion.h"
#include "editing/CropView.h"
#include "editing/frmCropImage.h"
#include "editing/frmMain.h"
#include "platform/services/services.h"

using namespace quillex;
using namespace quillex::testing;
namespace fs = std::filesystem;

namespace {

// Fixture shared by these tests: the window is already loaded when a test starts, and the source
// pictures live in a temporary folder per test.
class ImageListWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        load();
    }
    // The folder List1 writes its work copies into; expected paths are built from it.
    std::string work() const { return window->List1().workFolder(); }
    // Writes a picture with convert's arguments (by default a 40x30 orange fill) into the source
    // folder. A failed convert fails the test and names the file, but the path is still returned.
    std::string make(const std::string& name, const std::string& imageMagick = "-size 40x30 xc:orange") {
        const std::string path = sources.file(name);
        EXPECT_TRUE(fixtures::RunCommand("convert " + imageMagick + " " + fixtures::Quote(path))) << name;
        return path;
    }
    // The size djpeg reads from a work copy; 0 x 0 when it holds no JPEG.
    std::pair<int, int> jpegSize(const std::string& path) {
        // head keeps only the start of djpeg's PNM output; for a 40x30 copy that is "P6\n40
        // 30\n255\n". sscanf skips the magic number and reads 40 and 30; if djpeg writes nothing,
        // nothing matches and the zeros stay.
        const fixtures::CommandResult result =
            fixtures::RunTool("djpeg -pnm " + fixtures::Quote(path) + " | head -c 40");
        int width = 0, height = 0;
        if (result.exitCode == 0) sscanf(result.out.c_str(), "P%*d %d %d", &width, &height);
        return {width, height};
    }
    // Each row as "number name" from columns 0 and 1, for example "1 a.bmp", so that order and
    // numbering are compared in one list.
    QStringList rows() {
        QStringList texts;
        auto* view = get<QTreeWidget>("lv");
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            texts << view->topLevelItem(i)->text(0) + " " + view->topLevelItem(i)->text(1);
        return texts;
    }
    // A click on row `row` of the list view, released with `button`.
    void clickRow(int row, Qt::MouseButton button = Qt::LeftButton) {
        auto* view = get<QTreeWidget>("lv");
        const QPoint at = view->visualItemRect(view->topLevelItem(row)).center();
        // The press carries the button as held and the release carries none, both sent to the
        // viewport, where a QTreeWidget takes its mouse input.
        QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), button, button, {});
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), button, {}, {});
        QApplication::sendEvent(view->viewport(), &release);
    }
    // Simulates a drop of local files from outside the program; the drag-enter comes first so that
    // the view can accept the drag before the drop arrives.
    void drop(const QStringList& paths) {
        auto* view = get<QTreeWidget>("lv");
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        // A file manager's drag enters the list, then drops.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &event);
    }
    fixtures::TempDir sources;
};

} // namespace

TEST_F(ImageListWindow, AddImagesOfEveryFormatMakesJpegWorkCopies) {
    std::vector<std::string> chosen;
    // The icon is made square at 48x48 and must come back at that size; every other format is
    // 40x30.
    for (const char* name : {"A.bmp", "b.jpg", "c.png", "d.gif", "e.tif", "f.tga", "g.ico"})
        chosen.push_back(make(name, std::string(name) == "g.ico" ? "-size 48x48 xc:orange" : "-size 40x30 xc:orange"));
    // A .png holding 300 'x' bytes cannot be decoded: it must be missing from the entries and
    // named in the status line instead.
    fixtures::WriteText(sources / "broken.png", std::string(300, 'x'));
    chosen.push_back(sources.file("broken.png"));
    env.services.fileDialogs.choices.push_back(chosen);
    window->a_Click(0);

    EXPECT_EQ(window->List1().entries(),
              (std::vector<std::string>{"a.bmp", "b.jpg", "c.png", "d.gif", "e.tif", "f.tga", "g.ico"}));
    EXPECT_EQ(rows(), (QStringList{"1 a.bmp", "2 b.jpg", "3 c.png", "4 d.gif", "5 e.tif", "6 f.tga", "7 g.ico"}));
    for (const std::string& entry : window->List1().entries()) {
        const auto size = jpegSize(work() + "/" + entry);
        // Every work copy must decode as a JPEG at the size of its source, whatever format the
        // source was in.
        EXPECT_EQ(size, entry == "g.ico" ? std::make_pair(48, 48) : std::make_pair(40, 30)) << entry;
    }
    EXPECT_TRUE(get<QLabel>("Label18")->text().contains("broken.png"));
    // The add must ask the dialog for several files at once.
    EXPECT_TRUE(env.services.fileDialogs.requests.back().multiSelect);
    // The progress panel is hidden again once the add ends.
    EXPECT_FALSE(widget("Picture3")->isVisible());
}

TEST_F(ImageListWindow, TheProgressPanelShowsEachAddedPictureFittedAndUpright) {
    // Top half red, bottom half blue; the second file is the last one shown.
    const std::string first = make("first.png", "-size 40x40 xc:green");
    // A 200x100 picture with its top half red and its bottom half blue, so that a flipped or
    // rotated preview would show the wrong colour at the top.
    const std::string second = make("second.png", "-size 200x100 xc:blue -fill red -draw \"rectangle 0,0 199,49\"");
    env.services.fileDialogs.choices.push_back({first, second});
    window->a_Click(0);
    ASSERT_EQ(rows().size(), 2);
    const QImage shown = get<QLabel>("avAlphaView1")->pixmap().toImage();
    // The picture is fitted into the panel keeping its 2:1 ratio: 62x31.
    ASSERT_EQ(shown.size(), QSize(62, 31));
    // Column 31 near the top must be red and near the bottom blue, which proves the picture is
    // shown upright.
    EXPECT_EQ(QColor(shown.pixel(31, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(31, 28)), QColor(Qt::blue));
}

// Whenever the window's events run during an add, the counter names the
// file the panel shows among all the files, as the build's panel does.
TEST_F(ImageListWindow, TheProgressCounterNamesTheFileShown) {
    // Three pictures come from a folder and two from a later add, so the counter must restart for
    // the second add.
    fs::create_directory(sources / "f");
    for (const char* name : {"a.png", "b.png", "c.png"}) make(std::string("f/") + name);
    std::vector<std::string> chosen;
    for (const char* name : {"d.png", "e.png"}) chosen.push_back(make(name));
    QStringList seen;
    // A zero-interval timer fires every time events run during the adds; it records the pair of
    // Label7 and fls text whenever it changes and Label7 is not empty.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QString now = get<QLabel>("Label7")->text() + " | " + get<QLabel>("fls")->text();
        if (!get<QLabel>("Label7")->text().isEmpty() && (seen.isEmpty() || seen.back() != now)) seen << now;
    });
    poll.start(0);
    window->loadfolder(QString::fromStdString(sources.file("f")));
    env.services.fileDialogs.choices.push_back(chosen);
    window->a_Click(0);
    poll.stop();
    // The counter restarts for each add: 1 / 3 to 3 / 3 for the folder, then 1 / 2 and 2 / 2 for
    // the chosen files.
    EXPECT_EQ(seen, (QStringList{"[119] a.png | [118] 1 / 3", "[119] b.png | [118] 2 / 3", "[119] c.png | [118] 3 / 3",
                                 "[119] d.png | [118] 1 / 2", "[119] e.png | [118] 2 / 2"}));
}

TEST_F(ImageListWindow, AnAddNamesTheFilesLeftOutOnceAndSaysWhichJpegWasDamaged) {
    const std::string whole = fixtures::ReadText(make("whole.jpg", "-size 64x48 gradient:red-blue"));
    // Half of the valid JPEG plus 200 bytes: the header and part of the image data remain, so the
    // file can still be read in part.
    fixtures::WriteText(sources / "half.jpg", whole.substr(0, whole.size() / 2 + 200));
    fixtures::WriteText(sources / "empty.png", "");
    fixtures::WriteText(sources / "notes.gif", "shopping list");
    env.services.fileDialogs.choices.push_back(
        {sources.file("whole.jpg"), sources.file("empty.png"), sources.file("half.jpg"), sources.file("notes.gif")});
    window->a_Click(0);
    // The truncated JPEG is kept while the empty file and the text file named .gif are left out.
    EXPECT_EQ(window->List1().entries(), (std::vector<std::string>{"whole.jpg", "half.jpg"}));
    ASSERT_EQ(env.services.messageBoxes.shown.size(), 1u);
    // One message names every file that was left out, each with its own reason on a line of its
    // own.
    EXPECT_EQ(env.services.messageBoxes.shown[0].prompt,
              "These files were not added:\nempty.png: empty\nnotes.gif: not a picture");
    EXPECT_TRUE(get<QLabel>("Label18")->text().contains("Damaged, shown as far as its data go: half.jpg"));
}

// Metafiles a fuzzer found whose text the font engine could not render:
// adding them once ended the program. Each is now listed or named as left
// out, and the photo beside them is added.
TEST_F(ImageListWindow, MetafilesWithTextTheFontEngineCannotRenderAreAddedOrLeftOut) {
    // The two metafiles are read from the fuzz corpus folder, two levels above QUILLEX_TEST_DATA.
    const std::string findings = std::string(QUILLEX_TEST_DATA) + "/../../fuzz/corpus/metafile/";
    std::vector<std::string> chosen = {make("photo.jpg", "-size 64x48 gradient:red-blue")};
    for (const char* name : {"wmf-text-glyph-crash.wmf", "wmf-text-glyph-fuzz.wmf"}) {
        fs::copy_file(findings + name, sources / name);
        chosen.push_back(sources.file(name));
    }
    env.services.fileDialogs.choices.push_back(chosen);
    window->a_Click(0);

    const std::vector<std::string> listed = window->List1().entries();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), "photo.jpg");
    const QString status = get<QLabel>("Label18")->text();
    for (const char* name : {"wmf-text-glyph-crash", "wmf-text-glyph-fuzz"}) {
        const bool added = std::find(listed.begin(), listed.end(), std::string(name) + ".wmf") != listed.end();
        // Either outcome passes: each metafile must be listed or named in the status line, but
        // never silently lost.
        EXPECT_TRUE(added || status.contains(QString(name) + ".wmf")) << name << ": " << status.toStdString();
    }
}

TEST_F(ImageListWindow, AFolderAndADropJoinTheList) {
    fs::create_directories(sources / "f");
    // The folder holds b.png and a.jpg; the list must show them sorted by name.
    for (const char* name : {"b.png", "a.jpg"}) make(std::string("f/") + name);
    window->loadfolder(QString::fromStdString(sources.file("f")));
    // The drop carries a new picture, a path that was never created and a second copy of the
    // folder's a.jpg.
    drop({QString::fromStdString(make("x.TIFF")), QString::fromStdString(sources.file("notes.txt")),
          QString::fromStdString(sources.file("f/a.jpg"))});
    // The missing notes.txt is skipped, and the repeated a.jpg is listed as 3a.jpg, so its copy
    // does not overwrite the first a.jpg.
    EXPECT_EQ(rows(), (QStringList{"1 a.jpg", "2 b.png", "3 x.TIFF", "4 3a.jpg"}));
    EXPECT_EQ(jpegSize(work() + "/3a.jpg"), std::make_pair(40, 30));
    // After a drop, List1's list folder is the work folder itself.
    EXPECT_EQ(window->List1().listFolder(), work());
}

TEST_F(ImageListWindow, ASelectedCopyIsPreviewedFlippedAndSavedBack) {
    // Left half black, right half white.
    const std::string split = make("split.png", "-size 200x100 xc:white -fill black -draw \"rectangle 0,0 99,99\"");
    env.services.fileDialogs.choices.push_back({split});
    window->a_Click(0);
    window->a_Click(4); // no copy selected yet: nothing
    // Flipping with no copy selected changes nothing and leaves cr() empty.
    EXPECT_EQ(window->cr(), "");

    clickRow(0);
    const std::string copy = work() + "/split.png";
    EXPECT_EQ(window->cr(), copy);
    // Selecting a row loads its copy into the preview.
    EXPECT_FALSE(get<QLabel>("prvw")->pixmap().isNull());

    window->a_Click(4); // flip horizontally
    window->a_Click(8); // save back
    const fixtures::Decoded saved = fixtures::DecodeWithImageMagick(copy);
    ASSERT_EQ(saved.width, 200);
    // Index 50*4 is the red byte of pixel (50, 0) and 150*4 that of pixel (150, 0): after the flip
    // the left half is white and the right half black.
    EXPECT_GT(saved.rgba[size_t(50) * 4], 200);          // left is white now
    EXPECT_LT(saved.rgba[size_t(150) * 4], 50);          // right is black
    EXPECT_EQ(jpegSize(copy), std::make_pair(200, 100)); // still JPEG
    // The work copy keeps its .png name although it holds JPEG data, and no file with another
    // extension is left behind.
    for (const auto& entry : fs::directory_iterator(work())) EXPECT_EQ(entry.path().extension(), ".png");

    // The border: the copy is framed black at its edge once saved.
    EXPECT_GT(saved.rgba[size_t(50 * 4)], 200);
    // Command 10 shows the border panel, Picture2; the next save back writes the copy with its
    // border.
    window->a_Click(10);
    EXPECT_TRUE(widget("Picture2")->isVisible());
    window->a_Click(8);
    // The same top-edge pixel now reads dark, because the border covers it.
    EXPECT_LT(fixtures::DecodeWithImageMagick(copy).rgba[size_t(50 * 4)], 60); // top edge of the white half
}

TEST_F(ImageListWindow, RemovingTheSelectedCopyClearsCrAndThePreview) {
    env.services.fileDialogs.choices.push_back({make("a.png"), make("b.png")});
    window->a_Click(0);
    clickRow(1);
    // Answering No to the removal question must keep both rows.
    env.services.messageBoxes.answers.push_back(platform::IDNO);
    window->a_Click(25);
    EXPECT_EQ(rows().size(), 2);
    env.services.messageBoxes.answers.push_back(platform::IDYES);
    window->a_Click(25);
    // The question names the selected copy, b.png.
    EXPECT_EQ(env.services.messageBoxes.shown.back().prompt, "[109] b.png ?");
    EXPECT_EQ(rows(), QStringList{"1 a.png"});
    // Removing a row also deletes its work copy.
    EXPECT_FALSE(fs::exists(work() + "/b.png"));
    EXPECT_EQ(window->cr(), "");
    EXPECT_TRUE(get<QLabel>("prvw")->pixmap().isNull());
    window->a_Click(8); // save back without a selection writes nothing
    EXPECT_FALSE(fs::exists(work() + "/b.png"));

    // Command 38 removes every row and empties the work folder.
    window->a_Click(38);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(fs::is_empty(work()));
}

// The highlighted row, the previewed picture and `cr` name one picture:
// each picture is one colour, named after it.
TEST_F(ImageListWindow, HighlightPreviewAndCrStayOnePictureThroughSortKeysAndRemove) {
    // The pictures are added in the order b, a, c, each in a colour of its own, so the preview's
    // centre colour tells which picture is shown.
    env.services.fileDialogs.choices.push_back({make("b.png", "-size 40x30 xc:#0000ff"),
                                                make("a.png", "-size 40x30 xc:#ff0000"),
                                                make("c.png", "-size 40x30 xc:#00ff00")});
    window->a_Click(0);
    auto* view = get<QTreeWidget>("lv");
    const std::map<std::string, QRgb> colours{
        {"a.png", qRgb(255, 0, 0)}, {"b.png", qRgb(0, 0, 255)}, {"c.png", qRgb(0, 255, 0)}};
    // Checks that the highlighted row, List1's current index, cr() and the preview all name the
    // same picture; each channel may drift by up to 40 because the copies are JPEG.
    auto expectOnePicture = [&](const std::string& name, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(view->currentItem(), nullptr);
        EXPECT_EQ(view->currentItem()->text(1).toStdString(), name);
        EXPECT_EQ(window->List1().entries()[size_t(window->List1().currentIndex())], name);
        EXPECT_EQ(window->cr(), work() + "/" + name);
        const QImage shown = get<QLabel>("prvw")->pixmap().toImage();
        ASSERT_FALSE(shown.isNull());
        const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
        const QRgb want = colours.at(name);
        EXPECT_NEAR(qRed(centre), qRed(want), 40);
        EXPECT_NEAR(qGreen(centre), qGreen(want), 40);
        EXPECT_NEAR(qBlue(centre), qBlue(want), 40);
    };
    // Row 1 is a.png, since the pictures were added as b, a, c.
    clickRow(1);
    expectOnePicture("a.png", "clicked");
    window->a_Click(31); // sort ascending: a.png moves to the top and stays the one
    EXPECT_EQ(rows(), (QStringList{"1 a.png", "2 b.png", "3 c.png"}));
    expectOnePicture("a.png", "sorted ascending");
    // Descending order is c, b, a, and a.png stays the selection at the bottom.
    window->a_Click(30); // descending
    expectOnePicture("a.png", "sorted descending");

    // Up from a.png at the bottom reaches b.png; Home then reaches c.png at the top.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(view, &up);
    expectOnePicture("b.png", "arrow up");
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(view, &home);
    expectOnePicture("c.png", "home");

    // Command 24 moves the selected row down: c, b, a becomes b, c, a, and c.png stays the
    // selection.
    window->a_Click(24); // moved down with it
    expectOnePicture("c.png", "moved down");
    // Removing another row keeps the picture; removing it clears all three.
    clickRow(0);
    expectOnePicture("b.png", "clicked again");
    env.services.messageBoxes.answers = {platform::IDYES};
    window->a_Click(25);
    // Removing b.png from b, c, a leaves c, a.
    EXPECT_EQ(rows(), (QStringList{"1 c.png", "2 a.png"}));
    // With the selected row removed there is no current item, and cr() and the preview are cleared
    // with it.
    EXPECT_EQ(view->currentItem(), nullptr);
    EXPECT_EQ(window->cr(), "");
    EXPECT_TRUE(get<QLabel>("prvw")->pixmap().isNull());
    // Down from no selection picks some row; whichever it is, the three views must agree on it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(view, &down);
    ASSERT_NE(view->currentItem(), nullptr);
    expectOnePicture(view->currentItem()->text(1).toStdString(), "arrow after the removal");
}

// Flips not saved back are settled by a question before the picture is left.
class UnsavedEditsWindow : public ImageListWindow {
protected:
    // a.png is black on the left and white on the right, so a flip is visible; a.png is selected
    // and flipped once without saving.
    void SetUp() override {
        ImageListWindow::SetUp();
        // Left half black, right half white.
        env.services.fileDialogs.choices.push_back(
            {make("a.png", "-size 200x100 xc:white -fill black -draw \"rectangle 0,0 99,99\""), make("b.png")});
        window->a_Click(0);
        clickRow(0);
        window->a_Click(4); // flip horizontally, not saved
    }
    std::string copyA() const { return work() + "/a.png"; }
    // The left half, on the middle row, inside any border.
    bool savedFlipped() { return fixtures::DecodeWithImageMagick(copyA()).rgba[size_t(50 * 200 + 50) * 4] > 200; }
    bool previewFlipped() {
        const QImage shown = get<QLabel>("prvw")->pixmap().toImage();
        // A point a quarter of the way across the preview at mid-height, in the left half; red
        // above 200 means the flip is on screen.
        return qRed(shown.pixel(shown.width() / 4, shown.height() / 2)) > 200;
    }
    // Only Yes/No/Cancel boxes with a question icon are counted, so other messages do not disturb
    // the expected list of questions.
    std::vector<std::string> questions() {
        std::vector<std::string> prompts;
        for (const auto& shown : env.services.messageBoxes.shown)
            if (shown.style == (platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) prompts.push_back(shown.prompt);
        return prompts;
    }
};

TEST_F(UnsavedEditsWindow, SelectingAnotherPictureAsksAndEachAnswerDoesItsPart) {
    const struct {
        int answer;
        bool saved;
        bool moved;
    } cases[] = {{platform::IDCANCEL, false, false}, {platform::IDNO, false, true}, {platform::IDYES, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        clickRow(0);
        // Each round starts from a.png with an unsaved flip of the picture as saved.
        window->a_Click(4); // the picture as saved, flipped again
        env.services.messageBoxes.shown.clear();
        env.services.messageBoxes.answers = {c.answer};
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(get<QTreeWidget>("lv"), &down);
        // Lets the selection change queued by the key press run before the results are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(questions(), std::vector<std::string>{"Save the changes to a.png?"});
        EXPECT_EQ(savedFlipped(), c.saved);
        const std::string stays = c.moved ? work() + "/b.png" : copyA();
        EXPECT_EQ(window->cr(), stays);
        EXPECT_EQ(get<QTreeWidget>("lv")->currentItem()->text(1), c.moved ? "b.png" : "a.png");
        if (!c.moved) {
            EXPECT_TRUE(previewFlipped()); // Cancel keeps the edit on screen
        }
        // After Yes the copy is saved flipped, so the rounds end here.
        if (c.saved) break;
        if (!c.moved) {
            // After Cancel the test leaves a.png by answering No, so the next round starts from
            // b.png.
            env.services.messageBoxes.answers = {platform::IDNO};
            clickRow(1);
        }
    }
    // Back on the saved picture nothing is pending: no question.
    env.services.messageBoxes.shown.clear();
    // a.png now holds the saved flip and nothing is pending, so going back and forth asks nothing.
    clickRow(0);
    clickRow(1);
    EXPECT_TRUE(questions().empty());
}

TEST_F(UnsavedEditsWindow, BuildingAndClosingAskFirst) {
    env.services.messageBoxes.answers = {platform::IDCANCEL};
    // Command 3 starts a build; Cancel must stop it before its file dialog opens.
    window->a_Click(3);
    EXPECT_EQ(questions(), std::vector<std::string>{"Save the changes to a.png?"});
    EXPECT_TRUE(env.services.fileDialogs.requests.size() == 1u); // only the add: no build began
    window->show();
    env.services.messageBoxes.answers = {platform::IDCANCEL};
    // Cancel refuses the close, so close() returns false and the window stays up.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(questions().size(), 2u);
    env.services.messageBoxes.answers = {platform::IDYES};
    // Yes saves the flip and lets the window close.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(savedFlipped());
}

// The crop and colour-effects windows open on the saved copy: flips still
// on screen are asked about first, and Cancel opens neither window.
TEST_F(UnsavedEditsWindow, CropAndColourEffectsAskFirst) {
    for (int command : {21, 22}) {
        SCOPED_TRACE(command);
        env.services.messageBoxes.shown.clear();
        env.services.messageBoxes.answers = {platform::IDCANCEL};
        window->a_Click(command);
        EXPECT_EQ(questions(), std::vector<std::string>{"Save the changes to a.png?"});
        // No crop or colour-effects window opened after Cancel, and the flip is still on screen.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(previewFlipped());
    }
}

TEST_F(UnsavedEditsWindow, ANewBorderWidthKeepsTheFlips) {
    window->a_Click(10); // the border panel
    // A new border width redraws the preview, which must keep the unsaved flip; saving back must
    // keep it too.
    get<QLineEdit>("Text3")->setText("20");
    EXPECT_TRUE(previewFlipped());
    window->a_Click(8);
    EXPECT_TRUE(savedFlipped());
}

TEST_F(ImageListWindow, PreviewsKeepThePicturesProportions) {
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {{"portrait.png", {100, 300}}, {"wide.png", {600, 100}}, {"small.png", {12, 10}}};
    std::vector<std::string> chosen;
    for (const auto& p : pictures)
        chosen.push_back(make(p.name, "-size " + std::to_string(p.size.width()) + "x" +
                                          std::to_string(p.size.height()) + " xc:orange"));
    env.services.fileDialogs.choices.push_back(chosen);
    window->a_Click(0);
    // The pixmap must equal the picture scaled into the label's contents rectangle with its ratio
    // kept, for example 600x100 into a 300x200 box gives 300x50, and centred rather than stretched
    // by the label.
    auto expectFitted = [](const QLabel& view, QSize picture) {
        const QSize shown = view.pixmap().size();
        const QSize box = view.contentsRect().size();
        EXPECT_EQ(shown, picture.scaled(box, Qt::KeepAspectRatio)) << view.objectName().toStdString();
        EXPECT_FALSE(view.hasScaledContents());
        EXPECT_EQ(view.alignment(), Qt::AlignCenter);
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(pictures[row].name);
        clickRow(row);
        expectFitted(*get<QLabel>("prvw"), pictures[row].size);
    }
    // The Watermark page's stamp.
    env.services.fileDialogs.choices.push_back({make("stamp.jpg", "-size 300x60 xc:blue")});
    // Ticking Check1 asks for a stamp picture through the file dialog queued just before, and
    // avAlphaView2 shows it.
    get<QCheckBox>("Check1")->click();
    expectFitted(*get<QLabel>("avAlphaView2"), {300, 60});
}

TEST_F(ImageListWindow, CommandsWaitWhileAnAdderRuns) {
    env.services.fileDialogs.choices.push_back({make("a.png"), make("b.png"), make("c.png")});
    bool closed = true;
    // Queued before the add, this runs once the add lets events run: the clear and the close are
    // both refused while the add is busy.
    QTimer::singleShot(0, window.get(), [&] {
        window->a_Click(38); // clear, refused
        closed = window->close();
    });
    window->a_Click(0);
    EXPECT_FALSE(closed);
    EXPECT_EQ(rows().size(), 3);
    // The rows of the add are all there and the window is no longer busy.
    EXPECT_FALSE(window->busy());
}

// A single chosen file, a drop of one file and a capture convert on a worker
// like larger adds. Each conversion is held until the window's events have
// run in the middle of the add, so the window is seen busy, refusing a second
// command, with the wait pointer; a conversion on the window's thread could
// never be released and fails at once instead.
TEST_F(ImageListWindow, EveryAddOfOneFileRunsOnAWorkerWhileTheWindowRunsItsEvents) {
    // The window's thread, so that the wrapper can tell a conversion run on it from one run on a
    // worker.
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<bool> held{false}, released{false};
    std::atomic<int> onWindowThread{0};
    // Replaces List1's conversion with one that counts and refuses calls on the window thread; on
    // a worker it marks itself held and blocks until the poll below releases it, then converts as
    // usual.
    window->List1().setParallelConversion(
        [&]() -> Converter {
            const Converter convert = WorkerConversion(70, {});
            return [&, convert](const std::string& source, const std::string& target) {
                if (std::this_thread::get_id() == windowThread) {
                    ++onWindowThread;
                    return false;
                }
                held = true;
                // Blocks the worker while released is still false; the poll's notify_all wakes it.
                released.wait(false);
                return convert(source, target);
            };
        },
        ConversionWorkers());
    struct Case {
        const char* what;
        std::function<void()> add;
        std::string entry;
    };
    // The capture file is placed in the work folder itself.
    const std::string capture = work() + "/05-03-12-10-15-30.jpg";
    const Case cases[] = {
        {"one chosen file",
         [&] {
             env.services.fileDialogs.choices.push_back({make("Big.png", "-size 1200x900 gradient:red-blue")});
             window->a_Click(0);
         },
         "Big.png"},
        {"a dropped file", [&] { drop({QString::fromStdString(make("dropped.bmp"))}); }, "dropped.bmp"},
        {"a capture",
         [&] {
             // BMP data under a .jpg name, so the capture must still be converted into a real
             // JPEG.
             ASSERT_TRUE(fixtures::RunCommand("convert -size 40x30 xc:red bmp:" + fixtures::Quote(capture)));
             window->capt(capture, "05-03-12-10-15-30.jpg");
         },
         "05-03-12-10-15-30.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        held = released = false;
        bool sawBusy = false, sawWaitPointer = false;
        const size_t dialogs = env.services.fileDialogs.requests.size();
        QTimer poll;
        // Acts only while a conversion is held: it records the busy state and the wait pointer,
        // tries a second add, then releases the worker.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!held || released) return;
            sawBusy = window->busy();
            sawWaitPointer =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            window->a_Click(0); // refused: no second dialog
            released = true;
            released.notify_all();
        });
        poll.start(0);
        c.add();
        poll.stop();
        EXPECT_TRUE(released);
        EXPECT_TRUE(sawBusy);
        EXPECT_TRUE(sawWaitPointer);
        // Only the chosen-file case opens one dialog, so the bool adds 1 or 0; the refused second
        // add must open none.
        EXPECT_EQ(env.services.fileDialogs.requests.size(), dialogs + (std::string(c.what) == "one chosen file"));
        // No conversion may have run on the window's thread.
        EXPECT_EQ(onWindowThread, 0);
        ASSERT_FALSE(window->List1().entries().empty());
        EXPECT_EQ(window->List1().entries().back(), c.entry);
        EXPECT_GT(jpegSize(work() + "/" + c.entry).first, 0);
        EXPECT_FALSE(window->busy());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The progress panel is hidden again after each add.
        EXPECT_TRUE(widget("Picture3")->isHidden());
    }
    EXPECT_EQ(rows(), (QStringList{"1 Big.png", "2 dropped.bmp", "3 05-03-12-10-15-30.jpg"}));
}

TEST_F(ImageListWindow, ClosingDuringAnAddClosesOnceEveryCopyIsWritten) {
    env.services.fileDialogs.choices.push_back({make("a.png"), make("b.png"), make("c.png"), make("d.png")});
    window->show();
    // The close is queued so that it arrives while the add is running.
    QTimer::singleShot(0, window.get(), [&] { window->close(); });
    window->a_Click(0);
    // The close is put off while the add runs, so the window is still visible when the add
    // returns.
    EXPECT_TRUE(window->isVisible());
    // The add ran to its end: every copy listed and whole, nothing else in the work folder.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(work())) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, window->List1().entries());
    for (const std::string& entry : files) EXPECT_EQ(jpegSize(work() + "/" + entry), std::make_pair(40, 30));
    // Running events lets the deferred close take effect.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ImageListWindow, CommandsWithoutAListOrASelectionSaySoOrDoNothing) {
    // Building an empty list shows a message instead of starting.
    window->a_Click(3); // build with an empty list
    EXPECT_EQ(env.services.messageBoxes.shown.back().prompt, "[110]");
    EXPECT_EQ(env.services.messageBoxes.shown.back().title, "[111]");
    // Command 36 with an empty list also answers with a message.
    window->a_Click(36);
    EXPECT_EQ(env.services.messageBoxes.shown.back().prompt, "[114]");
    const size_t before = env.services.messageBoxes.shown.size();
    // Crop and colour effects with no selection return without any message.
    window->a_Click(21); // crop without a selection: nothing
    EXPECT_EQ(env.services.messageBoxes.shown.size(), before);
    window->a_Click(22); // colour effects without a selection: nothing
    EXPECT_EQ(env.services.messageBoxes.shown.size(), before);
}

// A listed copy may carry any name, that of a scratch file too: saving
// back writes and removes only a file of its own.
TEST_F(ImageListWindow, SavingBackLeavesEveryOtherCopyAlone) {
    // The second source's name begins with the first one's full name, so its copy has to survive a
    // save back of a.png.
    env.services.fileDialogs.choices.push_back({make("a.png"), make("a.png.edit.bmp")});
    window->a_Click(0);
    ASSERT_EQ(rows().size(), 2);
    clickRow(0);
    window->a_Click(4); // flip horizontally
    window->a_Click(8); // save back
    // The other copy is still the 40x30 JPEG, and no third file is left in the work folder.
    EXPECT_EQ(jpegSize(work() + "/a.png.edit.bmp"), std::make_pair(40, 30));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(work())) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.png", "a.png.edit.bmp"}));
}

TEST_F(ImageListWindow, AnEditedCopyIsShownAndHeldOnceTheEditingWindowReturns) {
    env.services.fileDialogs.choices.push_back({make("a.png", "-size 40x30 xc:white")});
    window->a_Click(0);
    clickRow(0);
    const std::string copy = work() + "/a.png";
    // Only the crop command runs in this loop.
    for (int command : {21}) { // crop
        // While the window is up, it writes its result into the work copy.
        const char* colour = command == 21 ? "black" : "gray50";
        const auto writeEdit = [&] {
            ASSERT_TRUE(fixtures::RunCommand("convert -size 40x30 xc:" + std::string(colour) +
                                             " jpg:" + fixtures::Quote(copy)));
        };
        if (command == 21) {
            // The crop window is modal: the edit is written and the window closed while it is up.
            QTimer::singleShot(0, [&] {
                writeEdit();
                ASSERT_NE(QApplication::activeModalWidget(), nullptr);
                QApplication::activeModalWidget()->close();
            });
        } else {
            env.services.messageBoxes.whileShown = writeEdit;
        }
        window->a_Click(command);
        env.services.messageBoxes.whileShown = nullptr;
        const QImage shown = get<QLabel>("prvw")->pixmap().toImage();
        // Pixel (20, 15) of the preview is dark, so the window reloaded the copy after the crop
        // window returned.
        EXPECT_LT(qRed(shown.pixel(20, 15)), command == 21 ? 20 : 150) << command;
        // Save back writes the held picture: the edit, not the picture before it.
        window->a_Click(8);
        const fixtures::Decoded saved = fixtures::DecodeWithImageMagick(copy);
        ASSERT_EQ(saved.width, 40);
        // The saved red value must be near 0, from the edit, rather than the white from before it.
        EXPECT_NEAR(saved.rgba[size_t(15 * 40 + 20) * 4], command == 21 ? 0 : 127, 8) << command;
    }
}

TEST_F(ImageListWindow, CropCommandCutsTheSelectedCopyInTheCropWindow) {
    env.services.fileDialogs.choices.push_back({make("a.png", "-size 120x80 xc:orange")});
    window->a_Click(0);
    clickRow(0);
    const std::string copy = work() + "/a.png";
    // What the user does in the modal crop window: a drag on the picture, Crop, Save.
    QTimer::singleShot(0, [] {
        auto* crop = qobject_cast<frmCropImage*>(QApplication::activeModalWidget());
        ASSERT_NE(crop, nullptr);
        EXPECT_EQ(crop->picture().Width(), 120);
        auto send = [](QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, {});
            QApplication::sendEvent(widget, &event);
        };
        send(crop->view(), QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton);
        send(crop->view(), QEvent::MouseMove, {60, 50}, Qt::LeftButton);
        send(crop->view(), QEvent::MouseButtonRelease, {60, 50}, {});
        for (const char* button : {"cmdCrop", "Command5"}) {
            send(crop->findChild<QWidget*>(button), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
            send(crop->findChild<QWidget*>(button), QEvent::MouseButtonRelease, {5, 5}, {});
        }
    });
    window->a_Click(21);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The crop window is gone, and the copy is a 50x30 JPEG.
    EXPECT_EQ(jpegSize(copy), std::make_pair(50, 30));
}

TEST_F(ImageListWindow, TheColourEffectsWindowTurnsTheSelectedCopyGreyAndTheWindowShowsAndHoldsIt) {
    env.services.fileDialogs.choices.push_back({make("a.png", "-size 40x30 xc:orange")});
    window->a_Click(0);
    // With nothing selected the colour-effects command opens nothing and says nothing.
    window->a_Click(22); // no copy selected: nothing opens
    EXPECT_TRUE(env.services.messageBoxes.shown.empty());
    clickRow(0);
    const std::string copy = work() + "/a.png";
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* effects = qobject_cast<frmMain*>(QApplication::activeModalWidget());
        ASSERT_TRUE(effects);
        opened = true;
        // Chooses the grayscale thumbnail and saves, all inside the modal window.
        effects->ThumbnailClick(int(ThumbnailEffect::GrayScale));
        effects->cmdSave_Click();
    });
    window->a_Click(22);
    EXPECT_TRUE(opened);
    EXPECT_EQ(window->List1().entries(), std::vector<std::string>{"a.png"});
    EXPECT_EQ(jpegSize(copy), std::make_pair(40, 30));
    const fixtures::Decoded grey = fixtures::DecodeWithImageMagick(copy);
    const uint8_t* pixel = &grey.rgba[size_t(15 * 40 + 20) * 4];
    // In a grey pixel red and blue agree, here within 3; orange would differ widely.
    EXPECT_NEAR(pixel[0], pixel[2], 3);
    const QImage shown = get<QLabel>("prvw")->pixmap().toImage();
    EXPECT_NEAR(qRed(shown.pixel(20, 15)), qBlue(shown.pixel(20, 15)), 3);
    // Save back writes the held picture: the edit, not the orange before it.
    window->a_Click(8);
    const fixtures::Decoded saved = fixtures::DecodeWithImageMagick(copy);
    // Red and blue of the saved pixel stay within 4, so the save back wrote the grey picture.
    EXPECT_NEAR(saved.rgba[size_t(15 * 40 + 20) * 4], saved.rgba[size_t(15 * 40 + 20) * 4 + 2], 4);
}

// A row whose copy cannot be read still becomes the selection: the preview
// says so, and every edit of it says so and changes nothing, never acting on
// the picture selected before it.
TEST_F(ImageListWindow, AnUnreadableSelectedCopyIsNeverEditedThroughAnotherRowsCopy) {
    env.services.fileDialogs.choices.push_back({make("a.png"), make("b.png")});
    window->a_Click(0);
    const std::string a = work() + "/a.png", b = work() + "/b.png";
    const std::vector<uint8_t> whole = fixtures::ReadFile(b);
    // Three contents that cannot be read are written in turn over b.png's copy: an empty file, its
    // first 40 bytes, and a few bytes that are no picture.
    const std::map<std::string, std::vector<uint8_t>> unreadable = {
        {"empty", {}},
        {"truncated", {whole.begin(), whole.begin() + 40}},
        {"not a picture", {'P', 'K', 3, 4, 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}},
    };
    int round = 0;
    // The map visits them in key order: empty, not a picture, truncated.
    for (const auto& [kind, bytes] : unreadable) {
        // a.png is selected first, so a readable picture is what an edit could wrongly act on.
        clickRow(0); // the readable picture is shown first
        ASSERT_EQ(window->cr(), a) << kind;
        fixtures::WriteFile(b, bytes);
        clickRow(1);
        EXPECT_EQ(window->cr(), b) << kind;
        EXPECT_EQ(get<QLabel>("prvw")->text(), "The picture cannot be shown.") << kind;
        EXPECT_TRUE(get<QLabel>("prvw")->pixmap().isNull()) << kind;

        const std::vector<uint8_t> aBefore = fixtures::ReadFile(a);
        // Each refusal must name b.png, leave both files byte for byte as they were and keep the
        // selection on b.png.
        const auto expectRefused = [&](const std::string& what) {
            ASSERT_FALSE(env.services.messageBoxes.shown.empty()) << kind << ", " << what;
            EXPECT_EQ(env.services.messageBoxes.shown.back().prompt, "The picture b.png could not be read.")
                << kind << ", " << what;
            env.services.messageBoxes.shown.clear();
            EXPECT_EQ(fixtures::ReadFile(a), aBefore) << kind << ", " << what;
            EXPECT_EQ(fixtures::ReadFile(b), bytes) << kind << ", " << what;
            EXPECT_EQ(window->cr(), b) << kind << ", " << what;
        };
        // A window that opened anyway is closed, so the command returns.
        QWidget* opened = nullptr;
        const auto closeAnyWindow = [&] {
            if ((opened = QApplication::activeModalWidget())) opened->close();
        };
        // Commands 4, 6, 10, 8, 21 and 22 are tried; closeAnyWindow is queued first so that a
        // modal window that opens anyway cannot block the test.
        for (int command : {4, 6, 10, 8, 21, 22}) {
            QTimer::singleShot(0, closeAnyWindow);
            window->a_Click(command);
            QApplication::processEvents();
            EXPECT_EQ(opened, nullptr) << kind << ", command " << command;
            expectRefused("command " + std::to_string(command));
        }
        // The border's width, a new one each round.
        get<QLineEdit>("Text3")->setText(QString::number(60 + ++round));
        expectRefused("border width");
        EXPECT_TRUE(get<QLabel>("prvw")->pixmap().isNull()) << kind;
    }
}

// The allocation limit one decode set once refused every large picture after
// it: a 108-megapixel picture added after a tiny GIF opens everywhere.
TEST_F(ImageListWindow, AHugePictureAddedAfterATinyGifOpensInThePreviewCropAndColourEffects) {
    // An 8x8 two-colour GIF with a comment, decoded before the huge picture.
    const std::string tiny =
        make("tiny.gif", "-size 8x8 xc:red -fill blue -draw \"point 1,1\" -set comment \"a tiny two-colour picture\"");
    // Grey, so that making it costs little memory.
    const std::string huge = sources.file("huge.jpg");
    {
        // 12000x9000 is 108 million pixels; one byte per grey pixel keeps the source near 108 MB
        // in memory, and JPEG quality 50 keeps the file small.
        QImage picture(12000, 9000, QImage::Format_Grayscale8);
        ASSERT_FALSE(picture.isNull());
        picture.fill(150);
        ASSERT_TRUE(picture.save(QString::fromStdString(huge), "JPG", 50));
    }
    env.services.fileDialogs.choices.push_back({tiny, huge});
    window->a_Click(0);
    ASSERT_EQ(rows().size(), 2);
    clickRow(0);
    EXPECT_FALSE(get<QLabel>("prvw")->pixmap().isNull());
    clickRow(1);
    EXPECT_EQ(window->cr(), work() + "/huge.jpg");
    EXPECT_FALSE(get<QLabel>("prvw")->pixmap().isNull());

    QSize cropped, effected;
    // Reads the size the crop window loaded and closes it, so that command 21 returns.
    QTimer::singleShot(0, [&] {
        if (auto* crop = qobject_cast<frmCropImage*>(QApplication::activeModalWidget())) {
            cropped = QSize(crop->picture().Width(), crop->picture().Height());
            crop->close();
        }
    });
    window->a_Click(21);
    // Reads the size of the colour-effects window's working picture and closes it.
    QTimer::singleShot(0, [&] {
        if (auto* effects = qobject_cast<frmMain*>(QApplication::activeModalWidget())) {
            effected = QSize(effects->state().Working().width, effects->state().Working().height);
            effects->close();
        }
    });
    window->a_Click(22);
    // Both windows must have opened the full 12000x9000 picture without showing any message.
    EXPECT_EQ(cropped, QSize(12000, 9000));
    EXPECT_EQ(effected, QSize(12000, 9000));
    EXPECT_TRUE(env.services.messageBoxes.shown.empty());
}
