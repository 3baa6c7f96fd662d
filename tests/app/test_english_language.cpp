// The English language file that ships beside the program.
#include "langfile/LanguageFile.h"

#include <gtest/gtest.h>

namespace {

TEST(EnglishLanguageFile, ReadsCleanlyAndHoldsEveryTextTheProgramUses) {
    langfile::TextTable table;
    ASSERT_EQ(langfile::LoadLanguageFile(QUILLEX_SOURCE_DIR "/resources/Lang/English.lng", table,
                                         langfile::KeyRule::WholeNumber),
              0);
    std::vector<int> used;
    for (int key = 1; key <= 127; ++key) {
        if (key != 71) { // no control or message uses it
            used.push_back(key);
        }
    }
    for (int key : {132, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 147, 148, 149, 150, 151, 152, 153,
                    154, 155, 156, 157, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172}) {
        used.push_back(key);
    }
    for (int key : used) {
        EXPECT_FALSE(table[key].empty()) << "entry " << key;
    }
    EXPECT_EQ(table[160], "Right Click to Reset"); // the capture overlay's hint starts with this text
    EXPECT_TRUE(table[199].empty());               // the windows keep their designed fonts
    EXPECT_TRUE(table[200].empty());
}

} // namespace
