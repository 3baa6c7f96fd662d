// The progress bar's colour helpers, and points, pixels and twips.
#include "langeditor/ColorHelpers.h"
#include "langeditor/Twips.h"
#include "platform/gdi/system_colors.h"

#include <gtest/gtest.h>

using namespace tolvane;

namespace {

// Each channel moves towards 255 as amount + (255 - amount) * channel / 255, truncated, so for
// 0x00FF00 at 150 the empty channels become 150 (0x96) and the full one stays 255. Amounts above
// 255 give white, as 255 does.
TEST(ColorHelpers, LightenMovesTowardsWhiteWithTruncation) {
    struct Case {
        int32_t colour, amount, expected;
    };
    const Case cases[] = {
        {0x00FF00, 150, 0x96FF96}, // the editor's bar, top of its fill
        {0x123456, 0, 0x123456},   {0x000000, 255, 0xFFFFFF}, {0x000000, 300, 0xFFFFFF}, // capped at 255
        {0x010101, 100, 0x646464}, // 100 + 155 * 1 / 255 truncates to 100
        {0x808080, 100, 0xB1B1B1}, // 100 + 155 * 128 / 255 = 177.8, truncated to 177
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LightenColor(c.colour, c.amount), c.expected) << std::hex << c.colour << " " << std::dec << c.amount;
    }
}

// The expected values weigh each channel as first * weight / 255 plus second * (255 - weight) /
// 255, rounded. Weight 180 on full green over black gives 255 * 180 / 255 = 180 (0xB4). The last
// case expects the window colour to come out white once resolved.
TEST(ColorHelpers, BlendWeighsTheFirstColourAndRounds) {
    struct Case {
        int32_t first, second, weight, expected;
    };
    const Case cases[] = {
        {0x00FF00, 0x000000, 180, 0x00B400},
        {0x00FF00, 0x000000, 190, 0x00BE00},
        {0xFFFFFF, 0x000000, 128, 0x808080},
        {0x0000FF, 0xFF0000, 255, 0x0000FF},
        {0x0000FF, 0xFF0000, 0, 0xFF0000},
        {0x000001, 0x000000, 128, 0x000001},            // 0.502 rounds up
        {int32_t(0x80000005), 0x000000, 255, 0xFFFFFF}, // the window colour, resolved first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendColors(c.first, c.second, c.weight), c.expected) << std::hex << c.first << " " << c.second;
    }
}

// A value with the top bit set names a system colour by its low bits, so 0x8000000D asks for index
// 13. Any other value comes back unchanged.
TEST(ColorHelpers, ResolvesSystemColoursOnly) {
    EXPECT_EQ(ResolveColor(0x00FF00), 0x00FF00);
    EXPECT_EQ(ResolveColor(int32_t(0x8000000D)), int32_t(platform::GetSysColor(13))); // highlight
    EXPECT_EQ(ResolveColor(int32_t(0x8000000F)), int32_t(platform::GetSysColor(platform::COLOR_BTNFACE)));
    EXPECT_NE(ResolveColor(int32_t(0x8000000F)), int32_t(0x8000000F));
}

// At 96 dpi a point is 4/3 pixel and a pixel is 15 twips. For example, 9.75 * 4 / 3 = 13 pixels,
// 2295 / 15 = 153 pixels and -30 / 15 = -2 pixels.
TEST(Units, PointsAndPixelsOnA96DpiScreen) {
    struct Case {
        double points;
        int pixels;
    };
    const Case cases[] = {{12, 16}, {8.25, 11}, {9.75, 13}, {10, 13}, {7.5, 10}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PointsToPixels(c.points), c.pixels) << c.points;
    }
    EXPECT_DOUBLE_EQ(PixelsToPoints(16), 12.0);
    EXPECT_DOUBLE_EQ(PixelsToPoints(11), 8.25);
    EXPECT_EQ(TwipsToPixels(2295), 153);
    EXPECT_EQ(TwipsToPixels(22), 1); // 1.47
    EXPECT_EQ(TwipsToPixels(-30), -2);
    EXPECT_EQ(PixelsToTwips(153), 2295);
}

} // namespace
