// The file-backed store of keys and string values.
#include "platform/registry/settings_store.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

// Every test uses this one root, and its text also opens each section header in the saved file, so
// the path Software\Velmarind\Brevant is written as
// [HKEY_CURRENT_USER\Software\Velmarind\Brevant].
constexpr const char* kUser = "HKEY_CURRENT_USER";

// Key paths and value names match regardless of case, but the spelling that first created a key or
// value is the one kept, even after later calls use other spellings.
TEST(SettingsStore, KeysAndValuesCompareWithoutCaseAndKeepTheirFirstCase) {
    fixtures::TempDir dir;
    SettingsStore store(dir.path() / "settings");
    EXPECT_EQ(store.SetValue(kUser, "Software\\Velmarind", "a", "1"), ERROR_FILE_NOT_FOUND); // no key, no value
    ASSERT_EQ(store.CreateKey(kUser, "Software\\Velmarind\\Brevant"), ERROR_SUCCESS);        // keys on the way too
    // Opening the intermediate key in another case succeeds, so CreateKey made each key along the
    // path and lookups ignore case.
    EXPECT_EQ(store.OpenKey(kUser, "SOFTWARE\\velmarind"), ERROR_SUCCESS);
    EXPECT_EQ(store.CreateKey(kUser, "software\\VELMARIND\\brevant"), ERROR_SUCCESS); // opens the existing key
    EXPECT_EQ(store.SetValue(kUser, "software\\velmarind\\brevant", "PageSize", "A4"), ERROR_SUCCESS);
    // Sets the same value as the previous line under another case: the text changes from A4 to A5,
    // while the stored name stays PageSize.
    EXPECT_EQ(store.SetValue(kUser, "Software\\Velmarind\\Brevant", "PAGESIZE", "A5"), ERROR_SUCCESS);

    // A second store over the same file sees everything, under the first spelling.
    SettingsStore reread(dir.path() / "settings");
    std::string value;
    // Every part of the path and the name are in a third spelling, and the fresh store must still
    // find the value written through the first store.
    EXPECT_EQ(reread.QueryValue(kUser, "SOFTWARE\\VELMARIND\\BREVANT", "pagesize", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, "A5");
    const std::string file = fixtures::ReadText(dir.path() / "settings");
    // The saved form is a bracketed section of root and path, then one name=value line each, with
    // key parts and names in their first spelling and the last value written.
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Velmarind\\Brevant]\nPageSize=A5\n"), std::string::npos) << file;
}

TEST(SettingsStore, KeepsEmptyKeysAndAnyText) {
    fixtures::TempDir dir;
    // The sub folder does not exist yet, so a successful save must create the parent folders of
    // the store file.
    SettingsStore store(dir.path() / "sub" / "settings");
    ASSERT_EQ(store.CreateKey(kUser, "Empty"), ERROR_SUCCESS);
    ASSERT_EQ(store.CreateKey(kUser, "Texts"), ERROR_SUCCESS);
    // These values are hard for a line-based text file: empty text, edge spaces, the characters =,
    // [, ] and %, a line break with a tab, and non-ASCII bytes with both slashes. Each must come
    // back byte for byte.
    const std::string awkward[] = {"", "  spaced  ", "a=b[c]%41", "line\r\nbreak\ttab", "caf\xC3\xA9 / slash \\ back"};
    for (size_t i = 0; i < std::size(awkward); ++i) {
        // The empty text goes under the empty value name and the others under v1 to v4, so the
        // empty name is exercised as well.
        EXPECT_EQ(store.SetValue(kUser, "Texts", awkward[i].empty() ? "" : "v" + std::to_string(i), awkward[i]),
                  ERROR_SUCCESS);
    }
    // A value name may itself hold =, [ and ], which the file format must keep apart from its own
    // separators.
    EXPECT_EQ(store.SetValue(kUser, "Texts", "name=with[odd]", "x"), ERROR_SUCCESS);

    SettingsStore reread(dir.path() / "sub" / "settings");
    // Empty was created but given no value, and the rereading store must still find it.
    EXPECT_EQ(reread.OpenKey(kUser, "Empty"), ERROR_SUCCESS);
    for (size_t i = 0; i < std::size(awkward); ++i) {
        // Starting from a non-empty text shows that QueryValue overwrites the output, including
        // with an empty value.
        std::string value = "unset";
        EXPECT_EQ(reread.QueryValue(kUser, "Texts", awkward[i].empty() ? "" : "v" + std::to_string(i), &value),
                  ERROR_SUCCESS);
        EXPECT_EQ(value, awkward[i]);
    }
    // A null output pointer only checks that the value exists, and the name matches in any case.
    EXPECT_EQ(reread.QueryValue(kUser, "Texts", "NAME=WITH[ODD]", nullptr), ERROR_SUCCESS);
    // problem() stays empty when the file reads back without damage.
    EXPECT_TRUE(reread.problem().empty());
}

TEST(SettingsStore, DeletesOnlyLeafKeysAndExistingValues) {
    fixtures::TempDir dir;
    SettingsStore store(dir.path() / "settings");
    // Creating A\B also makes A, which then holds a value as well as a sub key.
    ASSERT_EQ(store.CreateKey(kUser, "A\\B"), ERROR_SUCCESS);
    ASSERT_EQ(store.SetValue(kUser, "A", "v", "1"), ERROR_SUCCESS);
    EXPECT_EQ(store.DeleteKey(kUser, "A"), ERROR_ACCESS_DENIED); // it has a sub key
    EXPECT_EQ(store.DeleteKey(kUser, ""), ERROR_ACCESS_DENIED);  // a root stays
    // A missing key reports not found rather than access denied.
    EXPECT_EQ(store.DeleteKey(kUser, "A\\C"), ERROR_FILE_NOT_FOUND);
    // Case is ignored when deleting. B has no sub keys, so it goes, and A is left as a leaf.
    EXPECT_EQ(store.DeleteKey(kUser, "a\\b"), ERROR_SUCCESS);
    EXPECT_EQ(store.OpenKey(kUser, "A\\B"), ERROR_FILE_NOT_FOUND);
    // Deleting a value ignores case, and the second attempt finds nothing to remove.
    EXPECT_EQ(store.DeleteValue(kUser, "A", "V"), ERROR_SUCCESS);
    EXPECT_EQ(store.DeleteValue(kUser, "A", "v"), ERROR_FILE_NOT_FOUND);
    // With B and v both gone, A has no sub keys left, so it may now be deleted.
    EXPECT_EQ(store.DeleteKey(kUser, "A"), ERROR_SUCCESS);
    EXPECT_EQ(store.OpenKey(kUser, ""), ERROR_SUCCESS); // a root always exists
}

TEST(SettingsStore, RefusesPathsWithEmptyNames) {
    fixtures::TempDir dir;
    SettingsStore store(dir.path() / "settings");
    // A leading separator, a doubled separator and a trailing one each give a path part with an
    // empty name.
    for (const char* path : {"\\A", "A\\\\B", "A\\"}) {
        EXPECT_EQ(store.CreateKey(kUser, path), ERROR_INVALID_PARAMETER) << path;
    }
    // A refused change writes nothing, so the store file is not even created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings"));
}

TEST(SettingsStore, ProgramSettingsLiveInTheSameStore) {
    fixtures::TempDir dir;
    SettingsStore store(dir.path() / "settings");
    // A missing setting yields the default, which is an empty text when none is given.
    EXPECT_EQ(store.GetSetting("Velmarind", "PDF", "Lang"), "");
    EXPECT_EQ(store.GetSetting("Velmarind", "PDF", "Lang", "English.lng"), "English.lng");
    EXPECT_TRUE(store.SaveSetting("Velmarind", "PDF", "Lang", "Deutsch.lng"));
    // A new store over the same file reads the saved setting with every name in another case.
    EXPECT_EQ(SettingsStore(dir.path() / "settings").GetSetting("velmarind", "pdf", "LANG"), "Deutsch.lng");
}

TEST(SettingsStore, SavesAtomicallyAndFailsWhenItCannotWrite) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    fixtures::TempDir dir;
    const auto folder = dir.path() / "store";
    SettingsStore store(folder / "settings");
    ASSERT_EQ(store.CreateKey(kUser, "Kept"), ERROR_SUCCESS);
    ASSERT_EQ(store.SetValue(kUser, "Kept", "v", "old"), ERROR_SUCCESS);
    // These are the saved bytes before the permissions change, and each failed write below must
    // leave them as they are.
    const std::string before = fixtures::ReadText(folder / "settings");

    // The folder can be read and entered but not written: the file stays readable, while nothing
    // can be created or renamed in the folder, so every save fails.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_NE(store.SetValue(kUser, "Kept", "v", "new"), ERROR_SUCCESS);
    EXPECT_NE(store.CreateKey(kUser, "Other"), ERROR_SUCCESS);
    std::string value;
    EXPECT_EQ(store.QueryValue(kUser, "Kept", "v", &value), ERROR_SUCCESS); // reading still works
    // The refused SetValue did not take effect in memory either, so the value read is still old.
    EXPECT_EQ(value, "old");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(fixtures::ReadText(folder / "settings"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1); // no temporary left

    // Now the folder is writable again, but the file itself cannot be read.
    std::filesystem::permissions(folder / "settings", std::filesystem::perms::none);
    // The same store object that answered before now reports access denied, so the query reached
    // the file rather than only what was read earlier.
    EXPECT_EQ(store.QueryValue(kUser, "Kept", "v", &value), ERROR_ACCESS_DENIED);
    // Writing fails even though the folder accepts new files again.
    EXPECT_NE(store.SetValue(kUser, "Kept", "v", "new"), ERROR_SUCCESS);
    std::filesystem::permissions(folder / "settings",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(fixtures::ReadText(folder / "settings"), before); // an unreadable store is never replaced
}

// Runs for every user: a folder in the store's place can be neither read nor replaced.
TEST(SettingsStore, FailsWhenTheFileIsNoFile) {
    fixtures::TempDir dir;
    // A folder with content sits where the store file should be.
    std::filesystem::create_directories(dir.path() / "settings" / "inside");
    SettingsStore store(dir.path() / "settings");
    // Even the root, which otherwise always exists, is reported as access denied when the file
    // cannot be read.
    EXPECT_EQ(store.OpenKey(kUser, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store.QueryValue(kUser, "", "v", nullptr), ERROR_ACCESS_DENIED);
    EXPECT_NE(store.CreateKey(kUser, "A"), ERROR_SUCCESS);
    EXPECT_NE(store.SetValue(kUser, "", "v", "x"), ERROR_SUCCESS);
    // Failed saves neither removed nor replaced the folder or what it holds.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "settings" / "inside"));

    // A plain file named blocker makes blocker/settings a path whose parent is no folder, so the
    // store cannot create its folder there.
    fixtures::WriteFile(dir.file("blocker"), {});
    SettingsStore blocked(dir.path() / "blocker" / "settings");
    EXPECT_NE(blocked.CreateKey(kUser, "A"), ERROR_SUCCESS);
    // SaveSetting reports the failure as false.
    EXPECT_NE(blocked.SaveSetting("Velmarind", "PDF", "Lang", "x.lng"), true);
}

TEST(SettingsStore, ReadsAFileEditedByHand) {
    fixtures::TempDir dir;
    // The text is a header line, then blank lines around the section and the value, and the blank
    // lines are passed over on reading.
    fixtures::WriteText(dir.path() / "settings",
                        "Quillex settings 1\n\n[HKEY_CURRENT_USER\\Software]\n\nLang=Deutsch.lng\n\n");
    SettingsStore store(dir.path() / "settings");
    std::string value;
    // A lower-case path and name find Software and Lang.
    EXPECT_EQ(store.QueryValue(kUser, "software", "lang", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, "Deutsch.lng");
    EXPECT_TRUE(store.problem().empty());
}

TEST(SettingsStore, KeepsADamagedFileAsideAndSaysSo) {
    // Each text must count as damaged. Among them are an empty file, a first line that is not the
    // header, a value before any section, a line without an equals sign, and a section path with
    // an empty part.
    const char* damaged[] = {"",
                             "not a store\n",
                             "Quillex settings 1\nvalue=before any key\n",
                             "Quillex settings 1\n[HKEY_CURRENT_USER\\A]\nno equals sign\n",
                             "Quillex settings 1\n[HKEY_CURRENT_USER\\\\A]\n",
                             "Quillex settings 1\n[X]\nv=%4\n"};
    for (const char* text : damaged) {
        fixtures::TempDir dir;
        fixtures::WriteText(dir.path() / "settings", text);
        SettingsStore store(dir.path() / "settings");
        // Even texts that name key A give none, because a damaged file contributes no keys and the
        // store starts empty.
        EXPECT_EQ(store.OpenKey(kUser, "A"), ERROR_FILE_NOT_FOUND) << text;
        // problem() names the damage so that the caller can report it.
        EXPECT_NE(store.problem().find("damaged"), std::string::npos) << text;
        // The damaged text is kept unchanged beside the store, under its name plus .damaged.
        EXPECT_EQ(fixtures::ReadText(dir.path() / "settings.damaged"), text);
        // The store still takes new keys after setting the damaged file aside.
        ASSERT_EQ(store.CreateKey(kUser, "New"), ERROR_SUCCESS);
        EXPECT_EQ(store.OpenKey(kUser, "New"), ERROR_SUCCESS);
    }
}

} // namespace
