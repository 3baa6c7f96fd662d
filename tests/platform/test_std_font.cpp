// The standard font object: boldness read from the weight, the size kept to
// four decimal places.
#include "platform/ole/std_font.h"

#include <gtest/gtest.h>

using platform::StdFont;

// Bold and weight are one state: SetBold writes 700 or 400, and Bold reports true only for weights
// above 550, so 550 reads as not bold and 551 as bold.
TEST(StdFont, BoldnessFollowsTheWeightBothWays) {
    StdFont font;
    EXPECT_EQ(font.Weight(), 400);
    EXPECT_FALSE(font.Bold());
    font.SetBold(true);
    EXPECT_EQ(font.Weight(), 700);
    font.SetBold(false);
    EXPECT_EQ(font.Weight(), 400);
    const struct {
        int16_t weight;
        bool bold;
    } weights[] = {{100, false}, {550, false}, {551, true}, {600, true}, {900, true}};
    for (const auto& w : weights) {
        font.SetWeight(w.weight);
        EXPECT_EQ(font.Bold(), w.bold) << w.weight;
        EXPECT_EQ(font.Weight(), w.weight) << "reading boldness leaves the weight";
    }
}

TEST(StdFont, SizeKeepsFourDecimalPlaces) {
    StdFont font;
    EXPECT_EQ(font.SizeTenThousandths(), 82500) << "8.25 points when new";
    const struct {
        double points;
        int64_t kept;
    } sizes[] = {{12, 120000}, {8.123456, 81235}, {10.00004, 100000}, {0.5, 5000}};
    for (const auto& s : sizes) {
        font.SetSize(s.points);
        EXPECT_EQ(font.SizeTenThousandths(), s.kept) << s.points;
        // Size returns the kept value divided by 10000, not the number that was set.
        EXPECT_DOUBLE_EQ(font.Size(), double(s.kept) / 10000) << s.points;
    }
}
