// The font choice: what the dialog is given and how its answer comes back.
#include "langeditor/FontDialog.h"
#include "langeditor/WritingSystems.h"

#include <gtest/gtest.h>

using namespace tolvane;

namespace {

// A size of 12 points goes to the chooser as a height of 16 and comes back as 12 points. Face,
// charset, weight, italic, strike-out and colour returned by the chooser are copied into the font,
// while underline stays false.
TEST(FontDialog, SizeGoesInAsPixelsAndComesBackAsPoints) {
    FontObject font;
    font.name = "Tahoma";
    font.size = 12;
    font.charset = 178;
    LogFont given;
    int32_t colour = 0x123456;
    const bool confirmed = ShowFontDialog(font, colour, [&](LogFont& logFont, int32_t& chosenColour) {
        given = logFont;
        // The returned height is negative, yet it still reads back as 12 points.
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

// On a cancel, nothing the chooser wrote is copied back, neither the face nor the colour.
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
    // An empty FontChooser returns false without any dialog and leaves the font unchanged.
    EXPECT_FALSE(ShowFontDialog(font, colour, FontChooser{})); // no dialog at all
}

TEST(FontDialog, FaceNamesHoldAtMost31Characters) {
    struct Case {
        std::string held, returned, expected;
    };
    // 31 characters is the longest face name that passes through unchanged.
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
            // An empty returned name means the chooser leaves faceName as it was given, so the
            // font gets back the cut-down held name.
            if (!c.returned.empty()) {
                logFont.faceName = c.returned;
            }
            return true;
        });
        EXPECT_EQ(font.name, c.expected);
    }
}

// Only a trailing " [tag]" after a name is removed. A bracket alone, or a tag in the middle of a
// name, stays.
TEST(FontDialog, TheFaceNameLeavesTheFoundryTagOut) {
    const std::pair<std::string, std::string> cases[] = {
        {"C059 [UKWN]", "C059"}, {"Nimbus Sans [urw]", "Nimbus Sans"},   {"DejaVu Sans", "DejaVu Sans"},
        {"[odd]", "[odd]"},      {"Name [tag] more", "Name [tag] more"},
    };
    for (const auto& [family, face] : cases) {
        EXPECT_EQ(FaceNameWithoutFoundry(family), face) << family;
    }
}

// Each case gives a writing system, the current charset and the expected charset. Latin keeps 238
// and 1 but turns 204 into 0. Any and Devanagari keep whatever charset is current.
TEST(WritingSystems, EachWritingSystemNamesTheCharsetOfItsCodePage) {
    const std::tuple<QFontDatabase::WritingSystem, int32_t, int32_t> cases[] = {
        {QFontDatabase::Cyrillic, 0, 204},
        {QFontDatabase::Greek, 204, 161},
        {QFontDatabase::Hebrew, 0, 177},
        {QFontDatabase::Arabic, 0, 178},
        {QFontDatabase::Thai, 0, 222},
        {QFontDatabase::Vietnamese, 0, 163},
        {QFontDatabase::Japanese, 0, 128},
        {QFontDatabase::Korean, 0, 129},
        {QFontDatabase::SimplifiedChinese, 0, 134},
        {QFontDatabase::TraditionalChinese, 0, 136},
        {QFontDatabase::Latin, 204, 0},
        {QFontDatabase::Latin, 238, 238}, // one of the Latin sets stays
        {QFontDatabase::Latin, 1, 1},
        {QFontDatabase::Any, 161, 161},        // no choice made
        {QFontDatabase::Devanagari, 204, 204}, // no Windows code page
    };
    for (const auto& [system, current, charset] : cases) {
        EXPECT_EQ(CharsetOfWritingSystem(system, current), charset) << int(system);
        // The reverse mapping is checked only for systems that have their own charset.
        if (system != QFontDatabase::Any && system != QFontDatabase::Devanagari) {
            EXPECT_EQ(WritingSystemOfCharset(charset), system) << charset;
        }
    }
    // Charset 186 counts as Latin, and an unknown charset such as 2 maps to Any.
    EXPECT_EQ(WritingSystemOfCharset(186), QFontDatabase::Latin);
    EXPECT_EQ(WritingSystemOfCharset(2), QFontDatabase::Any);
}

} // namespace
