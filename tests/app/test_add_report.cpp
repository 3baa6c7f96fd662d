// Why a file was left out of an add, and JPEG files that end early.
#include "app/AddReport.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillex;

namespace {

// Creates a 64x48 JPEG gradient with the ImageMagick convert command, with extra options placed
// before the output path. A failed command fails the test, but the path is still returned.
std::string Jpeg(const fixtures::TempDir& folder, const std::string& name, const std::string& extra = "") {
    const std::string path = folder.file(name);
    EXPECT_TRUE(fixtures::RunCommand("convert -size 64x48 gradient:red-blue " + extra + " " + fixtures::Quote(path)));
    return path;
}

std::string Bytes(const std::string& path) { return fixtures::ReadText(path); }

// An empty file, text that is not a picture, and truncated JPEG, PNG, BMP or TGA data each get
// their own reason; a missing file "could not be read". The report switches between singular and
// plural headings, lists each name without its folder, and is empty when no file was skipped.
TEST(AddReport, NamesTheReasonEachFileWasLeftOut) {
    fixtures::TempDir folder;
    const std::string whole = Bytes(Jpeg(folder, "whole.jpg"));
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty.png", "", "empty"},
        {"notes.png", "shopping list", "not a picture"},
        {"cut.jpg", whole.substr(0, 40), "damaged"},
        {"bad.png", "\x89PNG\r\n\x1a\nxxxx", "damaged"},
        {"bad.bmp", "BMxxxx", "damaged"},
        {"bad.tga", "xxxx", "damaged"},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        paths.push_back(folder.file(c.name));
        fixtures::WriteText(paths.back(), c.bytes);
        EXPECT_EQ(WhySkipped(paths.back()), c.reason) << c.name;
    }
    EXPECT_EQ(WhySkipped(folder.file("missing.png")), "could not be read");
    EXPECT_EQ(AddReportText({paths[0], paths[1]}),
              "These files were not added:\nempty.png: empty\nnotes.png: not a picture");
    EXPECT_EQ(AddReportText({paths[2]}), "This file was not added:\ncut.jpg: damaged");
    EXPECT_EQ(AddReportText({}), "");
}

// Cutting off the last two bytes, which hold the JPEG end marker, counts as ending early, as do
// half a file and a bare header. A progressive JPEG, a file with zero bytes after its end, and a
// non-JPEG file do not.
TEST(AddReport, AJpegEndsEarlyWhenItsEndMarkerIsMissing) {
    fixtures::TempDir folder;
    const std::string whole = Jpeg(folder, "whole.jpg");
    const std::string progressive = Jpeg(folder, "progressive.jpg", "-interlace JPEG");
    const std::string bytes = Bytes(whole);
    // Half the file plus 200 bytes, so that the cut falls inside the image data rather than the
    // header.
    fixtures::WriteText(folder.file("half.jpg"), bytes.substr(0, bytes.size() / 2 + 200));
    fixtures::WriteText(folder.file("no-end.jpg"), bytes.substr(0, bytes.size() - 2));
    fixtures::WriteText(folder.file("trailing.jpg"), bytes + std::string(64, '\0'));
    fixtures::WriteText(folder.file("header-only.jpg"), bytes.substr(0, 30));
    EXPECT_FALSE(JpegEndsEarly(whole));
    EXPECT_FALSE(JpegEndsEarly(progressive));
    EXPECT_FALSE(JpegEndsEarly(folder.file("trailing.jpg")));
    EXPECT_TRUE(JpegEndsEarly(folder.file("half.jpg")));
    EXPECT_TRUE(JpegEndsEarly(folder.file("no-end.jpg")));
    EXPECT_TRUE(JpegEndsEarly(folder.file("header-only.jpg")));
    fixtures::WriteText(folder.file("a.png"), "\x89PNG");
    EXPECT_FALSE(JpegEndsEarly(folder.file("a.png")));
    EXPECT_EQ(DamagedJpegStatus({folder.file("half.jpg"), folder.file("no-end.jpg")}),
              "Damaged, shown as far as its data go: half.jpg, no-end.jpg");
}

} // namespace
