// The track bar's layout and drag arithmetic in twips, and a real drag with
// the mouse through QTest.
#include "controls/Slider.h"
#include "tests/support/WidgetApplication.h"

#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using controls::Slider;

namespace {

// The slider is 3645 twips wide; the height asked for is 400 but layout forces 285. Every Change
// and MouseUp is recorded. Change passes value and max by reference, so `onChange` can alter them.
class SliderTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so this line must stay above `slider`.
    QApplication& application_ = fixtures::WidgetApplication(); // before any widget

    SliderTest() {
        slider.SetSizeTwips(3645, 400);
        QObject::connect(&slider, &Slider::Change, [this](int32_t& value, int32_t& max) {
            changes.push_back(value);
            if (onChange) {
                onChange(value, max);
            }
        });
        QObject::connect(&slider, &Slider::MouseUp,
                         [this](int16_t& button, int16_t&, float&, float&) { releases.push_back(button); });
    }

    // A left drag that starts on the handle at X = 0 and moves by `by` twips.
    void DragBy(double by) {
        // Because the grab point is X = 0, the new left edge is the old left edge plus `by`,
        // rounded to a whole twip. DragTo relies on this to land exactly on `left`.
        slider.Handle_MouseDown(1, 0, 0, 10);
        slider.Handle_MouseMove(1, 0, float(by), 10);
    }
    // Moves the handle's left edge to `left` twips (grabbed at X = 0).
    void DragTo(double left) { DragBy(left - slider.HandleLeft()); }

    Slider slider;
    std::vector<int32_t> changes;
    std::vector<int16_t> releases;
    std::function<void(int32_t&, int32_t&)> onChange;
};

// The handle moves over 3645 - 150 = 3495 twips; a 150-wide slider has no travel at all. The
// handle's left edge is 3495 × (value + 1) / (max + 1), with max 100. So value 0 sits at 3495 /
// 101 ≈ 34.6, value 100 at 3495, and value 150 beyond the right end at about 5225, because the
// value is not clamped.
TEST_F(SliderTest, LayoutPlacesTheHandleAtValuePlusOneOverMaxPlusOne) {
    EXPECT_EQ(slider.HeightTwips(), 285);
    EXPECT_DOUBLE_EQ(slider.BarTop(), 112.5);
    EXPECT_DOUBLE_EQ(slider.HandleTop(), 7.5);
    EXPECT_DOUBLE_EQ(slider.MiddleBarWidth(), 3645 - 45 - 30);
    EXPECT_DOUBLE_EQ(slider.RightBarLeft(), 3615);
    struct Case {
        int32_t value;
        double left;
    };
    for (const Case& c :
         std::vector<Case>{{0, 3495.0 / 101}, {50, 3495.0 * 51 / 101}, {100, 3495}, {150, 3495.0 * 151 / 101}}) {
        slider.SetValue(c.value);
        EXPECT_NEAR(slider.HandleLeft(), c.left, 1e-9) << c.value;
    }
    EXPECT_NEAR(3495.0 / 101, 34.6, 0.01);
    EXPECT_TRUE(changes.empty()) << "setting Value raises no Change";
}

// Each pair makes one step of the formula impossible: max -1 gives a divisor of 0, and a value or
// max of the int32 maximum overflows when 1 is added. In every case the handle keeps the position
// it had for value 50.
TEST_F(SliderTest, LayoutStepsThatCannotBeComputedAreSkipped) {
    slider.SetValue(50);
    const double before = slider.HandleLeft();
    for (auto [value, max] : std::vector<std::pair<int32_t, int32_t>>{
             {50, -1}, {std::numeric_limits<int32_t>::max(), 100}, {50, std::numeric_limits<int32_t>::max()}}) {
        // Max 100 and value 50 are restored before each pair, so the position checked is always
        // the one `before` recorded.
        slider.SetMax(100);
        slider.SetValue(50);
        slider.SetMax(max);
        slider.SetValue(value);
        EXPECT_DOUBLE_EQ(slider.HandleLeft(), before) << value << " of " << max;
        EXPECT_EQ(slider.HeightTwips(), 285);
    }
}

// Value is the handle's share of 3495, rounded to hundredths and then scaled by max/100. For
// example, 1765 / 3495 = 0.505, giving 51; 17 gives 0.486, so 0; 18 gives 0.515, so 1. A left edge
// of 0 is allowed even though value 0 is drawn at 34.6. With max 500 the same 51 becomes 255.
TEST_F(SliderTest, DraggingGivesValuesInHundredthsOfMax) {
    struct Case {
        double left;
        int32_t value;
    };
    for (const Case& c : std::vector<Case>{{1765, 51}, {17, 0}, {18, 1}, {3495, 100}, {0, 0}}) {
        DragTo(c.left);
        EXPECT_DOUBLE_EQ(slider.HandleLeft(), c.left);
        EXPECT_EQ(slider.Value(), c.value) << c.left;
    }
    EXPECT_EQ(changes, (std::vector<int32_t>{51, 0, 1, 100, 0}));
    slider.SetMax(500);
    DragTo(1765);
    EXPECT_EQ(slider.Value(), 255) << "steps of 5 when Max is 500";
}

// A left edge below 0 or above 3495 is refused: the handle, the value and the Change list all stay
// as the drag to 1000 left them.
TEST_F(SliderTest, MovesPastTheEndsAreIgnoredEntirely) {
    DragTo(1000);
    const int32_t value = slider.Value();
    changes.clear();
    for (double left : {-1.0, 3496.0, 100000.0}) {
        DragTo(left);
        EXPECT_DOUBLE_EQ(slider.HandleLeft(), 1000);
        EXPECT_EQ(slider.Value(), value);
    }
    EXPECT_TRUE(changes.empty());
}

// Button 2 on the press, buttons 2 and 3 on the move, and a disabled slider each prevent movement.
// MouseUp is still raised for every release, in the order the releases happen.
TEST_F(SliderTest, OnlyALeftDragOfAnEnabledSliderMovesTheHandle) {
    const double start = slider.HandleLeft();
    slider.Handle_MouseDown(2, 0, 0, 0);
    slider.Handle_MouseMove(2, 0, 500, 0);
    slider.Handle_MouseMove(3, 0, 500, 0);
    slider.SetEnabled(false);
    slider.Handle_MouseMove(1, 0, 500, 0);
    EXPECT_DOUBLE_EQ(slider.HandleLeft(), start);
    EXPECT_TRUE(changes.empty());
    slider.Handle_MouseUp(2, 0, 500, 0);
    slider.Handle_MouseUp(1, 0, 500, 0);
    EXPECT_EQ(releases, (std::vector<int16_t>{2, 1})) << "MouseUp whatever Enabled is";
}

// The new left edge is the old left edge minus the grab point plus the pointer X, rounded: 34.6 -
// 74 + 174.5 = 135.1, which gives 135.
TEST_F(SliderTest, TheGrabOffsetKeepsThePointOfTheHandleUnderThePointer) {
    slider.SetValue(0);
    slider.Handle_MouseDown(1, 0, 74.5f, 0); // rounds half to even: 74
    slider.Handle_MouseMove(1, 0, 74.5f + 100, 0);
    EXPECT_DOUBLE_EQ(slider.HandleLeft(), 135) << "CLng(34.6 - 74 + 174.5)";
}

// Change hands the value over by reference, so the handler's 7 becomes Value while the handle
// stays where it was dragged.
TEST_F(SliderTest, AssigningInChangeSetsValueButLeavesTheHandle) {
    onChange = [](int32_t& value, int32_t&) { value = 7; };
    DragTo(1765);
    EXPECT_EQ(slider.Value(), 7);
    EXPECT_DOUBLE_EQ(slider.HandleLeft(), 1765);
}

// A 150-twip width leaves no travel, so a drag to 0 is the only one accepted. No new value is
// computed, yet Change is still raised with the current value, 3.
TEST_F(SliderTest, AZeroWidthTrackOnlyLetsTheHandleStandAtZero) {
    slider.SetSizeTwips(150, 285);
    slider.SetValue(3);
    DragTo(0);
    EXPECT_DOUBLE_EQ(slider.HandleLeft(), 0);
    EXPECT_EQ(slider.Value(), 3);
    EXPECT_EQ(changes, std::vector<int32_t>{3});
}

// Enabled is not written to the bag. The loaded slider has the same width and gets the same handle
// position, which shows that reading the properties also lays the handle out.
TEST_F(SliderTest, StoredPropertiesRoundTrip) {
    slider.SetValue(250);
    slider.SetMax(500);
    controls::PropertyBag bag;
    slider.WriteProperties(bag);
    EXPECT_FALSE(bag.Contains("Enabled"));
    Slider loaded;
    loaded.SetSizeTwips(3645, 285);
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.Value(), 250);
    EXPECT_EQ(loaded.Max(), 500);
    EXPECT_DOUBLE_EQ(loaded.HandleLeft(), slider.HandleLeft());
}

// 117 pixels equal 1755 twips, so one pixel is 15 twips here. The press at pixel 2 grabs the
// handle at 30 twips, the pointer ends at 119 × 15 = 1785, and the left edge becomes 34.6 - 30 +
// 1785 = 1789.6, which rounds to 1790. That is 0.51 of 3495, so the value is 51.
TEST_F(SliderTest, ARealDragWithTheMouse) {
    QWidget window;
    window.resize(300, 40);
    Slider* real = new Slider(&window);
    real->SetSizeTwips(3645, 285);
    std::vector<int32_t> seen;
    QObject::connect(real, &Slider::Change, [&](int32_t& value, int32_t&) { seen.push_back(value); });
    int released = 0;
    QObject::connect(real, &Slider::MouseUp, [&](int16_t&, int16_t&, float&, float&) { ++released; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The handle is taken to be the slider's first child widget.
    QWidget* handle = real->findChild<QWidget*>();
    ASSERT_NE(handle, nullptr);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
    QTest::mouseMove(handle, QPoint(2 + 117, 5)); // 117 pixels: 1755 twips to the right
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(2 + 117, 5));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(real->Value(), 51) << "left CLng(34.6 - 30 + 1785) = 1790 of 3495 is 0.51";
    EXPECT_EQ(released, 1);
}

} // namespace
