#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <utility>
#include <vector>

#include "WindowFixture.h"
#include "app/UiText.h"
#include "platform/services/services.h"
#include "platform/ui/fitted_captions.h"

using namespace quillex;
using namespace quillex::testing;
namespace fs = std::filesystem;

namespace {

// The names in a folder, sorted.
std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

// A loaded main window with the writer's font metrics beside the program;
// pictures join its list through the open dialog and the real converter.
class WindowBuild : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        fs::create_directory_symlink(QUILLEX_BIN_DIR "/Fonts", fs::path(env.programFolder()) / "Fonts");
        load();
    }
    // Each picture: its file name and how ImageMagick draws it.
    void addPictures(const std::vector<std::pair<std::string, std::string>>& pictures) {
        std::vector<std::string> files;
        for (const auto& [name, drawing] : pictures) {
            files.push_back(sources.file(name));
            ASSERT_TRUE(fixtures::RunCommand("convert " + drawing + " " + fixtures::Quote(files.back()))) << name;
        }
        env.services.fileDialogs.choices.push_back(files);
        window->a_Click(0);
        ASSERT_EQ(window->List1().entries().size(), pictures.size());
    }
    fs::path workCopy(const std::string& entry) { return fs::path(window->List1().listFolder()) / entry; }
    std::string tool(const std::string& command) {
        const fixtures::CommandResult result = fixtures::RunTool(command);
        EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.out << result.err;
        return result.out;
    }
    fixtures::TempDir sources, out;
};

class BuildWindowTest : public WindowBuild {
protected:
    void SetUp() override {
        WindowBuild::SetUp();
        addPictures({{"first.png", "-size 64x48 xc:teal"}, {"second.jpg", "-size 48x64 xc:orange"}});
    }
    // The sizes of the progress panel's picture whenever it changed, seen at
    // the build's yields, during a single-document build.
    std::vector<QSize> panelPicturesOfABuild() {
        env.services.fileDialogs.choices.push_back({out.file("album.pdf")});
        auto* view = get<QLabel>("avAlphaView1");
        std::vector<QSize> shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const QSize size = view->pixmap().size();
            if (!size.isEmpty() && (shown.empty() || shown.back() != size)) shown.push_back(size);
        });
        poll.start(0);
        window->a_Click(3);
        poll.stop();
        return shown;
    }
};

// The page-group build chosen on the General page, at a fixed moment.
class GroupBuildWindowTest : public WindowBuild {
protected:
    void SetUp() override {
        WindowBuild::SetUp();
        using namespace std::chrono;
        env.services.clock.now = sys_days{2026y / March / 14} + 15h + 9min + 26s;
        get<QRadioButton>("XPOption7", 1)->click();
    }
    fs::path projects() const {
        return fs::path(env.services.environment.documents) / "Velmarind Brevant" / "Projects";
    }
    // The folder a title gives at the fixed moment, in local time.
    fs::path folderFor(const std::string& folderTitle) const {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(env.services.clock.now);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%d-%m-%y-%H-%M-%S", std::localtime(&seconds));
        return projects() / (folderTitle + "_" + stamp);
    }
    // One valid single-page document holding exactly the entries' work
    // copies, byte for byte, in their slot order.
    void expectGroupFile(const fs::path& file, const std::vector<std::string>& entries, const std::string& pageSize) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_TRUE(fs::is_regular_file(file));
        const std::string pdf = fixtures::Quote(file.string());
        tool("qpdf --check " + pdf);
        const std::string info = tool("pdfinfo " + pdf);
        EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
        EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +" + pageSize + " pts"))) << info;
        // Below its two heading lines, one row an image, each an embedded JPEG.
        const std::string list = tool("pdfimages -list " + pdf);
        EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2 + long(entries.size())) << list;
        const std::regex jpegRow(" image +[0-9]+ +[0-9]+ +[a-z]+ +[0-9]+ +[0-9]+ +jpeg ");
        EXPECT_EQ(std::distance(std::sregex_iterator(list.begin(), list.end(), jpegRow), std::sregex_iterator()),
                  long(entries.size()))
            << list;
        const fs::path extracted = out / file.stem().string();
        fs::create_directories(extracted);
        tool("pdfimages -j " + pdf + " " + fixtures::Quote((extracted / "img").string()));
        for (size_t n = 0; n < entries.size(); ++n) {
            const fs::path image = extracted / ("img-00" + std::to_string(n) + ".jpg");
            ASSERT_TRUE(fs::exists(image)) << n;
            EXPECT_EQ(fixtures::ReadFile(image), fixtures::ReadFile(workCopy(entries[n]))) << entries[n];
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(extracted), fs::directory_iterator{}), long(entries.size()));
    }
    // The window is as before the build: not busy, no wait cursor, no panel.
    void expectWindowPutBack() {
        EXPECT_FALSE(window->busy());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(widget("Picture3")->isHidden());
    }
};

// The Watermark page over a list of one picture. A stamp is chosen as the
// user does: the box is ticked and the open dialog gives the file.
class StampWindowTest : public WindowBuild {
protected:
    void SetUp() override {
        WindowBuild::SetUp();
        addPictures({{"page.png", "-size 64x48 xc:teal"}});
        window->a_Click(kOpenSettings);
        window->a_Click(kShowWatermarkPage);
    }
    // A JPEG of 120 x 40 as Qt writes it, whole.
    static QByteArray jpegBytes() {
        QImage picture(120, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, "JPG"));
        return bytes;
    }
    std::string write(const std::string& name, const QByteArray& bytes) {
        fixtures::WriteText(sources / name, bytes.toStdString());
        return sources.file(name);
    }
    // Presses and lets go the mouse over the box's mark.
    void clickStampBox() {
        auto* box = get<QCheckBox>("Check1");
        const QPointF at(box->height() / 2.0, box->height() / 2.0);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, box->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(box, &event);
        }
    }
    void chooseStamp(const std::string& file) {
        env.services.fileDialogs.choices.push_back({file});
        clickStampBox();
    }
    bool anyPositionChecked() {
        const QList<QAbstractButton*> positions = window->controls().optionSet("Option1")->buttons();
        return std::any_of(positions.begin(), positions.end(), [](QAbstractButton* b) { return b->isChecked(); });
    }
    // pdfimages' rows of a single-document build of the list.
    std::string imagesOfABuild(const std::string& name) {
        const std::string pdf = out.file(name);
        env.services.fileDialogs.choices.push_back({pdf});
        window->a_Click(kBuildCommand);
        return tool("pdfimages -list " + fixtures::Quote(pdf));
    }
};

} // namespace

TEST_F(BuildWindowTest, BuildPdfWritesTheListedImagesAsOneDocument) {
    const std::string pdf = out.file("album.pdf");
    env.services.fileDialogs.choices.push_back({pdf});
    window->a_Click(3); // the open question at the end is declined
    EXPECT_FALSE(window->busy());
    // The save dialog asks before it replaces a PDF and names a typed name ".pdf".
    const platform::FileDialogRequest& asked = env.services.fileDialogs.requests.back();
    EXPECT_TRUE(asked.save);
    EXPECT_TRUE(asked.confirmOverwrite);
    EXPECT_EQ(asked.defaultSuffix, "pdf");
    EXPECT_EQ(asked.filter, "PDF - Adobe PDF (*.pdf)|*.pdf");
    EXPECT_TRUE(env.services.shell.opened.empty());
    EXPECT_EQ(env.services.messageBoxes.shown.back().style & platform::MB_YESNO, platform::MB_YESNO);

    const fixtures::CommandResult check = fixtures::RunTool("qpdf --check " + fixtures::Quote(pdf));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const fixtures::CommandResult info = fixtures::RunTool("pdfinfo -f 1 -l 2 " + fixtures::Quote(pdf));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("\nPages: +2\n"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Title: +My PDF\n"))) << info.out;
    // Each page takes the size of its own picture.
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Page +1 size: +64 x 48 pts"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Page +2 size: +48 x 64 pts"))) << info.out;
}

// A page size is stored the moment it is picked, so it stays whichever OK
// leaves the page, and the New PDF of a later start brings it back beside the
// images a page. Four small pictures then share one page of that size; with
// the size lost they shared a page of the first picture's size, which the
// page number ran off.
TEST_F(WindowBuild, APickedPageSizeOutlivesEitherOkAndARestart) {
    struct Case {
        int ok;
        int pageSize;
        const char* points;
    };
    for (const Case c : {Case{kPageSizeOk, 5, "595 x 842"}, Case{kSettingsOk, 15, "612 x 792"}}) {
        SCOPED_TRACE(c.ok);
        window->a_Click(kNewPdf);
        get<QComboBox>("Combo1")->setCurrentIndex(c.pageSize);
        get<QRadioButton>("XPOption2", 2)->click(); // four a page
        window->a_Click(c.ok);

        window = std::make_unique<frmTEST>(env.store, env.programFolder());
        load();
        EXPECT_EQ(get<QComboBox>("Combo1")->currentIndex(), 0); // the start itself reads no option
        window->a_Click(kNewPdf);
        EXPECT_EQ(get<QComboBox>("Combo1")->currentIndex(), c.pageSize);
        EXPECT_TRUE(get<QRadioButton>("XPOption2", 2)->isChecked());

        addPictures({{"a.png", "-size 40x80 xc:red"},
                     {"b.png", "-size 40x80 xc:green"},
                     {"c.png", "-size 40x80 xc:blue"},
                     {"d.png", "-size 40x80 xc:gray"}});
        const std::string pdf = out.file("four.pdf");
        env.services.fileDialogs.choices.push_back({pdf});
        window->a_Click(kBuildCommand);
        const std::string info = tool("pdfinfo " + fixtures::Quote(pdf));
        EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
        EXPECT_TRUE(std::regex_search(info, std::regex(std::string("Page size: +") + c.points + " pts"))) << info;
        // The page number stands whole on the page.
        const std::string text = tool("pdftotext " + fixtures::Quote(pdf) + " -");
        EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
    }
}

// "Create Advance PDF" is the Build command: it asks where to save and
// builds nothing when no path is given.
TEST_F(BuildWindowTest, TheCreateAdvancePdfLabelRunsTheBuildCommand) {
    auto clickLabel = [this] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget("lblADVANCE"), &release);
    };
    const size_t asked = env.services.fileDialogs.requests.size(); // the pictures' open dialog
    clickLabel();                                                  // the save dialog is cancelled
    ASSERT_EQ(env.services.fileDialogs.requests.size(), asked + 1);
    EXPECT_TRUE(env.services.fileDialogs.requests.back().save);
    EXPECT_EQ(env.services.messageBoxes.shown.back().prompt, uiText(112).toStdString());

    const std::string pdf = out.file("advance.pdf");
    env.services.fileDialogs.choices.push_back({pdf});
    clickLabel();
    EXPECT_EQ(env.services.fileDialogs.requests.size(), asked + 2);
    EXPECT_TRUE(fs::is_regular_file(pdf));
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator{}), 1);
}

TEST_F(BuildWindowTest, YesToOpenThePdfSaysWhenNoProgramOpensIt) {
    const std::string pdf = out.file("album.pdf");
    env.services.fileDialogs.choices.push_back({pdf});
    env.services.messageBoxes.answers = {platform::IDYES};
    env.services.shell.succeeds = false;
    window->a_Click(3);
    EXPECT_EQ(env.services.shell.opened, std::vector<std::string>{pdf});
    EXPECT_EQ(env.services.messageBoxes.shown.back().prompt, "No program was found to open " + pdf + ".");
}

TEST_F(BuildWindowTest, ARunningBuildRefusesListChangesAndClosesTheWindowWhenOver) {
    window->show();
    env.services.fileDialogs.choices.push_back({out.file("album.pdf")});
    bool closed = true, busy = false;
    QTimer::singleShot(0, window.get(), [&] {
        busy = window->busy();
        window->a_Click(38); // clear the list: refused
        window->a_Click(3);  // a second build: refused
        closed = window->close();
    });
    window->a_Click(3);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(closed);
    EXPECT_EQ(window->List1().entries().size(), 2u);
    EXPECT_TRUE(fs::exists(out.file("album.pdf")));
    EXPECT_TRUE(window->isVisible());
    QCoreApplication::processEvents(); // the deferred close
    EXPECT_FALSE(window->isVisible());
}

// Each page's picture traces back to the file it was added from: the PDF
// embeds, page by page, the very work copy the converter made of it.
TEST_F(BuildWindowTest, EachPageEmbedsTheWorkCopyOfItsSourceFile) {
    const std::string pdf = out.file("traced.pdf");
    env.services.fileDialogs.choices.push_back({pdf});
    window->a_Click(3);
    const fs::path extracted = out / "traced";
    fs::create_directories(extracted);
    tool("pdfimages -j " + fixtures::Quote(pdf) + " " + fixtures::Quote((extracted / "img").string()));
    const std::string list = tool("pdfimages -list " + fixtures::Quote(pdf));
    const std::vector<std::string> entries = window->List1().entries();
    ASSERT_EQ(entries, (std::vector<std::string>{"first.png", "second.jpg"}));
    for (size_t n = 0; n < entries.size(); ++n) {
        SCOPED_TRACE(entries[n]);
        // pdfimages lists the page of each image: image n is on page n + 1.
        EXPECT_TRUE(
            std::regex_search(list, std::regex("\n +" + std::to_string(n + 1) + " +" + std::to_string(n) + " +image ")))
            << list;
        EXPECT_EQ(fixtures::ReadFile(extracted / ("img-00" + std::to_string(n) + ".jpg")),
                  fixtures::ReadFile(workCopy(entries[n])));
    }
}

TEST_F(BuildWindowTest, TheProgressPanelShowsEachPictureFittedToItsView) {
    const QSize box = get<QLabel>("avAlphaView1")->size();
    EXPECT_EQ(panelPicturesOfABuild(), (std::vector<QSize>{QSize(64, 48).scaled(box, Qt::KeepAspectRatio),
                                                           QSize(48, 64).scaled(box, Qt::KeepAspectRatio)}));
}

// The panel shows the picture the add made of a copy only while the copy is
// as it was written: an edited copy is shown as it is now.
TEST_F(BuildWindowTest, TheProgressPanelShowsAnEditedCopyAsItIsNow) {
    ASSERT_TRUE(fixtures::RunCommand("convert -size 30x90 xc:red jpg:" + fixtures::Quote(workCopy("first.png"))));
    const QSize box = get<QLabel>("avAlphaView1")->size();
    EXPECT_EQ(panelPicturesOfABuild(), (std::vector<QSize>{QSize(30, 90).scaled(box, Qt::KeepAspectRatio),
                                                           QSize(48, 64).scaled(box, Qt::KeepAspectRatio)}));
}

// Five pictures of five formats, two a page: three files named after each
// group's first entry, each page the size of that entry's picture. The
// title, which would climb out of the projects folder as a folder name,
// names a folder inside it and stays as typed in the documents.
TEST_F(GroupBuildWindowTest, WritesEachGroupAsACheckedFileInADatedFolderInsideTheProjects) {
    addPictures({{"a.png", "-size 640x480 gradient:teal-white"},
                 {"b.jpg", "-size 300x500 gradient:orange-black"},
                 {"c.gif", "-size 200x200 gradient:red-blue"},
                 {"d.bmp", "-size 120x90 gradient:green-yellow"},
                 {"e.tif", "-size 90x120 gradient:navy-pink"}});
    get<QRadioButton>("XPOption2", 1)->click(); // two a page
    get<QLineEdit>("Text5")->setText("../Trip/2026");
    env.services.messageBoxes.answers = {platform::IDYES};
    window->a_Click(3);

    const fs::path folder = folderFor(".._Trip_2026");
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(names(projects()), (std::vector<std::string>{folder.filename().string(), "Temp"}));
    EXPECT_EQ(names(env.services.environment.documents), std::vector<std::string>{"Velmarind Brevant"});
    EXPECT_EQ(names(folder), (std::vector<std::string>{"a.png.pdf", "c.gif.pdf", "e.tif.pdf"}));
    expectGroupFile(folder / "a.png.pdf", {"a.png", "b.jpg"}, "640 x 480");
    expectGroupFile(folder / "c.gif.pdf", {"c.gif", "d.bmp"}, "200 x 200");
    expectGroupFile(folder / "e.tif.pdf", {"e.tif"}, "90 x 120");
    EXPECT_TRUE(std::regex_search(tool("pdfinfo " + fixtures::Quote((folder / "c.gif.pdf").string())),
                                  std::regex("Title: +\\.\\./Trip/2026\n")));

    // Success: the end question names the folder, and Yes opens it.
    const auto& question = env.services.messageBoxes.shown.back();
    EXPECT_EQ(question.style, platform::MB_YESNO | platform::MB_ICONINFORMATION);
    EXPECT_NE(question.prompt.find(folder.string()), std::string::npos) << question.prompt;
    EXPECT_EQ(env.services.shell.opened, std::vector<std::string>{folder.string()});
    EXPECT_EQ(get<QLabel>("lblSTATUS")->text(), "PDF Created Successfully.");
    expectWindowPutBack();
}

// A group whose file cannot be made (its name is too long for the file
// system once ".pdf" is added) is named; the groups around it are written.
TEST_F(GroupBuildWindowTest, AGroupThatCannotBeWrittenIsNamedAndTheOthersAreStillWritten) {
    const std::string longName = std::string(249, 'n') + ".png";
    addPictures({{"first.png", "-size 64x48 xc:teal"},
                 {longName, "-size 48x64 xc:orange"},
                 {"last.png", "-size 50x50 xc:gold"}});
    get<QLineEdit>("Text5")->setText("Groups");
    get<QLabel>("lblSTATUS")->setText("Ready");
    window->a_Click(3);

    const fs::path folder = folderFor("Groups");
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(names(folder), (std::vector<std::string>{"first.png.pdf", "last.png.pdf"}));
    expectGroupFile(folder / "first.png.pdf", {"first.png"}, "64 x 48");
    expectGroupFile(folder / "last.png.pdf", {"last.png"}, "50 x 50");

    const auto& shown = env.services.messageBoxes.shown;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].style & platform::MB_ICONSTOP, platform::MB_ICONSTOP);
    EXPECT_NE(shown[0].prompt.find(longName), std::string::npos) << shown[0].prompt;
    EXPECT_EQ(shown[0].prompt.find("first.png"), std::string::npos) << shown[0].prompt;
    EXPECT_NE(shown[1].prompt.find(folder.string()), std::string::npos) << shown[1].prompt; // the others can be opened
    EXPECT_EQ(get<QLabel>("lblSTATUS")->text(), "Ready");
    expectWindowPutBack();
}

// Two runs within one second with the same title: the second cannot make
// its folder. It says so, naming the folder, writes nothing, and leaves the
// window as it was; a run a second later works.
TEST_F(GroupBuildWindowTest, AFolderThatCannotBeMadeIsReportedAndTheWindowPutBack) {
    addPictures({{"only.png", "-size 64x48 xc:teal"}});
    window->a_Click(3);
    const fs::path folder = folderFor("My PDF");
    ASSERT_TRUE(fs::exists(folder / "only.png.pdf"));
    const auto firstWritten = fs::last_write_time(folder / "only.png.pdf");
    get<QLabel>("lblSTATUS")->setText("Ready");
    env.services.messageBoxes.shown.clear();

    window->a_Click(3);
    const auto& shown = env.services.messageBoxes.shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_NE(shown[0].prompt.find(folder.string()), std::string::npos) << shown[0].prompt;
    EXPECT_EQ(fs::last_write_time(folder / "only.png.pdf"), firstWritten);
    EXPECT_EQ(get<QLabel>("lblSTATUS")->text(), "Ready");
    expectWindowPutBack();

    env.services.clock.now += std::chrono::seconds(1);
    window->a_Click(3);
    EXPECT_TRUE(fs::exists(folderFor("My PDF") / "only.png.pdf"));
}

// A JPEG the writer embeds is taken, and every page holds it at the size
// of its frame, a point a pixel.
TEST_F(StampWindowTest, AJpegStampIsTakenAndEveryPageHoldsItAtItsSize) {
    const std::string stamp = write("seal.jpg", jpegBytes());
    chooseStamp(stamp);
    EXPECT_TRUE(env.services.messageBoxes.shown.empty());
    EXPECT_TRUE(get<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(window->controls().optionSet("Option1")->button(0)->isChecked());
    EXPECT_FALSE(get<QLabel>("avAlphaView2")->pixmap().isNull());
    EXPECT_EQ(get<platform::FittedLabel>("wpath")->text().toStdString(), stamp);

    // The page's picture and the stamp, placed at one point a pixel.
    const std::string images = imagesOfABuild("stamped.pdf");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + 2) << images;
    EXPECT_TRUE(std::regex_search(images, std::regex(" image +120 +40 +rgb +3 +8 +jpeg +no +[0-9]+ +0 +72 +72 ")))
        << images;
}

// A choice refused or cancelled from the box's own click leaves the box
// off and the page without a stamp, and the next click asks again. Qt
// tells of a change made while a mouse click is handled apart from one
// made by click(), so the box is clicked as the mouse clicks it.
TEST_F(StampWindowTest, AChoiceRefusedOrCancelledFromTheBoxLeavesItOffAndTheNextClickAsksAgain) {
    const std::string taken = write("seal.jpg", jpegBytes());
    const std::string refused = write("notes.jpg", QByteArray(300, 'x'));
    chooseStamp(taken);
    ASSERT_TRUE(get<QCheckBox>("Check1")->isChecked());
    for (const std::vector<std::string>& choice : {std::vector{refused}, std::vector<std::string>{}}) {
        SCOPED_TRACE(choice.empty() ? "cancelled" : "refused");
        clickStampBox(); // off
        env.services.fileDialogs.choices.push_back(choice);
        const size_t asked = env.services.fileDialogs.requests.size();
        clickStampBox();
        EXPECT_EQ(env.services.fileDialogs.requests.size(), asked + 1);
        EXPECT_FALSE(get<QCheckBox>("Check1")->isChecked());
        EXPECT_FALSE(window->controls().widget("a", kLoadStamp)->isEnabled());
        EXPECT_FALSE(anyPositionChecked());
        const std::string images = imagesOfABuild(choice.empty() ? "cancelled.pdf" : "refused.pdf");
        EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + 1) << images;
    }
    chooseStamp(taken);
    EXPECT_TRUE(env.services.fileDialogs.choices.empty()) << "the dialog was shown";
    EXPECT_TRUE(get<QCheckBox>("Check1")->isChecked());
    const std::string images = imagesOfABuild("stamped.pdf");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + 2) << images;
}

// A file Qt can show but the writer would not embed, chosen in place of the
// stamp taken, is refused and named, and so is a file that is no picture.
// The box goes off, as after a cancelled dialog: no page claims a stamp.
TEST_F(StampWindowTest, AStampThePdfCannotHoldIsRefusedWhenChosen) {
    const QByteArray whole = jpegBytes();
    ASSERT_TRUE(whole.endsWith("\xFF\xD9"));
    QByteArray unknownUnits = whole;
    ASSERT_TRUE(unknownUnits.startsWith(QByteArray("\xFF\xD8\xFF\xE0", 4)));
    unknownUnits[13] = 3; // the JFIF density units: 0, 1 and 2 are known
    const auto drawn = [this](const std::string& name, const std::string& format) {
        const std::string path = sources.file(name);
        EXPECT_TRUE(
            fixtures::RunCommand("convert -size 120x40 gradient:red-blue " + format + ":" + fixtures::Quote(path)))
            << name;
        return path;
    };
    const std::string cannotHold = " is not a JPEG file that a PDF can hold.";
    const struct {
        std::string file;
        bool qtShowsIt;
        std::string message;
    } cases[] = {
        {drawn("png.jpg", "png"), true, "png.jpg" + cannotHold},
        {drawn("gif.jpg", "gif"), true, "gif.jpg" + cannotHold},
        {write("cut.jpg", whole.chopped(2)), true, "cut.jpg" + cannotHold},
        {write("trailing.jpg", whole + "more bytes"), true, "trailing.jpg" + cannotHold},
        {write("units.jpg", unknownUnits), true, "units.jpg" + cannotHold},
        {write("notes.jpg", QByteArray(300, 'x')), false, "notes.jpg could not be read."},
    };
    const std::string taken = write("seal.jpg", whole);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(QImage(QString::fromStdString(c.file)).isNull(), !c.qtShowsIt);
        get<QCheckBox>("Check1")->setChecked(false);
        chooseStamp(taken);
        ASSERT_TRUE(get<QCheckBox>("Check1")->isChecked());
        env.services.messageBoxes.shown.clear();
        env.services.fileDialogs.choices.push_back({c.file});
        window->a_Click(kLoadStamp);
        ASSERT_EQ(env.services.messageBoxes.shown.size(), 1u);
        EXPECT_EQ(env.services.messageBoxes.shown[0].prompt, "The stamp picture " + c.message);
        EXPECT_EQ(env.services.messageBoxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
        EXPECT_FALSE(get<QCheckBox>("Check1")->isChecked());
        EXPECT_FALSE(anyPositionChecked());
        EXPECT_EQ(get<platform::FittedLabel>("wpath")->text().toStdString(), taken);
    }
    const std::string images = imagesOfABuild("unstamped.pdf");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + 1) << images;
    EXPECT_FALSE(std::regex_search(images, std::regex(" image +120 +40 "))) << images;
}
