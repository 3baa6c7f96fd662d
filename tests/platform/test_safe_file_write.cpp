// Replacing a file through a file written beside it: the old contents stay
// until the new ones are whole, the permissions stay, and nothing is left
// behind either way.
#include "platform/kernel/safe_file_write.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The target gets owner read-write and group read. The replacement's hidden file must lie in the
// same folder, the target must keep "old" until Commit, and afterwards only p.QLXP may remain,
// with the same permissions.
TEST(ReplacementFile, ReplacesOnlyOnCommitAndKeepsThePermissions) {
    fixtures::TempDir dir;
    const std::string target = dir.file("p.QLXP");
    fixtures::WriteText(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        ReplacementFile replacement(target);
        ASSERT_TRUE(replacement.ok());
        EXPECT_EQ(fs::path(replacement.temporaryPath()).parent_path(), dir.path());
        EXPECT_EQ(fs::path(replacement.temporaryPath()).filename().string()[0], '.');
        fixtures::WriteText(replacement.temporaryPath(), "new");
        EXPECT_EQ(fixtures::ReadText(target), "old");
        ASSERT_TRUE(replacement.Commit());
    }
    EXPECT_EQ(fixtures::ReadText(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.QLXP"});

    {
        // Destroyed without Commit, so the target keeps "new" and the half-written file must not
        // be left in the folder.
        ReplacementFile abandoned(target);
        fixtures::WriteText(abandoned.temporaryPath(), "half written");
    }
    EXPECT_EQ(fixtures::ReadText(target), "new");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.QLXP"});
}

TEST(ReplacementFile, ReplacesAFileWhoseNameIsAsLongAsAFolderAllows) {
    fixtures::TempDir dir;
    // 255 bytes, the longest name, with a character of two bytes at the cut
    // the hidden name makes.
    const std::string name = std::string(63, 'n') + "\u00e9" + std::string(190, 'n');
    // 63 + 2 + 190 = 255 bytes; success and a folder holding only that name show the hidden name
    // was shortened without leaving a broken character behind.
    ASSERT_EQ(name.size(), 255u);
    const std::string text = "whole";
    ASSERT_TRUE(ReplaceFileContents(dir.file(name), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    EXPECT_EQ(fixtures::ReadText(dir.file(name)), text);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
}

TEST(ReplacementFile, IsRefusedWhereNoFileCanBeMade) {
    fixtures::TempDir dir;
    // An empty path, an existing folder, and a file in a folder that does not exist must each fail
    // both ok and Commit and create nothing.
    for (const std::string& target : {std::string(), dir.path().string(), dir.file("missing/p.QLXP")}) {
        ReplacementFile replacement(target);
        EXPECT_FALSE(replacement.ok()) << target;
        EXPECT_FALSE(replacement.Commit()) << target;
    }
    EXPECT_TRUE(dir.entries().empty());
}

TEST(ReplacementFile, WaitsForTheDiskEverywhereButInsideAWorkFolder) {
    fixtures::TempDir dir;
    const fs::path work = dir.path() / "Temp";
    fs::create_directory(work);
    // The folder is given with a trailing "/./", so matching is expected to work on the normalised
    // path.
    ReplaceWithoutSyncInside((work / "." / "").string());
    struct Case {
        fs::path path;
        bool synced;
    };
    // sub is never created, yet work/sub/../p.jpg counts as inside. Temp2 shares the name's prefix
    // but is another folder, and work/../p.QLXP leaves work, so both of those sync.
    const Case cases[] = {
        {work / "1p.jpg", false},
        {work / ".p.jpg.edit", false},
        {work / "sub" / ".." / "p.jpg", false},
        {work, true}, // the folder itself is no file inside it
        {dir.path() / "Temp2" / "p.jpg", true},
        {dir.path() / "p.pdf", true},
        {work / ".." / "p.QLXP", true},
    };
    for (const Case& c : cases) EXPECT_EQ(SyncsBeforeReplacing(c.path.string()), c.synced) << c.path;

    // Either way the file is replaced whole.
    for (const fs::path& target : {work / "1p.jpg", dir.path() / "p.pdf"}) {
        const std::string text = "written";
        ASSERT_TRUE(ReplaceFileContents(target.string(), std::span(reinterpret_cast<const uint8_t*>(text.data()),
                                                                   text.size())));
        EXPECT_EQ(fixtures::ReadText(target.string()), text);
    }
}

} // namespace
