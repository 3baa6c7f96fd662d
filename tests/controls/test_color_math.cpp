// The colour arithmetic behind the looks' shades.
#include "controls/ColorMath.h"

#include <gtest/gtest.h>

#include <vector>

using namespace controls;

namespace {

// The cases fit adding factor × 255 to each channel and clamping to 0..255. For example 0xD4 is
// 212, and 212 + 0.06 × 255 = 227.3, which rounds to 227, 0xE3. The failure message prints the
// colour in hex so the failing case can be found.
TEST(ColorMath, ShiftColorWorksWithTheFactorAsAFloat) {
    struct Case {
        int32_t colour;
        float factor;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {0xD4D4D4, 0.06f, 0xE3E3E3},  {0x707070, 0.3f, 0xBDBDBD}, // 188.5000030 rounds up only because 0.3 is a float
        {0xE6C483, -0.03f, 0xDEBC7B}, {0x123456, 1.0f, 0xFFFFFF},  {0x123456, -1.0f, 0x000000},
        {0xBAB09E, 0.02f, 0xBFB5A3},  {0xFFF7E3, 0.02f, 0xFFFCE8}, {0x743C00, 0.3f, 0xC1894D},
        {0xE2B598, 0.1f, 0xFCCFB2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftColor(c.colour, c.factor), c.expected) << std::hex << c.colour << " by " << c.factor;
    }
}

TEST(ColorMath, BlendColorsRoundsHalvesToEven) {
    EXPECT_EQ(BlendColors(0x010203, 0x020304), 0x020204); // 1.5 -> 2, 2.5 -> 2, 3.5 -> 4
    // 255 and 0 average to 127.5, which goes to the even 128, 0x80.
    EXPECT_EQ(BlendColors(0xFFFFFF, 0x000000), 0x808080);
    EXPECT_EQ(BlendColors(0xFFFFFF, 0xFFD1AD), 0xFFE8D6);
}

// A plain RGB value comes back as it was. A value with the top bit set is resolved as a system
// colour, and one the table lacks gives -1.
TEST(ColorMath, TranslateColorResolvesSystemColoursOrGivesMinusOne) {
    EXPECT_EQ(TranslateColor(0x00E3E3E3), 0xE3E3E3);
    EXPECT_EQ(TranslateColor(int32_t(0x80000012)), 0x000000);
    EXPECT_EQ(TranslateColor(int32_t(0x8000007F)), -1);
}

} // namespace
