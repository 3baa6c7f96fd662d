/*
 * These tests check two things. First, that cFileInfo reads and writes its length as signed 32-bit
 * decimal text and keeps the old length when the text is rejected. Second, that the entry-name
 * helpers cut a path at either slash and accept only plain names.
 */
#include "project/ArcError.h"
#include "project/EntryName.h"
#include "project/cFileInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(FileInfo, LengthIsReadAndWrittenAsDecimalText) {
    // The cases " 42 " and "+7" show that blanks around the number and a leading plus are
    // accepted. The text read back is always std::to_string of the value, so " 42 " reads back as
    // "42".
    const std::pair<const char*, int32_t> good[] = {{"0", 0},  {"123", 123}, {" 42 ", 42},
                                                    {"+7", 7}, {"-5", -5},   {"2147483647", 2147483647}};
    for (const auto& [text, value] : good) {
        cFileInfo info;
        info.FileLength(text);
        EXPECT_EQ(info.Length(), value) << text;
        EXPECT_EQ(info.FileLength(), std::to_string(value));
    }
    // "2147483648" is one past the int32 maximum, so it throws just like non-digits, a fraction or
    // hex. The length of 9 set before each attempt must survive the failed set.
    for (const char* bad : {"", "  ", "abc", "12x", "1.5", "2147483648", "0x10"}) {
        cFileInfo info;
        info.Length(9);
        EXPECT_THROW(info.FileLength(bad), ArcError) << bad;
        EXPECT_EQ(info.Length(), 9) << bad;
    }
}

TEST(EntryNames, FileNameIsCutAtEitherSlash) {
    const std::pair<const char*, const char*> cases[] = {{"C:\\Work\\Photo.JPG", "Photo.JPG"},
                                                         {"/home/u/p.jpg", "p.jpg"},
                                                         {"a\\b/c.jpg", "c.jpg"},
                                                         {"bare.jpg", "bare.jpg"},
                                                         {"folder/", ""},
                                                         {"", ""}};
    // The slash that comes last wins, whichever kind it is: "a\\b/c.jpg" gives "c.jpg". "folder/"
    // gives an empty name because nothing follows the slash.
    for (const auto& [path, name] : cases) EXPECT_EQ(FileNameOf(path), name) << path;
}

TEST(EntryNames, OnlyPlainNamesAreAccepted) {
    for (const char* name : {"a.jpg", "caf\xC3\xA9.jpg", "...jpg", ".hidden", "a b.jpg"})
        EXPECT_TRUE(IsPlainEntryName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "/x", "..\\x", "c:x", "a*", "a?", "tab\tname", "del\x7f"})
        EXPECT_FALSE(IsPlainEntryName(name)) << name;
}

} // namespace
