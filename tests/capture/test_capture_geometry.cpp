/*
 * Checks the capture arithmetic without opening windows. This covers where the panel opens in the
 * available area, how a drag in either direction becomes a rectangle and its "W X H" readout, and
 * which square the magnifier enlarges. It also covers how logical and screen pixels convert at
 * fractional scales, when a grab counts as covering the screen, and where the size box, magnifier
 * and hint go so they stay clear of the pointer. Last comes the countdown that starts a delayed
 * capture and keeps its delay within 0 to 60.
 */
#include "capture/CaptureCountdown.h"
#include "capture/CaptureGeometry.h"
#include "platform/ui/screen_grab.h"

#include <gtest/gtest.h>

using namespace quillex::capture;

TEST(CaptureGeometryTest, ThePanelOpensFiftyTwipsFromTheBottomRightCorner) {
    // The panel sits 3 pixels in from the right and bottom edges, so 1024 - 198 - 3 = 823. In the
    // second case x is counted from the area's left edge at 1920.
    EXPECT_EQ(PanelPlace(QRect(0, 0, 1024, 768), QSize(198, 352)), QPoint(1024 - 198 - 3, 768 - 352 - 3));
    EXPECT_EQ(PanelPlace(QRect(1920, 0, 1280, 1024), QSize(198, 352)), QPoint(1920 + 1280 - 198 - 3, 1024 - 352 - 3));
}

TEST(CaptureGeometryTest, TheRectangleAndItsReadoutDoNotDependOnTheDragDirection) {
    struct Case {
        QPoint start, end;
        QRect rect;
        const char* readout;
    };
    const Case cases[] = {
        {{300, 200}, {100, 50}, {100, 50, 200, 150}, "200 X 150"},
        {{100, 50}, {300, 200}, {100, 50, 200, 150}, "200 X 150"},
        {{0, 0}, {120, 45}, {0, 0, 120, 45}, "120 X 45"}, // before any press: the pointer's place
        {{40, 40}, {40, 90}, {40, 40, 0, 50}, "0 X 50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionRect(c.start, c.end), c.rect);
        EXPECT_EQ(SizeReadout(c.start, c.end), c.readout);
    }
    EXPECT_TRUE(SelectionRect({40, 40}, {40, 90}).isEmpty());
}

TEST(CaptureGeometryTest, TheMagnifierEnlargesTheSquareAroundThePointerSixFold) {
    // The square is 150 / 6 = 25 pixels, centred by subtracting 25 / 2 = 12, so 100 becomes 88. At
    // 0 it runs to -12 and is not held to the screen.
    EXPECT_EQ(MagnifierSource({100, 100}, {150, 150}, 600), QRect(88, 88, 25, 25));
    EXPECT_EQ(MagnifierSource({0, 0}, {150, 150}, 600), QRect(-12, -12, 25, 25));
    // 155 / 6 = 25.83 rounds to 26, 100 / 4 = 25 exactly.
    EXPECT_EQ(MagnifierSource({50, 60}, {155, 100}, 400), QRect(50 - 19, 60 - 12, 39, 25));
}

// Qt hands the overlay's events in logical pixels, fractional at scales
// like 1.25 or 1.5; each must map back to the screen pixel it came from, and
// the screen's rectangles must land where the screen showed them.
TEST(CaptureGeometryTest, EveryScreenPixelMapsBackFromItsLogicalPlaceAtAnyScale) {
    // Every screen pixel from -5 to 1999 is checked at each ratio. x goes up while y goes down, so
    // both axes cover the whole range through fractional logical values.
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        for (int pixel = -5; pixel < 2000; ++pixel) {
            const QPointF logical(pixel / ratio, (2000 - pixel) / ratio);
            ASSERT_EQ(ToScreenPixels(logical, ratio), QPoint(pixel, 2000 - pixel)) << ratio << " " << pixel;
        }
        EXPECT_EQ(ToLogicalPixels(QRect(30, 60, 90, 120), ratio),
                  QRectF(30 / ratio, 60 / ratio, 90 / ratio, 120 / ratio));
    }
    // The magnifier's box in screen pixels: halves round up.
    EXPECT_EQ(ToScreenPixels(QSize(150, 150), 1.25), QSize(188, 188));
    // 150 × 1.25 = 187.5 becomes 188, and 27 × 1.5 = 40.5 becomes 41.
    EXPECT_EQ(ToScreenPixels(QSize(150, 27), 1.5), QSize(225, 41));
}

TEST(CaptureGeometryTest, AGrabCoversTheScreenInItsOwnPixelsAtAnyScale) {
    struct Case {
        QSize grabbed, logical;
        double ratio;
        bool covers;
    };
    // Each side of the grab passes within one pixel of the logical size times the ratio, and an
    // empty grab fails. At 1.5, 1067 gives 1600.5, so 1600 and 1601 pass but 1599 does not. At 3,
    // 1280 gives 3840, so 3841 passes but 3842 does not.
    const Case cases[] = {
        {{1600, 1200}, {1600, 1200}, 1, true},   {{1600, 1200}, {800, 600}, 2, true},
        {{1600, 1200}, {1600, 1200}, 2, false}, // a grab of half the screen's pixels each way
        {{800, 600}, {800, 600}, 2, false},     // logical pixels passed for the screen's
        {{1600, 1200}, {1067, 800}, 1.5, true}, // 1066.67 rounds up
        {{1601, 1200}, {1067, 800}, 1.5, true},  {{1599, 1200}, {1067, 800}, 1.5, false},
        {{1366, 768}, {1093, 614}, 1.25, true},                                        // 614.4 rounds down
        {{1366, 766}, {1093, 614}, 1.25, false}, {{3841, 2160}, {1280, 720}, 3, true}, // 1280.33
        {{3842, 2160}, {1280, 720}, 3, false},   {{0, 0}, {0, 0}, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::GrabCoversScreen(c.grabbed, c.logical, c.ratio), c.covers)
            << c.grabbed.width() << "x" << c.grabbed.height() << " at " << c.ratio;
    }
}

TEST(CaptureGeometryTest, TheBoxesLeaveThePointersCorner) {
    // The heights are for the size box, the magnifier and the hint, in that order. At the bottom
    // the magnifier's top is 768 - 150 - 20 = 598 and the size box sits 26 above it. At the top
    // the magnifier starts at 20 and the size box directly below at 170.
    const BoxHeights heights{26, 150, 27};
    const int screen = 768;
    const BoxTops bottom = BottomArrangement(screen, heights);
    EXPECT_EQ(bottom.magnifier, 768 - 150 - 20);
    EXPECT_EQ(bottom.sizeBox, bottom.magnifier - 26);
    EXPECT_EQ(bottom.hintBox + 27, screen + 7); // reaches 7 pixels below the screen
    const BoxTops top = TopArrangement(heights);
    EXPECT_EQ(top.magnifier, 20);
    EXPECT_EQ(top.sizeBox, 170);
    EXPECT_EQ(top.hintBox, -7);

    struct Case {
        QPoint pointer;
        std::optional<int> magnifierTop;
    };
    // A pointer in the top-left 300 by 300 puts the boxes at the bottom. A pointer low on the
    // left, from row 519 down, puts them at the top. Row 518, x from 300, and points far
    // down-right give no arrangement.
    const Case cases[] = {
        {{10, 10}, bottom.magnifier}, {{299, 299}, bottom.magnifier}, {{10, 600}, top.magnifier},
        {{10, 519}, top.magnifier},   {{10, 518}, std::nullopt},      {{300, 10}, std::nullopt},
        {{500, 700}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto tops = ArrangementFor(c.pointer, screen, heights);
        EXPECT_EQ(tops ? std::optional<int>(tops->magnifier) : std::nullopt, c.magnifierTop)
            << c.pointer.x() << "," << c.pointer.y();
    }
}

// Tick returns false before Start. After Start, the tick that returns true is the delay-th one,
// and a delay of 0 still takes one tick. Meanwhile Shown counts down, and once the capture starts
// the countdown stops and shows the full delay again.
TEST(CaptureCountdownTest, ADelayOfNStartsTheCaptureAtTheNthTick) {
    for (int delay : {10, 2, 1, 0}) {
        CaptureCountdown countdown;
        countdown.SetDelay(delay);
        EXPECT_EQ(countdown.Shown(), delay);
        EXPECT_FALSE(countdown.Tick()) << "not running yet";
        countdown.Start();
        // The count starts at 1 because the loop does not count the final tick that returns true.
        int ticks = 1;
        std::vector<int> shown;
        while (!countdown.Tick()) {
            shown.push_back(countdown.Shown());
            ++ticks;
        }
        EXPECT_EQ(ticks, std::max(delay, 1)) << delay;
        if (delay == 10) {
            EXPECT_EQ(shown, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
        }
        EXPECT_FALSE(countdown.Running());
        EXPECT_EQ(countdown.Shown(), delay) << "the label shows the delay again";
    }
}

// The default delay is 10, and values outside 0 to 60 are clamped to the nearest end.
TEST(CaptureCountdownTest, TheDelayStaysWithinZeroToSixty) {
    CaptureCountdown countdown;
    EXPECT_EQ(countdown.Delay(), 10);
    countdown.SetDelay(61);
    EXPECT_EQ(countdown.Delay(), 60);
    countdown.SetDelay(-1);
    EXPECT_EQ(countdown.Delay(), 0);
}
