// The crop selection's steps without widgets: the band, moving, resizing
// with the edge flip, the pointer by zone, the release that makes the
// selection in picture pixels, the blink, and the outlines they leave.
#include "editing/CropSelection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the selection asks of its window; the outlines land on a real overlay.
struct RecordingHost : CropSelectionHost {
    // Outlines are toggled on a real overlay, so an outline drawn twice cancels as it does in the
    // window. The overlay then holds only what stays visible.
    void DrawOutline(const Outline& outline) override { overlay.Toggle(outline); }
    void ClearView() override { overlay.Clear(); }
    void SetPointer(int32_t pointer) override { pointers.push_back(pointer); }
    void EnableCrop(bool enabled) override { cropEnabled = enabled; }
    void EnableClear(bool enabled) override { clearEnabled = enabled; }
    void RunBlinkTimer(bool run) override { blinking = run; }
    void RunScrollTimer(bool run) override { scrolling = run; }
    void Preview() override { ++previews; }

    OutlineOverlay overlay;
    std::vector<int32_t> pointers;
    // The flags start true, so a test that expects false sees that the selection switched them
    // off.
    bool cropEnabled = true;
    bool clearEnabled = true;
    bool blinking = true;
    bool scrolling = true;
    int previews = 0;
};

class CropSelectionTest : public ::testing::Test {
protected:
    // After SetBase(400, 300), the selection is held within 0..400 by 0..300, as the band and move
    // tests show. The selection keeps area and host, so both are declared above it and built
    // first.
    CropSelectionTest() : area(621, 389, 625, 393), selection(area, host) { area.SetBase(400, 300); }

    void Drag(float x1, float y1, float x2, float y2) {
        selection.MouseDown(x1, y1);
        // A move to the midpoint comes before the end point, so the band takes more than one
        // drawing step.
        selection.MouseMove(kLeftButton, (x1 + x2) / 2, (y1 + y2) / 2);
        selection.MouseMove(kLeftButton, x2, y2);
        selection.MouseUp(x2, y2);
    }
    // Button 0 is a hover with no button held.
    void Hover(float x, float y) { selection.MouseMove(0, x, y); }
    // The overlay holds exactly the dotted outline of `rect`.
    void ExpectOnlyOutlineOf(const SelectionRect& rect) {
        // The outline runs from the top-left corner to left + width and top + height. For example,
        // {50, 20, 100, 100} gives (50, 20) to (150, 120).
        const std::vector<Outline> expected = {
            {rect.Left, rect.Top, rect.Left + rect.Width, rect.Top + rect.Height, OutlineStyle::Dotted}};
        EXPECT_EQ(host.overlay.Outlines(), expected);
    }

    CropViewport area;
    RecordingHost host;
    CropSelection selection;
};

TEST_F(CropSelectionTest, BandBecomesTheSelectionWithItsOutline) {
    // Dragging from (150, 120) up to (50, 20) is normalised to left 50, top 20, and a 100 x 100
    // size.
    Drag(150, 120, 50, 20); // up and to the left
    ASSERT_TRUE(selection.HasSelection());
    EXPECT_EQ(selection.Sel(), (SelectionRect{50, 20, 100, 100}));
    // With no zoom set, the picture-pixel selection equals the view selection.
    EXPECT_EQ(selection.SelOrig(), selection.Sel());
    ExpectOnlyOutlineOf(selection.Sel());
    EXPECT_TRUE(host.cropEnabled);
    EXPECT_TRUE(host.clearEnabled);
    EXPECT_TRUE(host.blinking);
    EXPECT_FALSE(host.scrolling);
    EXPECT_EQ(host.previews, 1);
}

TEST_F(CropSelectionTest, FirstBandStepLeavesNoStrayPixelAtThePressPoint) {
    Drag(20, 20, 80, 60);
    ExpectOnlyOutlineOf(selection.Sel());
    // A press outside the selection removes it. The overlay must be empty, so no pixel from the
    // first band step was left inverted.
    selection.MouseDown(300, 250); // removes the selection: the picture is clean again
    EXPECT_TRUE(host.overlay.Outlines().empty());
}

TEST_F(CropSelectionTest, BandIsHeldWithinTheView) {
    // The end point (-80, 500) is held to (0, 300), giving left 0, width 30, top 40, and height
    // 300 - 40 = 260.
    Drag(30, 40, -80, 500);
    EXPECT_EQ(selection.Sel(), (SelectionRect{0, 40, 30, 260}));
}

TEST_F(CropSelectionTest, ClickWithoutSelectionDisablesCropAndLeavesTheBand) {
    selection.MouseDown(10, 10);
    selection.MouseMove(kLeftButton, 40, 40);
    selection.MouseMove(kLeftButton, 10, 10);
    selection.MouseUp(10, 10);
    EXPECT_FALSE(selection.HasSelection());
    EXPECT_FALSE(host.cropEnabled);
    // The band at the press point, one pixel, stays drawn; nothing else does.
    EXPECT_EQ(host.overlay.Outlines(), (std::vector<Outline>{{10, 10, 10, 10, OutlineStyle::Dotted}}));
}

TEST_F(CropSelectionTest, SelectionInPicturePixelsRoundsHalvesToEven) {
    area.SetZoom(200);
    // At 200%, the view band 5..12 by 7..16 halves to 2.5, 3.5, 3.5 and 4.5, which round to even:
    // 2, 4, 4 and 4.
    Drag(5, 7, 12, 16);
    EXPECT_EQ(selection.SelOrig(), (SelectionRect{2, 4, 4, 4})); // 5/2, 7/2, 7/2, 9/2
    area.SetZoom(150);
    selection.ZoomChanged();
    // At 150%, the picture selection {2, 4, 4, 4} scales to {3, 6, 6, 6}, and the old outline is
    // replaced by one at the new size.
    EXPECT_EQ(selection.Sel(), (SelectionRect{3, 6, 6, 6}));
    ExpectOnlyOutlineOf(selection.Sel());
}

TEST_F(CropSelectionTest, MovingStopsAtTheViewsRightSide) {
    Drag(100, 100, 200, 150);
    selection.MouseDown(150, 120); // inside
    EXPECT_TRUE(selection.Moving());
    // The move adds x + 450, but the left edge stops at 300, so the right edge is 400. The y moves
    // by +20 from the press, taking the top from 100 to 120.
    selection.MouseMove(kLeftButton, 390, 130);
    selection.MouseMove(kLeftButton, 600, 140);
    selection.MouseUp(600, 140);
    EXPECT_EQ(selection.Sel(), (SelectionRect{300, 120, 100, 50}));
    ExpectOnlyOutlineOf(selection.Sel());
}

TEST_F(CropSelectionTest, LeftEdgeDraggedPastTheRightBecomesTheRight) {
    Drag(100, 100, 200, 200);
    Hover(100, 100); // the top-left corner
    EXPECT_EQ(selection.Pointer(), kPointerSizeNWSE);
    selection.MouseDown(100, 100);
    EXPECT_TRUE(selection.Resizing());
    // The left edge, dragged from 100 to 250, passes the right edge at 200, so 200 becomes the
    // left and 250 the right. The top moves to 150 without passing the bottom, so only x flips and
    // the pointer turns to NESW.
    selection.MouseMove(kLeftButton, 250, 150);
    EXPECT_EQ(selection.Sel(), (SelectionRect{200, 150, 50, 50}));
    EXPECT_EQ(selection.Pointer(), kPointerSizeNESW);
    // After the flip, the pointer drags the right edge, so moving to 260 widens the selection to
    // 60.
    selection.MouseMove(kLeftButton, 260, 150); // the right edge is held now
    selection.MouseUp(260, 150);
    EXPECT_EQ(selection.Sel(), (SelectionRect{200, 150, 60, 50}));
    ExpectOnlyOutlineOf(selection.Sel());
}

TEST_F(CropSelectionTest, OneEdgeFlipTurnsTheDiagonalPointer) {
    Drag(100, 100, 200, 200);
    Hover(200, 100); // top-right corner
    EXPECT_EQ(selection.Pointer(), kPointerSizeNESW);
    selection.MouseDown(200, 100);
    // The right edge at 200, dragged to 50, passes the left edge at 100, so the left becomes 50
    // with width 50. The top only moves down to 120, leaving height 80.
    selection.MouseMove(kLeftButton, 50, 120); // only the width turns negative
    EXPECT_EQ(selection.Sel(), (SelectionRect{50, 120, 50, 80}));
    EXPECT_EQ(selection.Pointer(), kPointerSizeNWSE);
}

TEST_F(CropSelectionTest, PointerByZone) {
    Drag(100, 100, 200, 200);
    const struct {
        float x, y;
        int32_t pointer;
    } zones[] = {
        {101, 150, kPointerSizeWE},    {199, 150, kPointerSizeWE},    {150, 98.5f, kPointerSizeNS},
        {150, 201, kPointerSizeNS},    {201, 201, kPointerSizeNWSE},  {99, 201, kPointerSizeNESW},
        {150, 150, kPointerCrosshair}, {102, 150, kPointerCrosshair}, {97, 150, kPointerCrosshair},
    };
    for (const auto& zone : zones) {
        Hover(zone.x, zone.y);
        EXPECT_EQ(selection.Pointer(), zone.pointer) << zone.x << "," << zone.y;
    }
}

TEST_F(CropSelectionTest, ThinSelectionHasNoInsideAndPressOutsideRemovesIt) {
    // A selection 2 pixels wide has no inside. The earlier hover at (150, 150) cleared the edge
    // flags, so a press at 101 falls outside and removes the selection.
    Drag(100, 100, 102, 200);
    Hover(150, 150);
    selection.MouseDown(101, 150); // neither inside nor, as the hover left the flags, on an edge
    EXPECT_FALSE(selection.HasSelection());
    EXPECT_EQ(selection.Sel(), SelectionRect{});
    EXPECT_TRUE(host.overlay.Outlines().empty());
}

TEST_F(CropSelectionTest, OtherButtonMakesTheSelectionFromTheLastLeftDragPoint) {
    selection.MouseDown(20, 20);
    selection.MouseMove(kLeftButton, 60, 70);
    selection.MouseUp(60, 70);
    selection.ClearSelection();
    // The press is not with the left button, so the selection runs from the last left-drag point
    // (60, 70) to this press point, giving 240 x 180. The release point (310, 260) is not used.
    selection.MouseDown(300, 250); // say the right button
    selection.MouseUp(310, 260);
    EXPECT_EQ(selection.Sel(), (SelectionRect{60, 70, 240, 180}));
}

TEST_F(CropSelectionTest, BlinkDrawsTheSolidOutlineOnEverySecondTick) {
    Drag(10, 10, 60, 40);
    // The first tick adds a solid outline beside the dotted one, the second takes it away, and the
    // third adds it again.
    selection.BlinkTick();
    EXPECT_TRUE(selection.BlinkOn());
    EXPECT_EQ(host.overlay.Outlines().size(), 2u);
    selection.BlinkTick();
    ExpectOnlyOutlineOf(selection.Sel());
    selection.BlinkTick();
    selection.MouseDown(30, 20); // the press takes the solid outline away and stops the blink
    EXPECT_FALSE(host.blinking);
    ExpectOnlyOutlineOf(selection.Sel());
}

TEST_F(CropSelectionTest, DragNearTheBordersAsksToScroll) {
    // With a 2000 x 2000 base, the picture is larger than the view, so there is room to scroll.
    area.SetBase(2000, 2000);
    selection.MouseDown(100, 100);
    // Dragging near the view's right and bottom sides asks for scrolling both ways and starts the
    // scroll timer. Moving back inside stops both.
    selection.MouseMove(kLeftButton, 620, 388);
    EXPECT_TRUE(selection.Scroll().right);
    EXPECT_TRUE(selection.Scroll().down);
    EXPECT_TRUE(host.scrolling);
    selection.MouseMove(kLeftButton, 300, 300);
    EXPECT_FALSE(selection.Scroll().any());
    EXPECT_FALSE(host.scrolling);
}

TEST_F(CropSelectionTest, ClearKeepsTheRectangleForTheHoverPointer) {
    Drag(100, 100, 200, 200);
    // Clearing removes the outline and disables Crop but keeps the rectangle, so a hover on its
    // old left edge still shows the sideways pointer.
    selection.ClearSelection();
    EXPECT_FALSE(selection.HasSelection());
    EXPECT_FALSE(host.cropEnabled);
    EXPECT_TRUE(host.overlay.Outlines().empty());
    Hover(100, 150);
    EXPECT_EQ(selection.Pointer(), kPointerSizeWE);
}

} // namespace
