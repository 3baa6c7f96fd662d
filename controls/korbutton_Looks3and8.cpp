// The two looks the programs' windows use: 3, the rounded, softly shaded
// dialog button, and 8, the two-band button whose touched faces turn warm orange.
#include "controls/korbutton.h"

#include "controls/ColorMath.h"

namespace controls {

// Look 3 has an upper gradient from a slightly lighter base, a darker gradient from the middle row
// down, an outer frame and a white inner frame. Hot and pressed use fixed colours instead.
// Disabled draws two frames over a flat face and returns.
void korbutton::PaintStyle3(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    const int32_t base = Base();
    const int32_t light = ShiftColor(base, 0.05f);

    if (!enabled_) {
        SetRegion();
        FillRectangle(base, 0, 0, w, h);
        DrawFrame(0, 0, w, h, ShiftColor(base, -0.25f));
        DrawFrame(1, 1, w - 2, h - 2, ShiftColor(base, 0.25f));
        DrawCornerPixels(ShiftColor(base, -0.1f));
        return;
    }

    // The lower gradient starts at the middle row, e.g. 12 on a 24-pixel button.
    const int32_t lowerTop = CLng(h / 2.0);
    switch (state) {
    case kNormal:
        SetRegion();
        DrawGradient(1, 1, w - 1, h, light, base);
        DrawGradient(1, lowerTop, w - 2, h - 2, ShiftColor(base, -0.02f), ShiftColor(base, -0.15f));
        DrawFrame(0, 0, w, h, 0x707070);
        DrawFrame(1, 1, w - 2, h - 2, 0xFFFFFF);
        break;
    case kHot:
        DrawGradient(1, 1, w - 2, h, ShiftColor(0xFFF7E3, 0.02f), 0xFEE6B9);
        DrawGradient(1, lowerTop, w - 2, h - 2, 0xFEE6B9, 0xFEE6B9);
        DrawFrame(0, 0, w, h, 0xA77532);
        DrawFrame(1, 1, w - 2, h - 2, 0xFFFFFF);
        break;
    case kDown:
        DrawGradient(1, 1, w - 1, h, 0xF9EDD5, 0xE6C483);
        DrawGradient(1, lowerTop, w - 2, h - 2, 0xE6C483, ShiftColor(0xE6C483, -0.03f));
        DrawFrame(0, 0, w, h, 0x8B622C);
        DrawFrame(1, 1, w - 2, h, ShiftColor(0xBAB09E, 0.02f)); // its bottom side lies below the surface
        break;
    default: break;
    }

    // Focus or default swaps the normal frames for highlight colours. The dotted rectangle below
    // needs real focus and UserMode, not just the default flag.
    if (state == kNormal && (focusFlag_ || defaultFlag_)) {
        DrawFrame(0, 0, w, h, 0xA77532);
        DrawFrame(1, 1, w - 2, h - 2, 0xF0CD3D);
    }
    if (showFocusRect_ && focusFlag_ && UserMode()) {
        DrawFocusRectangle(2, 2, w - 2, h - 2);
    }
    // Corner pixels are drawn last in every enabled state.
    DrawCornerPixels(ShiftColor(0x707070, 0.3f));
}

// Look 8 is two gradient bands split at h/2.7, inside a frame derived from the base colour.
void korbutton::PaintStyle8(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    const int32_t base = Base();

    // Example: h 27 gives k 10, an upper band of rows 0 to 9 and a lower band starting at row 10.
    const double k = h / 2.7;
    const auto bands = [&](int32_t top1, int32_t top2, int32_t bottom1, int32_t bottom2) {
        DrawGradient(0, 0, w, CLng(k), top1, top2);
        DrawGradient(0, CLng(k), w, CLng(h - k), bottom1, bottom2);
        DrawFrame(0, 0, w, h, ShiftColor(base, -0.34f));
    };
    const auto downFace = [&] { bands(0x58C1FF, 0x51AFFF, 0x468FFF, 0x5FD3FF); };

    // Latched returns before the state switch. With the pointer over it, the pressed face is drawn
    // over the latched bands.
    if (Latched()) {
        bands(0xA9D9FF, 0x6FC0FF, 0x3FABFF, 0x75E1FF);
        if (pointerInside_) {
            downFace();
        }
        return;
    }
    switch (state) {
    case kNormal:
        FillRectangle(base, buttonRect_.left, buttonRect_.top, buttonRect_.right, buttonRect_.bottom);
        bands(BlendColors(ShiftColor(base, 0.09f), 0xFFFFFF), BlendColors(ShiftColor(base, 0.07f), base), base,
              ShiftColor(base, 0.03f));
        break;
    case kHot: bands(0xE1FFFF, 0xACEAFF, 0x67D7FF, 0x99E4FF); break;
    case kDown: downFace(); break;
    default: break;
    }
}

} // namespace controls
