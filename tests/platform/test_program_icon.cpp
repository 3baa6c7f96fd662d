// A program's window icon from the pictures beside it: the sizes whose file
// is a PNG, names in any case, and nothing at all without such files.
#include "platform/ui/program_icon.h"

#include "tests/support/Fixtures.h"
#include "tests/support/WidgetApplication.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

void WritePicture(const fixtures::TempDir& folder, const std::string& name, int size, const char* format = "PNG") {
    QImage picture(size, size, QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file(name)), format));
}

TEST(ProgramIcon, TakesEverySizeWhoseFileIsAPngAndLeavesOutTheRest) {
    fixtures::WidgetApplication();
    fixtures::TempDir folder;
    WritePicture(folder, "tool_16.png", 16);
    WritePicture(folder, "TOOL_48.PNG", 48);        // found whatever its case
    WritePicture(folder, "tool_64.png", 64, "JPG"); // no PNG
    WritePicture(folder, "tool_128.png", 128);
    const std::vector<uint8_t> whole = fixtures::ReadFile(folder / "tool_128.png");
    fixtures::WriteFile(folder / "tool_128.png", {whole.begin(), whole.begin() + long(whole.size() / 2)});
    fixtures::WriteText(folder / "tool_256.png", "not a picture");
    WritePicture(folder, "other_32.png", 32);

    const QIcon icon = platform::ProgramIcon(folder.path().string(), "tool");
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(48, 48)}));
}

TEST(ProgramIcon, IsNullWithoutItsPictures) {
    fixtures::WidgetApplication();
    fixtures::TempDir folder;
    WritePicture(folder, "other_16.png", 16);
    EXPECT_TRUE(platform::ProgramIcon(folder.path().string(), "tool").isNull());
    EXPECT_TRUE(platform::ProgramIcon((folder / "missing").string(), "tool").isNull());
}

} // namespace
