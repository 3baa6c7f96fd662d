// Every look in its draw states, focused or not, enabled or not, checked at
// the pixels where its colours and rows are stated.
#include "tests/controls/ButtonFixture.h"

#include "controls/ColorMath.h"

#include <sstream>

using namespace buttontest;
using controls::BlendColors;
using controls::ShiftColor;
using controls::TranslateColor;

namespace {

// kFace is what TranslateColor returns for this value. Cleared surfaces and several looks are
// checked against it.
const int32_t kFace = TranslateColor(int32_t(0x8000000F));

// One expected pixel: surface coordinates and the colour in the form Surface().Pixel returns.
struct Pixel {
    int x, y;
    int32_t colour;
};

// One draw case. `state` is the draw state to reach (0 normal, 1 hot, 2 down), and width and
// height are in pixels, converted to twips by Draw.
struct LookCase {
    const char* name;
    int look;
    int state;
    bool focused;
    bool enabled;
    std::vector<Pixel> pixels;
    int32_t backColor = -1; // -1: the look's default
    int width = 75;
    int height = 23;
};

class Looks : public ButtonFixture {
protected:
    // Each case gets a fresh button with no caption, so text never covers a checked pixel. The
    // style is set before BackColor because SetButtonStyle resets the back colour to the look's
    // default.
    void Draw(const LookCase& c) {
        Create();
        button->SetCaption(QString());
        button->SetButtonStyle(c.look);
        if (c.backColor != -1) {
            button->SetBackColor(c.backColor);
        }
        button->SetSizeTwips(c.width * 15, c.height * 15);
        if (c.focused) {
            // Calls the focus handler directly instead of moving Qt's focus, so only the button's
            // own flag changes.
            button->Surface_GotFocus();
        }
        // Hot is reached by moving the pointer in. Down is reached with Space, which needs no
        // pointer and no press.
        if (c.state == 1) {
            PointerIn();
        } else if (c.state == 2) {
            KeyDown(Qt::Key_Space); // down without the focus that a press would give
        }
        // Disabled last, so the button keeps the state reached above; several looks expect a
        // disabled button to keep its state.
        if (!c.enabled) {
            button->SetEnabled(false);
        }
        ASSERT_EQ(button->DrawStateValue(), c.state) << c.name;
    }

    void Check(const LookCase& c) {
        Draw(c);
        for (const Pixel& p : c.pixels) {
            EXPECT_EQ(button->Surface().Pixel(p.x, p.y), p.colour)
                << c.name << " at (" << p.x << ", " << p.y << ") " << std::hex << button->Surface().Pixel(p.x, p.y)
                << " instead of " << p.colour;
        }
    }

    // The column of colours at x from row `from` to row `to`.
    std::vector<int32_t> Column(int x, int from, int to) const {
        // Rows from and to are both included, so Column(10, 1, 21) returns 21 colours.
        std::vector<int32_t> colours;
        for (int y = from; y <= to; ++y) {
            colours.push_back(button->Surface().Pixel(x, y));
        }
        return colours;
    }
};

// One row of a vertical gradient from c1 to c2 over n + 1 rows, with truncating division.
int32_t GradientRow(int32_t c1, int32_t c2, int i, int n) {
    // Each of the three low bytes is interpolated separately; C++ division truncates toward zero.
    // For 0x67D7FF to 0x99E4FF, i = 12, n = 13: the low byte is FF to FF, so FF. The middle byte
    // is 215 + 13·12/13 = 227 (E3). The top byte is 103 + 50·12/13 = 103 + 46 = 149 (95). The
    // result is 0x95E3FF. A negative step truncates toward zero too: 0xE1 to 0xAC at i = 1, n = 8
    // gives 225 − 6.
    int32_t result = 0;
    for (int shift : {0, 8, 16}) {
        const int a = (c1 >> shift) & 0xFF;
        const int b = (c2 >> shift) & 0xFF;
        result |= (n == 0 ? b / 2 + a / 2 : a + ((b - a) * i) / n) << shift;
    }
    return result;
}

TEST_F(Looks, Look8OnWhiteHasAGreyOutlineAndBandsOf9And14Rows) {
    // On a white back colour, the grey outline holds at both outer corners and the face stays
    // white.
    Check({"normal on white", 8, 0, false, true, {{0, 0, 0xA8A8A8}, {74, 22, 0xA8A8A8}, {10, 10, 0xFFFFFF}}, 0xFFFFFF});
    Draw({"hot", 8, 1, false, true, {}, 0xFFFFFF});
    std::vector<int32_t> expected;
    // Column starts at row 1, so the top band contributes steps 1 to 8 of 8, with row 8 exactly
    // its end colour. The bottom band then fills rows 9 to 21 as steps 0 to 12 of 13.
    for (int i = 1; i <= 8; ++i) {
        expected.push_back(GradientRow(0xE1FFFF, 0xACEAFF, i, 8));
    }
    for (int i = 0; i <= 12; ++i) {
        expected.push_back(GradientRow(0x67D7FF, 0x99E4FF, i, 13));
    }
    EXPECT_EQ(Column(10, 1, 21), expected) << "top band rows 0-8, bottom band from row 9";
    EXPECT_EQ(button->Surface().Pixel(10, 8), 0xACEAFF);
    EXPECT_EQ(button->Surface().Pixel(10, 9), 0x67D7FF);
    EXPECT_EQ(button->Surface().Pixel(10, 21), 0x95E3FF) << "13 x 12 / 13 steps, truncated";
}

TEST_F(Looks, Look3RowsCornersAndFrames) {
    // Look 3's default back colour; the disabled colours are derived from it.
    const int32_t base = 0xE3E3E3;
    // (5, 0) lies on the outer frame and (5, 1) on the inner one. (1, 1), (73, 21), (1, 21) and
    // (73, 1) are the inner corner pixels, which stay 0xBDBDBD in each enabled case that checks
    // them.
    const std::vector<LookCase> cases = {
        {"normal",
         3,
         0,
         false,
         true,
         {{5, 0, 0x707070},
          {5, 1, 0xFFFFFF},
          {1, 1, 0xBDBDBD},
          {73, 21, 0xBDBDBD},
          {1, 21, 0xBDBDBD},
          {73, 1, 0xBDBDBD}}},
        {"hot", 3, 1, false, true, {{5, 0, 0xA77532}, {5, 1, 0xFFFFFF}, {1, 1, 0xBDBDBD}}},
        {"down", 3, 2, false, true, {{5, 0, 0x8B622C}, {5, 1, 0xBFB5A3}, {73, 21, 0xBDBDBD}}},
        {"focused, normal: hot outer frame, light inner one",
         3,
         0,
         true,
         true,
         {{5, 0, 0xA77532}, {5, 1, 0xF0CD3D}, {1, 1, 0xBDBDBD}}},
        {"focused and hot: the hot frames", 3, 1, true, true, {{5, 0, 0xA77532}, {5, 1, 0xFFFFFF}}},
        {"disabled",
         3,
         0,
         false,
         false,
         {{5, 0, ShiftColor(base, -0.25f)},
          {5, 1, ShiftColor(base, 0.25f)},
          {10, 10, base},
          {1, 1, ShiftColor(base, -0.1f)}}},
        {"disabled ignores the draw state", 3, 2, true, false, {{5, 0, ShiftColor(base, -0.25f)}, {10, 10, base}}},
    };
    for (const LookCase& c : cases) {
        Check(c);
    }
}

TEST_F(Looks, Look3LowerGradientStartsAtTheMiddleRowRoundedToEven) {
    const int32_t base = 0xE3E3E3;
    // The lower gradient starts at height / 2, rounded up to even: 25 / 2 = 12 is kept, and 27 / 2
    // = 13 becomes 14.
    for (const auto& [height, lowerTop] : std::vector<std::pair<int, int>>{{25, 12}, {27, 14}}) {
        Draw({"normal", 3, 0, false, true, {}, -1, 75, height});
        // For height 25, row 11 is step 10 of 24 in the upper gradient, and row 12 is the lower
        // gradient's first colour.
        EXPECT_EQ(button->Surface().Pixel(10, lowerTop), ShiftColor(base, -0.02f)) << height;
        // The row above still belongs to the upper gradient (light to base over rows 1 to h).
        EXPECT_EQ(button->Surface().Pixel(10, lowerTop - 1),
                  GradientRow(ShiftColor(base, 0.05f), base, lowerTop - 2, height - 1))
            << height;
    }
}

TEST_F(Looks, Look3FocusRectangleOnlyWithShowFocusRectAtRunTime) {
    // Focused without ShowFocusRect; pixel (2, 2) is kept as the reference.
    Draw({"focused", 3, 0, true, true, {}});
    const int32_t withoutRect = button->Surface().Pixel(2, 2);
    // Setting the flag alone is not checked; calling GotFocus again redraws. The rectangle inverts
    // every other pixel, so (2, 2) becomes its XOR with white, while (3, 2) keeps row 2's gradient
    // colour, step 1 of 22 for a 23-pixel height.
    button->SetShowFocusRect(true);
    button->Surface_GotFocus();
    EXPECT_EQ(button->Surface().Pixel(2, 2), withoutRect ^ 0xFFFFFF);
    EXPECT_EQ(button->Surface().Pixel(3, 2), GradientRow(ShiftColor(0xE3E3E3, 0.05f), 0xE3E3E3, 1, 22))
        << "every other pixel only";
    // With the host's userMode false, a redraw with the flag still set shows no rectangle.
    host.userMode = false;
    button->Surface_GotFocus();
    EXPECT_EQ(button->Surface().Pixel(2, 2), withoutRect) << "never on a design surface";
}

TEST_F(Looks, RoundedLooksCutTheOuterCornerPixels) {
    // Looks 0 to 11: the rounded ones remove only the two outer corner pixels from the widget
    // mask, while (1, 0) stays in for every look.
    for (int look = 0; look <= 11; ++look) {
        Create();
        button->SetButtonStyle(look);
        const bool rounded = look == 2 || look == 3 || look == 6 || look == 7 || look == 9 || look == 10;
        EXPECT_EQ(!button->mask().contains(QPoint(0, 0)), rounded) << look;
        EXPECT_EQ(!button->mask().contains(QPoint(74, 22)), rounded) << look;
        EXPECT_TRUE(button->mask().contains(QPoint(1, 0))) << look;
    }
}

TEST_F(Looks, ClassicAndFlatLooks) {
    const int32_t light = 0xE2EFF1, darkShadow = 0x646F71, shadow = 0x99A8AC, white = 0xFFFFFF;
    // Checked on the focused look 0's inner frame, at (73, 10) and (10, 21).
    const int32_t workspace = TranslateColor(int32_t(0x8000000C));
    const int32_t look5 = 0xAA6D00;
    // Look 0 focused adds a black outer frame and a focus rectangle at inset 4; look 1's rectangle
    // sits at inset 3. Look 5 draws its face over three grey columns, 71 to 73. When down, the
    // face shifts one pixel toward that shadow, leaving kFace at (2, 2).
    const std::vector<LookCase> cases = {
        {"0 normal: raised edge",
         0,
         0,
         false,
         true,
         {{0, 0, light}, {74, 22, darkShadow}, {1, 1, white}, {73, 21, shadow}, {10, 10, kFace}}},
        {"0 down: black and shadow frames", 0, 2, false, true, {{0, 0, 0}, {1, 1, 0x99A8AC}, {10, 10, kFace}}},
        {"0 focused: focus rectangle, inset edge, workspace and black frames",
         0,
         0,
         true,
         true,
         {{0, 0, 0}, {74, 22, 0}, {73, 10, workspace}, {10, 21, workspace}, {4, 4, kFace ^ 0xFFFFFF}, {5, 4, kFace}}},
        {"0 disabled is painted in its state", 0, 1, false, false, {{0, 0, light}, {74, 22, darkShadow}}},
        {"11 normal: no edge", 11, 0, false, true, {{0, 0, kFace}, {74, 22, kFace}}},
        {"11 hot: raised edge", 11, 1, false, true, {{0, 0, light}, {74, 22, darkShadow}}},
        {"11 down: sunken edge", 11, 2, false, true, {{0, 0, shadow}, {1, 1, darkShadow}}},
        {"1 normal: thin raised edge", 1, 0, false, true, {{0, 0, white}, {74, 22, shadow}, {1, 1, kFace}}},
        {"1 down: grey top and left, white right and bottom",
         1,
         2,
         false,
         true,
         {{0, 0, shadow}, {0, 10, shadow}, {74, 10, white}, {10, 22, white}}},
        {"1 focused: focus rectangle at 3", 1, 0, true, true, {{3, 3, kFace ^ 0xFFFFFF}}},
        {"4 hot", 4, 1, false, true, {{0, 0, 0xC56A31}, {10, 10, 0xEED2C1}}},
        {"4 down", 4, 2, false, true, {{0, 0, 0x6F4B4B}, {10, 10, 0xE2B598}}},
        {"4 normal: gradient from the light blend",
         4,
         0,
         false,
         true,
         {{10, 0, BlendColors(ShiftColor(kFace, 0.26f), 0xFFFFFF)}, {10, 22, kFace}}},
        {"4 disabled looks like normal",
         4,
         2,
         false,
         false,
         {{10, 0, BlendColors(ShiftColor(kFace, 0.26f), 0xFFFFFF)}, {10, 22, kFace}}},
        {"5 normal: face over a three-step shadow",
         5,
         0,
         false,
         true,
         {{0, 0, ShiftColor(look5, 0.3f)},
          {10, 10, look5},
          {71, 10, 0x808080},
          {72, 10, 0xA0A0A0},
          {73, 10, 0xC0C0C0},
          {74, 10, kFace}}},
        {"5 hot looks like normal", 5, 1, false, true, {{0, 0, ShiftColor(look5, 0.3f)}, {71, 10, 0x808080}}},
        {"5 down: the face moves into the shadow",
         5,
         2,
         false,
         true,
         {{2, 2, kFace}, {3, 3, ShiftColor(look5, 0.3f)}, {73, 21, look5}, {74, 22, ShiftColor(look5, 0.3f)}}},
    };
    for (const LookCase& c : cases) {
        Check(c);
    }
}

TEST_F(Looks, GradientLooks) {
    // The default back colours of looks 2, 6, 9 and 10, as SetButtonStyle sets them.
    const int32_t look2 = 0xE7EBEC, look6 = 0xECF1F1, look9 = 0xE1D6D5, look10 = 0xFFD1AD;
    // Look 2's hot border takes priority over its focus border. Looks 4 and 9 draw a disabled
    // button like a normal one, whatever its state. Look 7 disabled is flat, and look 10 disabled
    // draws nothing beyond the cleared surface.
    const std::vector<LookCase> cases = {
        {"2 normal",
         2,
         0,
         false,
         true,
         {{5, 0, 0x743C00},
          {1, 1, 0xC1894D},
          {1, 10, BlendColors(0xFFFFFF, look2)},
          {10, 21, ShiftColor(look2, -0.09f)}}},
        {"2 hot: orange border", 2, 1, false, true, {{5, 1, 0xCFF0FF}, {5, 2, 0x89D8FD}, {10, 21, 0x0097E5}}},
        {"2 hot and focused: still no blue border", 2, 1, true, true, {{5, 1, 0xCFF0FF}}},
        {"2 focused: blue border", 2, 0, true, true, {{5, 1, 0xFFE7CE}, {5, 2, 0xF6D4BC}, {10, 21, 0xEE8269}}},
        {"2 down", 2, 2, false, true, {{5, 1, ShiftColor(look2, -0.16f)}, {10, 10, ShiftColor(look2, -0.05f)}}},
        {"2 disabled: flat lighter face",
         2,
         0,
         false,
         false,
         {{10, 10, ShiftColor(look2, 0.03f)}, {5, 0, ShiftColor(look2, -0.1f)}, {1, 1, ShiftColor(look2, 0.2f)}}},
        {"6 normal: flat", 6, 0, false, true, {{5, 0, look6}, {10, 10, look6}}},
        {"6 hot", 6, 1, false, true, {{10, 22, ShiftColor(look6, -0.17f)}, {5, 0, ShiftColor(look6, -0.15f)}}},
        {"6 down", 6, 2, false, true, {{5, 0, ShiftColor(look6, -0.3f)}, {10, 1, ShiftColor(look6, -0.12f)}}},
        {"7 normal: flat", 7, 0, false, true, {{0, 1, kFace}, {10, 10, kFace}}},
        {"7 hot",
         7,
         1,
         false,
         true,
         {{5, 0, 0xCA9E61}, {5, 1, 0xFFFFFF}, {1, 1, 0xFFEBAE}, {5, 2, GradientRow(0xFDF9F1, 0xF8ECD0, 1, 20)}}},
        {"7 down",
         7,
         2,
         false,
         true,
         {{5, 0, 0xCA9E61}, {5, 2, GradientRow(0xF1DEB0, 0xFFF9E2, 1, 20)}, {1, 1, 0xFFEBAE}}},
        {"7 disabled: flat with face corners", 7, 1, false, false, {{5, 0, kFace}, {1, 1, kFace}}},
        {"9 normal",
         9,
         0,
         false,
         true,
         {{5, 0, ShiftColor(look9, -0.2f)},
          {5, 1, 0xFFFFFF},
          {1, 1, ShiftColor(look9, 0.05f)},
          {10, 22, ShiftColor(look9, -0.25f)}}},
        {"9 disabled looks like normal", 9, 2, false, false, {{5, 0, ShiftColor(look9, -0.2f)}, {5, 1, 0xFFFFFF}}},
        {"9 down", 9, 2, false, true, {{5, 0, ShiftColor(look9, -0.23f)}, {10, 22, ShiftColor(look9, -0.4f)}}},
        // The lower gradient, drawn after the two lines, covers them.
        {"10 normal",
         10,
         0,
         false,
         true,
         {{5, 0, ShiftColor(look10, -0.33f)},
          {1, 6, ShiftColor(look10, -0.05f)},
          {10, 1, GradientRow(ShiftColor(BlendColors(look10, 0xFFFFFF), 0.1f), look10, 1, 4)}}},
        {"10 hot", 10, 1, false, true, {{5, 0, ShiftColor(look10, -0.28f)}, {1, 6, look10}}},
        {"10 down", 10, 2, false, true, {{5, 0, ShiftColor(look10, -0.36f)}, {2, 6, ShiftColor(look10, -0.08f)}}},
        {"10 disabled: only the cleared surface", 10, 0, false, false, {{5, 0, kFace}, {1, 1, kFace}}},
    };
    for (const LookCase& c : cases) {
        Check(c);
    }
}

TEST_F(Looks, Look6PressedHasWhiteTextAndReleasedTheButtonTextColour) {
    // ForeColor reads white while the button is down, even right after SetForeColor(0x0000FF).
    // After the release it reads 0x000000, not the colour just set.
    Draw({"down", 6, 2, false, true, {}});
    button->SetForeColor(0x0000FF);
    EXPECT_EQ(button->ForeColor(), 0xFFFFFF);
    KeyUp(Qt::Key_Space);
    EXPECT_EQ(button->ForeColor(), 0x000000);
}

TEST_F(Looks, Look8LatchedShowsItsOwnBandsAndTheDownOnesUnderThePointer) {
    // In check-box mode, Value true draws look 8 latched with its own bands. With the pointer
    // inside, it switches to the down bands and reports draw state 2.
    Create();
    button->SetCaption(QString());
    button->SetButtonStyle(8);
    button->SetCheckBoxMode(true);
    button->SetValue(true);
    EXPECT_EQ(button->Surface().Pixel(10, 1), GradientRow(0xA9D9FF, 0x6FC0FF, 1, 8));
    EXPECT_EQ(button->Surface().Pixel(10, 9), 0x3FABFF);
    PointerIn();
    EXPECT_EQ(button->Surface().Pixel(10, 9), 0x468FFF);
    EXPECT_EQ(button->DrawStateValue(), 2);
}

TEST_F(Looks, Look0LatchedIsSunkenAndOneStepLighter) {
    // Latched look 0 fills the face 0.02 lighter and draws the sunken edge's shadow at the corner.
    Create();
    button->SetCaption(QString());
    button->SetButtonStyle(0);
    button->SetCheckBoxMode(true);
    button->SetValue(true);
    EXPECT_EQ(button->Surface().Pixel(10, 10), ShiftColor(kFace, 0.02f));
    EXPECT_EQ(button->Surface().Pixel(0, 0), 0x99A8AC);
}

TEST_F(Looks, AnUnknownLookLeavesTheClearedSurface) {
    Create();
    button->SetCaption(QString());
    // No look uses 12, so only the surface cleared to kFace remains.
    button->SetButtonStyle(12);
    EXPECT_EQ(button->Surface().Pixel(0, 0), kFace);
    EXPECT_EQ(button->Surface().Pixel(74, 22), kFace);
}

} // namespace
