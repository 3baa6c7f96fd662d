/*
 * These tests cover small path, file and list helpers. They check PathPart's six modes over
 * Windows, POSIX and mixed separators, and FileExists as a check for shown files and wildcards.
 * They also check file type names with a fallback for unknown extensions, thousands grouping in
 * FormatFileSize, and AddFileItem filling a list view that is faked here to record each call.
 */
#include "project/LVTools.h"
#include "project/dReg.h"
#include "project/dTools.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using fixtures::TempDir;
using fixtures::WriteFile;

namespace {

TEST(PathPart, CutsAtEitherSeparator) {
    // parts[mode] is the expected result for modes 0 to 5. In order these are: drive or root,
    // folder, file name, base name, lower-cased extension, and the path without its extension.
    const struct {
        const char* path;
        const char* parts[6];
    } cases[] = {
        {"C:\\Work\\Photo.JPG", {"C:\\", "C:\\Work\\", "Photo.JPG", "Photo", ".jpg", "C:\\Work\\Photo"}},
        {"/home/u/Photo.JPG", {"/", "/home/u/", "Photo.JPG", "Photo", ".jpg", "/home/u/Photo"}},
        {"C:/mixed\\dir/a.b.c", {"C:/", "C:/mixed\\dir/", "a.b.c", "a.b", ".c", "C:/mixed\\dir/a.b"}},
        {"bare.Txt", {"", "", "", "", ".txt", "bare"}},
        {"C:\\a.b\\file", {"C:\\", "C:\\a.b\\", "file", "", ".b\\file", "C:\\a"}},
        {"noext", {"", "", "", "", "", ""}},
        {"", {"", "", "", "", "", ""}},
    };
    // The edge cases show two rules. Modes 0 to 3 need a separator, so "bare.Txt" gives "" for
    // each of them. The extension starts at the last dot even when a separator follows it, so
    // "C:\\a.b\\file" gives ".b\\file" and "C:\\a".
    for (const auto& c : cases) {
        for (int32_t mode = 0; mode < 6; ++mode)
            EXPECT_EQ(PathPart(c.path, mode), c.parts[mode]) << c.path << " mode " << mode;
        // Modes outside 0 to 5 give an empty string for every path.
        EXPECT_EQ(PathPart(c.path, 6), "");
        EXPECT_EQ(PathPart(c.path, -1), "");
    }
}

TEST(FileExists, OnlyShownFilesCount) {
    TempDir dir;
    WriteFile(dir.file("a.jpg"), {1});
    WriteFile(dir.file(".hidden.jpg"), {1});
    std::filesystem::create_directories(dir.path() / "folder.jpg");
    // Dot-files and folders never count, even when named exactly. "*.jpg" and "?.jpg" match a.jpg,
    // but "folder*" matches only a folder and so is false. A trailing slash names the folder
    // itself, which also gives false.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {dir.file("a.jpg"), true},
        {dir.file("missing.jpg"), false},
        {dir.file(".hidden.jpg"), false},
        {dir.file("folder.jpg"), false},
        {dir.file("*.jpg"), true},
        {dir.file("?.jpg"), true},
        {dir.file("*.png"), false},
        {dir.file("folder*"), false},
        {dir.path().string() + "/", false},
    };
    for (const auto& [path, exists] : cases) EXPECT_EQ(FileExists(path), exists) << path;
}

TEST(FileTypeName, UnknownExtensionsAreNamedByThemselves) {
    EXPECT_EQ(GetFileTypeName(".abc-unknown"), ".abc-unknown File");
    EXPECT_EQ(GetFileTypeName(""), " File");
    // A value that is not present gives an empty string. The JPEG check below relies on the
    // machine having a description for ".jpg".
    EXPECT_EQ(QueryClassesRootString(".jpg", "some value"), "");
    const std::string jpeg = GetFileTypeName(".jpg");
    EXPECT_FALSE(jpeg.empty());
    EXPECT_NE(jpeg, ".jpg File") << "the system's description of JPEG pictures";
}

TEST(FileSize, DigitsAreGroupedInThrees) {
    const std::pair<int32_t, const char*> cases[] = {{0, "0"},
                                                     {7, "7"},
                                                     {999, "999"},
                                                     {1000, "1,000"},
                                                     {1234567, "1,234,567"},
                                                     {2147483647, "2,147,483,647"},
                                                     {-1234, "-1,234"}};
    // The minus sign stays in front of the groups. The separator is a parameter, so "." groups the
    // same way.
    for (const auto& [size, text] : cases) EXPECT_EQ(FormatFileSize(size, ","), text) << size;
    EXPECT_EQ(FormatFileSize(1234567, "."), "1.234.567");
}

// The fake records every call. SetSubItem takes 1-based rows, hence row - 1. Each row starts with
// three empty sub-items, so at() throws on a bad row or a subItem past 2.
class FakeListView : public FileListView {
public:
    struct Row {
        std::string text;
        int32_t largeIcon = 0;
        int32_t smallIcon = 0;
        std::vector<std::string> subItems = std::vector<std::string>(3);
    };
    void AddRow(const std::string& text, int32_t large, int32_t small) override {
        rows.push_back({text, large, small});
    }
    int32_t RowCount() const override { return int32_t(rows.size()); }
    void SetSubItem(int32_t row, int32_t subItem, const std::string& text) override {
        rows.at(size_t(row - 1)).subItems.at(size_t(subItem)) = text;
    }
    void AutosizeColumnToHeader(int32_t column) override { autosized.push_back(column); }
    std::vector<Row> rows;
    std::vector<int32_t> autosized;
};

// The second row gets 1 for both icons. Its type is looked up by the lower-cased extension, and
// its size uses the user's separator, while 0 stays as "0".
TEST(FileListRows, RowCarriesTypeAndSize) {
    FakeListView view;
    AddFileItem(view, "first.abc-unknown", 0);
    AddFileItem(view, "Second.ABC-UNKNOWN", 1234567);
    AutosizeColumn(view, 2);
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[1].text, "Second.ABC-UNKNOWN");
    EXPECT_EQ(view.rows[1].largeIcon, 1);
    EXPECT_EQ(view.rows[1].smallIcon, 1);
    EXPECT_EQ(view.rows[0].subItems[1], ".abc-unknown File");
    EXPECT_EQ(view.rows[1].subItems[1], ".abc-unknown File") << "the extension is looked up in lower case";
    EXPECT_EQ(view.rows[0].subItems[2], "0");
    EXPECT_EQ(view.rows[1].subItems[2], FormatFileSize(1234567, UserThousandsSeparator()));
    EXPECT_EQ(view.autosized, (std::vector<int32_t>{2}));
}

} // namespace
