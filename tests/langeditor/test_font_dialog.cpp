// The font choice: what the dialog is given and how its answer comes back.
#include "langeditor/FontDialog.h"

#include <gtest/gtest.h>

using namespace tolvane;

namespace {

TEST(FontDialog, SizeGoesInAsPixelsAndComesBackAsPoints) {
    FontObject font;
    font.name = "Tahoma";
    font.size = 12;
    font.charset = 178;
    LogFont given;
    int32_t colour = 0x123456;
    const bool confirmed = ShowFontDialog(font, colour, [&](LogFont& logFont, int32_t& chosenColour) {
        given = logFont;
        logFont.height = -16;
        logFont.faceName = "Arial";
        logFont.weight = 700;
        logFont.italic = 1;
        logFont.strikeOut = 1;
        logFont.charset = 161;
        chosenColour = 0xFF;
        return true;
    });
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(given.height, 16);
    EXPECT_EQ(given.faceName, "Tahoma");
    EXPECT_EQ(given.charset, 178);
    EXPECT_EQ(font.name, "Arial");
    EXPECT_DOUBLE_EQ(font.size, 12.0);
    EXPECT_EQ(font.weight, 700);
    EXPECT_TRUE(font.italic);
    EXPECT_TRUE(font.strikethrough);
    EXPECT_FALSE(font.underline);
    EXPECT_EQ(font.charset, 161);
    EXPECT_EQ(colour, 0xFF);
}

TEST(FontDialog, CancellingChangesNothing) {
    FontObject font;
    const FontObject before = font;
    int32_t colour = 7;
    EXPECT_FALSE(ShowFontDialog(font, colour, [](LogFont& logFont, int32_t& chosen) {
        logFont.faceName = "Changed";
        chosen = 1;
        return false;
    }));
    EXPECT_EQ(font.name, before.name);
    EXPECT_EQ(font.size, before.size);
    EXPECT_EQ(colour, 7);
    EXPECT_FALSE(ShowFontDialog(font, colour, FontChooser{})); // no dialog at all
}

TEST(FontDialog, FaceNamesHoldAtMost31Characters) {
    struct Case {
        std::string held, returned, expected;
    };
    const std::string longest(31, 'F');
    const Case cases[] = {
        {longest, longest, longest},
        {longest + "XYZ", "", longest}, // the field holds 31 characters going in
        {"A", std::string("Bold\0junk", 9), "Bold"},
    };
    for (const Case& c : cases) {
        FontObject font;
        font.name = c.held;
        int32_t colour = 0;
        ShowFontDialog(font, colour, [&](LogFont& logFont, int32_t&) {
            logFont.height = -13;
            if (!c.returned.empty()) {
                logFont.faceName = c.returned;
            }
            return true;
        });
        EXPECT_EQ(font.name, c.expected);
    }
}

} // namespace
