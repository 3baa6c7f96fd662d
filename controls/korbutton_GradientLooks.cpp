// The rounded looks built from gradients and single lines: 2 (bevelled, with
// an orange border when hot and a blue one when focused), 6 (flat until
// touched), 7 (flat until hot, then pale blue), 9 (white fading into the back
// colour) and 10 (a glossy band over a soft lower gradient).
#include "controls/korbutton.h"

#include "controls/ColorMath.h"

namespace controls {

namespace {
// Colour code passed through TranslateColor for look 6's caption colour.
constexpr int32_t kButtonText = int32_t(0x80000012);

// One line to draw: its two end points and its colour.
struct Line {
    int32_t x1, y1, x2, y2, colour;
};
} // namespace

// Look 2 starts with a vertical gradient topped by a five-row lighter band. Lines then shape the
// border for each state, and a focus or default highlight is added. Last, a fixed outer frame and
// its corner pixels are drawn over everything in every enabled state.
void korbutton::PaintStyle2(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    const int32_t base = Base();
    buttonRect_ = {0, 0, w, h};
    const auto S = [base](float factor) { return ShiftColor(base, factor); };
    // Lines are drawn in list order, so a later line covers an earlier one where they cross.
    const auto lines = [this](std::initializer_list<Line> list) {
        for (const Line& l : list) {
            DrawLine(l.x1, l.y1, l.x2, l.y2, l.colour);
        }
    };

    // Disabled draws a flat face, a frame and corner pixels, then returns before the state lines
    // and the outer frame.
    if (!enabled_) {
        SetRegion();
        FillRectangle(S(0.03f), 0, 0, w, h);
        DrawFrame(0, 0, w, h, S(-0.1f));
        DrawCornerPixels(S(0.2f));
        return;
    }
    if (state == kNormal || state == kHot) {
        if (state == kNormal) {
            SetRegion();
        }
        DrawGradient(0, 0, w, h, S(0.07f), base);
        // Only the top five rows are redrawn lighter, over the first gradient.
        DrawGradient(0, 0, w, 5, S(0.2f), S(0.08f));
    }
    switch (state) {
    case kNormal:
        lines({{1, h - 2, w - 2, h - 2, S(-0.09f)},
               {1, h - 3, w - 2, h - 3, S(-0.05f)},
               {1, h - 4, w - 2, h - 4, S(-0.01f)},
               {w - 2, 2, w - 2, h - 2, S(-0.08f)},
               {1, 1, 1, h - 2, BlendColors(0xFFFFFF, base)},
               {2, 2, 2, h - 2, BlendColors(0xFFFFFF, base)}});
        break;
    case kHot:
        lines({{1, 2, w - 2, 2, 0x89D8FD},
               {1, 1, w - 2, 1, 0xCFF0FF},
               {1, 1, 1, h - 2, 0x49BDF9},
               {w - 2, 2, w - 2, h - 2, 0x49BDF9},
               {2, 2, 2, h - 3, 0x7AD2FC},
               {w - 3, 3, w - 3, h - 3, 0x7AD2FC},
               {2, h - 3, w - 2, h - 3, 0x30B3F8},
               {2, h - 2, w - 2, h - 2, 0x0097E5}});
        break;
    case kDown:
        FillRectangle(S(-0.05f), 0, 0, w, h);
        lines({{1, 1, w - 2, 1, S(-0.16f)},
               {1, 2, w - 2, 2, S(-0.1f)},
               {1, h - 2, w - 2, h - 2, S(0.07f)},
               {1, 1, 1, h - 2, S(-0.16f)},
               {2, 2, 2, h - 2, S(-0.1f)},
               {w - 2, 2, w - 2, h - 2, S(0.04f)}});
        break;
    default: break;
    }
    // The highlight lines are drawn over the bevel lines in any state but hot and down.
    if ((focusFlag_ || defaultFlag_) && state != kHot && state != kDown) {
        lines({{1, 2, w - 2, 2, 0xF6D4BC},
               {1, 1, w - 2, 1, 0xFFE7CE},
               {1, 1, 1, h - 2, 0xE6AF8E},
               {w - 2, 2, w - 2, h - 2, 0xE6AF8E},
               {2, 2, 2, h - 3, 0xF4D1B8},
               {w - 3, 3, w - 3, h - 3, 0xF4D1B8},
               {2, h - 3, w - 2, h - 3, 0xE4AD89},
               {2, h - 2, w - 2, h - 2, 0xEE8269}});
    }
    // The dotted rectangle needs UserMode; the highlight lines above do not.
    if (UserMode() && showFocusRect_ && (focusFlag_ || defaultFlag_)) {
        DrawFocusRectangle(2, 2, w - 2, h - 2);
    }
    DrawFrame(0, 0, w, h, 0x743C00);
    DrawCornerPixels(ShiftColor(0x743C00, 0.3f));
}

// Look 6 shows a flat face until touched. It rewrites foreColor_ on every pass, replacing any
// caption colour set before: white when pressed, and the button-text colour otherwise, including
// when latched.
void korbutton::PaintStyle6(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    // The new colour takes effect at the next Redraw's clear; this pass's surface is already
    // cleared.
    surfaceBackColor_ = host_->BackColor();
    const int32_t base = Base();
    const auto S = [base](float factor) { return ShiftColor(base, factor); };

    if (Latched()) {
        FillRectangle(S(0.2f), 0, 0, w, h);
        foreColor_ = TranslateColor(kButtonText);
        DrawFrame(0, 0, w, h, S(-0.3f));
        DrawCornerPixels(S(-0.1f));
        // While the pointer is over a latched button, three darker lines add a lower right edge.
        if (pointerInside_) {
            DrawLine(w - 2, 1, w - 2, h - 2, S(-0.04f));
            DrawLine(1, h - 2, w - 2, h - 2, S(-0.07f));
            DrawLine(1, h - 3, w - 2, h - 3, S(-0.04f));
        }
        return;
    }
    switch (state) {
    case kNormal:
        SetRegion();
        // buttonRect_ here is the full rectangle Redraw set.
        FillRectangle(base, buttonRect_.left, buttonRect_.top, buttonRect_.right, buttonRect_.bottom);
        break;
    case kHot:
        // The gradient and frame stop one row short of the bottom; the darkest line fills that
        // last row.
        DrawGradient(0, 0, w, h - 1, S(0.03f), base);
        DrawGradient(0, 0, w, 5, S(0.11f), S(0.04f));
        DrawLine(w - 2, 1, w - 2, h - 2, S(-0.06f));
        DrawLine(0, h - 5, w - 3, h - 5, S(-0.01f));
        DrawLine(0, h - 3, w - 3, h - 3, S(-0.06f));
        DrawLine(0, h - 4, w - 3, h - 4, S(-0.04f));
        DrawLine(1, h - 1, w - 1, h - 1, S(-0.17f));
        DrawLine(0, 1, 1, h - 4, S(0.04f));
        DrawFrame(0, 0, w, h - 1, S(-0.15f));
        DrawCornerPixels(S(-0.1f));
        break;
    case kDown:
        FillRectangle(S(-0.05f), buttonRect_.left, buttonRect_.top, buttonRect_.right, buttonRect_.bottom);
        DrawLine(1, 1, w - 2, 1, S(-0.12f));
        DrawLine(1, 2, w - 2, 2, S(-0.08f));
        DrawLine(1, h - 2, w - 2, h - 2, S(-0.01f));
        DrawLine(1, h - 1, w - 2, h - 1, S(-0.02f));
        DrawFrame(0, 0, w, h, S(-0.3f));
        DrawCornerPixels(S(-0.1f));
        break;
    default: break;
    }
    foreColor_ = state == kDown ? 0xFFFFFF : TranslateColor(kButtonText);
}

// Look 7 is flat in the normal and disabled states. Hot and pressed add a gradient face inside two
// frames, plus corner pixels.
void korbutton::PaintStyle7(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    const int32_t base = Base();

    if (!enabled_) {
        // The disabled fill uses buttonRect_ from Redraw. Its corner pixels in the base colour
        // blend in with the face.
        FillRectangle(base, buttonRect_.left, buttonRect_.top, buttonRect_.right, buttonRect_.bottom);
        DrawCornerPixels(base);
        return;
    }
    switch (state) {
    case kNormal:
        SetRegion();
        FillRectangle(base, 0, 0, w, h);
        break;
    case kHot:
        DrawGradient(1, 1, w - 2, h - 2, 0xFDF9F1, 0xF8ECD0);
        // Equal end colours make this a solid lower band starting at h/1.7, row 20 on a 34-pixel
        // button, over the first gradient.
        DrawGradient(1, CLng(h / 1.7), w - 2, h - 2, 0xF8ECD0, 0xF8ECD0);
        DrawFrame(0, 0, w, h, 0xCA9E61);
        DrawFrame(1, 1, w - 2, h - 2, 0xFFFFFF);
        break;
    case kDown:
        DrawGradient(1, 1, w - 2, h - 2, 0xF1DEB0, ShiftColor(0xF8EFD8, 0.04f));
        DrawFrame(0, 0, w, h, 0xCA9E61);
        DrawFrame(1, 1, w - 2, h - 2, 0xFFFFFF);
        break;
    default: break;
    }
    if (state == kHot || state == kDown) {
        DrawCornerPixels(ShiftColor(0xCA9E61, 0.3f));
    }
}

// Look 9 fades the upper half from white into the back colour and keeps the lower half solid. When
// pressed, both halves are darkened. A disabled button is drawn as normal.
void korbutton::PaintStyle9(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    const int32_t base = Base();
    const auto S = [base](float factor) { return ShiftColor(base, factor); };
    // The row where the halves split, e.g. 12 on a 24-pixel button.
    const int32_t middle = CLng(h / 2.0);
    if (!enabled_) {
        state = kNormal;
    }

    switch (state) {
    case kNormal:
    case kHot:
        if (state == kNormal) {
            SetRegion();
            buttonRect_ = {0, 0, w, h};
        }
        DrawGradient(0, 0, w, middle, 0xFFFFFF, base);
        DrawGradient(0, middle, w, h, base, base);
        DrawFrame(1, 1, w - 2, h, 0xFFFFFF);
        DrawFrame(0, 0, w, h, S(-0.2f));
        DrawLine(2, h - 1, w - 2, h - 1, S(-0.25f));
        break;
    case kDown:
        DrawGradient(0, 0, w, middle, 0xFFFFFF, S(-0.1f));
        DrawGradient(0, middle, w, h, S(-0.1f), S(-0.05f));
        DrawFrame(1, 1, w - 2, h, 0xFFFFFF);
        DrawFrame(0, 0, w, h, S(-0.23f));
        DrawCornerPixels(S(-0.1f));
        DrawLine(2, h - 1, w - 2, h - 1, S(-0.4f));
        break;
    default: break;
    }
    // These corner pixels are drawn after the switch, so they cover the darker ones the pressed
    // branch drew.
    DrawCornerPixels(S(0.05f));
    if (showFocusRect_ && (focusFlag_ || defaultFlag_)) {
        // The rectangle of the previous caption pass: this redraw's caption is laid out after the painter.
        DrawFocusRectangle(captionFocusRect_.left, captionFocusRect_.top, captionFocusRect_.right,
                           captionFocusRect_.bottom);
    }
}

// Look 10 draws nothing when disabled, leaving the cleared surface under the caption.
void korbutton::PaintStyle10(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    if (!enabled_) {
        return;
    }
    const int32_t base = Base();
    const auto S = [base](float factor) { return ShiftColor(base, factor); };
    // Arguments follow drawing order: the fill, the five-row gloss's top and bottom colours, the
    // two left line colours, the lower gradient's top and bottom colours, and the frame.
    const auto face = [&](int32_t fill, int32_t gloss1, int32_t gloss2, int32_t line1, int32_t line2, int32_t lower1,
                          int32_t lower2, int32_t frame) {
        FillRectangle(fill, 0, 0, w, h);
        DrawGradient(0, 0, w, 5, gloss1, gloss2);
        DrawLine(1, 6, 1, h - 1, line1);
        DrawLine(2, 6, 2, h - 1, line2);
        DrawGradient(0, 6, w, h - 1, lower1, lower2);
        DrawFrame(0, 0, w, h, frame);
    };
    switch (state) {
    case kNormal:
        SetRegion();
        face(base, ShiftColor(BlendColors(base, 0xFFFFFF), 0.1f), base, S(-0.03f), S(-0.01f), S(-0.05f),
             BlendColors(0xFFFFFF, S(0.1f)), S(-0.33f));
        break;
    case kHot:
        face(S(0.05f), ShiftColor(BlendColors(S(0.05f), 0xFFFFFF), 0.15f), S(0.05f), S(-0.35f), S(-0.15f), base,
             BlendColors(0xFFFFFF, S(0.15f)), S(-0.28f));
        break;
    case kDown:
        face(S(-0.03f), ShiftColor(BlendColors(base, 0xFFFFFF), 0.1f), base, S(-0.06f), S(-0.04f), S(-0.08f),
             BlendColors(0xFFFFFF, S(0.07f)), S(-0.36f));
        break;
    default: break;
    }
    DrawCornerPixels(S(-0.1f));
}

} // namespace controls
