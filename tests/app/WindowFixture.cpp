/*
 * Builds the test environment for main-window tests: temporary program and home folders, PNG files
 * for every picture the window loads, a settings store under home, and a text table filled with
 * numbered placeholders. MainWindowTest makes a fresh window over that environment for each test
 * and destroys it in TearDown. The option helpers read and write one key of the settings store
 * through AdvancedRegistryCM.
 */
#include "WindowFixture.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <QImage>

#include "app/AdvancedRegistryCM.h"
#include "app/OptionStore.h"
#include "app/multilang.h"
#include "tests/support/WidgetApplication.h"

namespace quillex::testing {

namespace fs = std::filesystem;

// store is declared after home, so home already exists when the settings path is built from it.
WindowEnvironment::WindowEnvironment() : store((home.path() / "settings").string()) {
    fixtures::WidgetApplication();
    // Every picture the window reads, as small PNG files.
    std::set<std::string> pictures = {"b.png"};
    for (const ControlRow& row : frmTEST::controlTable())
        if (row.kind == ControlKind::PictureButton) pictures.insert(row.picture);
    fs::create_directories(program.path() / "Resource");
    // One 8 by 8 half-transparent image is saved under each name.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(QColor(40, 90, 160, 200));
    for (const std::string& name : pictures)
        image.save(QString::fromStdString((program.path() / "Resource" / name).string()), "PNG");
    services.environment.documents = (home.path() / "Documents").string();
    fs::create_directories(services.environment.documents);
    numberTheTexts();
}

void WindowEnvironment::numberTheTexts() {
    // The table is reset before the entries are stored, so it holds exactly entries 0 to 198, each
    // as "[n]".
    LangText() = langfile::TextTable{};
    for (int i = 0; i <= 198; ++i) LangText().Store(i, "[" + std::to_string(i) + "]");
}

void WindowEnvironment::clearTexts() { LangText() = langfile::TextTable{}; }

void WindowEnvironment::setText(int index, const std::string& text) { LangText().Store(index, text); }

void WindowEnvironment::writeFile(const std::string& relative, const std::string& contents) {
    fs::path file = program.path() / relative;
    fs::create_directories(file.parent_path());
    // The parent folders are made first, and the file is opened in binary mode so the contents are
    // written byte for byte.
    std::ofstream(file, std::ios::binary) << contents;
}

std::string WindowEnvironment::option(const std::string& name) {
    AdvancedRegistryCM registry(store);
    if (!registry.KeyValueExist(std::string(kOptionKey), name)) return "<none>";
    return registry.GetStringValue(std::string(kOptionKey), name);
}

void WindowEnvironment::storeOption(const std::string& name, const std::string& value) {
    AdvancedRegistryCM registry(store);
    // The key is made before the value is set, so the first store also works.
    registry.CreateKey(std::string(kOptionKey));
    registry.SetStringValue(std::string(kOptionKey), name, value);
}

// Each test gets a new window over the same store and program folder.
void MainWindowTest::SetUp() { window = std::make_unique<frmTEST>(env.store, env.programFolder()); }

void MainWindowTest::TearDown() { window.reset(); }

// A failed ASSERT here returns only from load, not from the calling test; the message shows why
// loading failed.
void MainWindowTest::load() { ASSERT_TRUE(window->load()) << window->loadProblem().toStdString(); }

} // namespace quillex::testing
