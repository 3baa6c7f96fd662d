// Language names: what the start-up dialog accepts and how file names become names.
#include "langeditor/LanguageNames.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tolvane;

namespace {

// Only one final ".lng" is removed, in any letter case. A bare ".lng" gives an empty name, and
// "a.lngx" is left whole.
TEST(LanguageNames, OnlyTheFinalExtensionIsRemovedInAnyCase) {
    struct Case {
        const char* fileName;
        const char* name;
    };
    const Case cases[] = {
        {"French.lng", "French"},     {"x.lng.lng", "x.lng"}, {"German.LNG", "German"},
        {"readme.txt", "readme.txt"}, {".lng", ""},           {"lng", "lng"},
        {"a.lngx", "a.lngx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageNameFromFileName(c.fileName), c.name) << c.fileName;
    }
}

// Names are refused when empty, when they hold a slash or backslash, when they climb with "../",
// or when they contain a NUL. Blank and ".." names pass, as do non-ASCII UTF-8 names.
TEST(LanguageNames, NamesThatWouldLeaveTheFolderAreRefused) {
    struct Case {
        std::string name;
        bool acceptable;
    };
    const Case cases[] = {
        {"Deutsch", true},
        {"   ", true},
        {"..", true},
        {"Portugu\xC3\xAAs", true}, // "...lng" stays in the folder
        {"", false},
        {"a/b", false},
        {"../x", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAcceptableLanguageName(c.name), c.acceptable) << c.name;
    }
}

// Lookups ignore letter case. A directory named like a language file does not count, and neither
// does a file with another extension.
TEST(LanguageNames, ExistingFilesAreFoundInAnyLetterCase) {
    fixtures::TempDir folder;
    fixtures::WriteText(folder / "French.lng", "");
    fixtures::WriteText(folder / "Greek.LNG", "");
    fixtures::WriteText(folder / "notes.txt", "");
    std::filesystem::create_directory(folder / "Folder.lng");

    EXPECT_TRUE(LanguageFileExists(folder.path().string(), "french"));
    EXPECT_TRUE(LanguageFileExists(folder.path().string(), "GREEK"));
    EXPECT_FALSE(LanguageFileExists(folder.path().string(), "Folder"));
    EXPECT_FALSE(LanguageFileExists(folder.path().string(), "notes"));
    // The list keeps each file name's own spelling, and a missing folder gives an empty list.
    EXPECT_EQ(ListLanguageFiles(folder.path().string()), (std::vector<std::string>{"French.lng", "Greek.LNG"}));
    EXPECT_TRUE(ListLanguageFiles((folder / "missing").string()).empty());
}

} // namespace
