#include <QCoreApplication>
#include <QTimer>

#include <filesystem>
#include <regex>

#include "WindowFixture.h"
#include "platform/services/services.h"

using namespace quillex;
using namespace quillex::testing;
namespace fs = std::filesystem;

namespace {

class BuildWindowTest : public MainWindowTest {
protected:
    // Two pictures in the list, the writer's font metrics beside the program.
    void SetUp() override {
        MainWindowTest::SetUp();
        fs::create_directory_symlink(QUILLEX_BIN_DIR "/Fonts", fs::path(env.programFolder()) / "Fonts");
        load();
        const std::string first = sources.file("first.png"), second = sources.file("second.jpg");
        ASSERT_TRUE(fixtures::RunCommand("convert -size 64x48 xc:teal " + fixtures::Quote(first)));
        ASSERT_TRUE(fixtures::RunCommand("convert -size 48x64 xc:orange " + fixtures::Quote(second)));
        env.services.fileDialogs.choices.push_back({first, second});
        window->a_Click(0);
        ASSERT_EQ(window->List1().entries().size(), 2u);
    }
    fixtures::TempDir sources, out;
};

} // namespace

TEST_F(BuildWindowTest, BuildPdfWritesTheListedImagesAsOneDocument) {
    const std::string pdf = out.file("album.pdf");
    env.services.fileDialogs.choices.push_back({pdf});
    window->a_Click(3); // the open question at the end is declined
    EXPECT_FALSE(window->busy());
    EXPECT_TRUE(env.services.shell.opened.empty());
    EXPECT_EQ(env.services.messageBoxes.shown.back().style & platform::MB_YESNO, platform::MB_YESNO);

    const fixtures::CommandResult check = fixtures::RunTool("qpdf --check " + fixtures::Quote(pdf));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const fixtures::CommandResult info = fixtures::RunTool("pdfinfo -f 1 -l 2 " + fixtures::Quote(pdf));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("\nPages: +2\n"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Title: +MY PDF\n"))) << info.out;
    // Each page takes the size of its own picture.
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Page +1 size: +64 x 48 pts"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Page +2 size: +48 x 64 pts"))) << info.out;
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
