// Replacing a file through a file written beside it: the old contents stay
// until the new ones are whole, the permissions stay, and nothing is left
// behind either way.
#include "platform/kernel/safe_file_write.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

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
        ReplacementFile abandoned(target);
        fixtures::WriteText(abandoned.temporaryPath(), "half written");
    }
    EXPECT_EQ(fixtures::ReadText(target), "new");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.QLXP"});
}

TEST(ReplacementFile, IsRefusedWhereNoFileCanBeMade) {
    fixtures::TempDir dir;
    for (const std::string& target : {std::string(), dir.path().string(), dir.file("missing/p.QLXP")}) {
        ReplacementFile replacement(target);
        EXPECT_FALSE(replacement.ok()) << target;
        EXPECT_FALSE(replacement.Commit()) << target;
    }
    EXPECT_TRUE(dir.entries().empty());
}

} // namespace
