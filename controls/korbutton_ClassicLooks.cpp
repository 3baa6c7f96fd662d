// The classic and flat looks: 0 and 11 (the raised 3-D button and its flat
// variant), 1 (flat with a thin raised edge), 4 (a gradient face that turns
// blue when touched) and 5 (a face over a three-step shadow).
#include "controls/korbutton.h"

#include "controls/ColorMath.h"
#include "platform/gdi/gdi_draw.h"

namespace controls {

namespace {
// Colour codes passed through TranslateColor before use. DrawCaptionAndPicture uses the same value
// as kGreyText for a disabled caption's text.
constexpr int32_t kAppWorkspace = int32_t(0x8000000C);
constexpr int32_t kGreyText = int32_t(0x80000011);
} // namespace

// Looks 0 and 11 differ in two places. In the normal state 11 drops the raised edge, and when
// pressed it sinks the edge instead of drawing two frames. A latched button returns after its
// sunken face, so it never gets the focus outline below.
void korbutton::PaintStyle0(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    buttonRect_ = {0, 0, w, h};
    const int32_t base = Base();
    const bool flat = LookOf(buttonStyle_) == 11;

    if (Latched()) {
        FillRectangle(ShiftColor(base, 0.02f), 0, 0, w, h);
        DrawEdgeOn(0, 0, w, h, platform::EDGE_SUNKEN);
        if (showFocusRect_ && focusFlag_) {
            // DrawFrame takes a width and height, so this frame runs from 4 to w-4 on each axis.
            DrawFrame(4, 4, w - 7, h - 7, TranslateColor(kAppWorkspace));
        }
        return;
    }
    switch (state) {
    case kNormal:
        // Only the normal state resets the window mask; hot and down keep the mask set last.
        SetRegion();
        FillRectangle(base, 0, 0, w, h);
        if (!flat) {
            DrawEdgeOn(0, 0, w, h, platform::EDGE_RAISED);
        }
        break;
    case kHot:
        FillRectangle(base, 0, 0, w, h);
        DrawEdgeOn(0, 0, w, h, platform::EDGE_RAISED);
        break;
    case kDown:
        FillRectangle(base, 0, 0, w, h);
        if (flat) {
            DrawEdgeOn(0, 0, w, h, platform::EDGE_SUNKEN);
        } else {
            // For the pressed classic button, two one-pixel frames replace the 3-D edge: the inner
            // one at 1 to w-2 and the outer one on the border.
            DrawFrame(1, 1, w - 2, h - 2, 0x99A8AC);
            DrawFrame(0, 0, w, h, 0x000000);
        }
        break;
    default: break;
    }
    // A focused or default button gets an outer outline. The raised edge shrinks by a pixel so the
    // outermost frame at w by h shows around it. Down skips this because its own frames already
    // end in that outer frame.
    if (focusFlag_ || defaultFlag_) {
        if (showFocusRect_ && UserMode()) {
            // DrawFocusRectangle takes left, top, right and bottom, unlike DrawFrame's width and
            // height.
            DrawFocusRectangle(4, 4, w - 4, h - 4);
        }
        if (!flat && state != kDown) {
            DrawEdgeOn(0, 0, w - 1, h - 1, platform::EDGE_RAISED);
            DrawFrame(0, 0, w - 1, h - 1, TranslateColor(kAppWorkspace));
            DrawFrame(0, 0, w, h, 0x000000);
        }
    }
}

// Look 1 is a thin raised inner border on the base fill. A disabled button gets the border alone
// over the cleared surface.
void korbutton::PaintStyle1(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    buttonRect_ = {0, 0, w, h};
    const int32_t base = Base();

    if (!enabled_) {
        DrawEdgeOn(0, 0, w, h, platform::BDR_RAISEDINNER);
        return;
    }
    switch (state) {
    case kNormal:
        SetRegion();
        FillRectangle(base, 0, 0, w, h);
        DrawEdgeOn(0, 0, w, h, platform::BDR_RAISEDINNER);
        break;
    case kHot:
        FillRectangle(base, 0, 0, w, h);
        DrawEdgeOn(0, 0, w, h, platform::BDR_RAISEDINNER);
        break;
    case kDown:
        FillRectangle(base, 0, 0, w, h);
        // The second frame covers this one's top and left sides, so white is left only on the
        // right and bottom.
        DrawFrame(0, 0, w, h, 0xFFFFFF);
        DrawFrame(0, 0, w + 1, h + 1, TranslateColor(kGreyText)); // right and bottom sides fall outside
        break;
    default: break;
    }
    if (showFocusRect_ && (defaultFlag_ || focusFlag_)) {
        DrawFocusRectangle(3, 3, w - 3, h - 3);
    }
}

// The plain face is a vertical gradient from a lightened base mixed with white down to the base.
// It is shared by the disabled and normal states. Latched, hot and down use fixed fills and frames
// instead.
void korbutton::PaintStyle4(int32_t state) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    const int32_t base = Base();
    buttonRect_ = {0, 0, w, h};
    const auto plainFace = [&] { DrawGradient(0, 0, w, h, BlendColors(ShiftColor(base, 0.26f), 0xFFFFFF), base); };

    if (!enabled_) {
        plainFace();
        return;
    }
    if (Latched()) {
        // Latched returns before the state switch, so its slightly shifted pressed colours win
        // over hot and down.
        FillRectangle(ShiftColor(0xE2B598, 0.1f), 0, 0, w, h);
        DrawFrame(0, 0, w, h, ShiftColor(0x6F4B4B, 0.05f));
        return;
    }
    switch (state) {
    case kNormal: plainFace(); break;
    case kHot:
        FillRectangle(0xEED2C1, 0, 0, w, h);
        DrawFrame(0, 0, w, h, 0xC56A31);
        break;
    case kDown:
        FillRectangle(0xE2B598, 0, 0, w, h);
        DrawFrame(0, 0, w, h, 0x6F4B4B);
        break;
    default: break;
    }
}

// Look 5 draws the face in the top-left w-5 by h-5. Below and right of it, three frames step
// outward as a shadow. When pressed, the face moves 3 pixels right and down onto the shadow's
// place and the shadow is dropped. DrawCaptionAndPicture shifts the picture and caption to match.
void korbutton::PaintStyle5(int32_t state) {
    // Uses the size the redraw cached.
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    const int32_t base = Base();

    switch (state) {
    case kNormal: SetRegion(); [[fallthrough]];
    case kHot:
        // The next Redraw clears the surface with this colour, so the corners the face leaves
        // uncovered take the host's colour. This pass's surface has already been cleared.
        surfaceBackColor_ = host_->BackColor();
        DrawFrame(6, 6, w - 9, h - 9, 0x808080);
        DrawFrame(5, 5, w - 7, h - 7, 0xA0A0A0);
        DrawFrame(4, 4, w - 5, h - 5, 0xC0C0C0);
        FillRectangle(base, 0, 0, w - 5, h - 5);
        DrawFrame(0, 0, w - 4, h - 4, ShiftColor(base, 0.3f));
        break;
    case kDown:
        surfaceBackColor_ = host_->BackColor();
        FillRectangle(base, 3, 3, w, h);
        DrawFrame(3, 3, w - 3, h - 3, ShiftColor(base, 0.3f));
        break;
    default: break;
    }
    if (showFocusRect_ && (focusFlag_ || defaultFlag_)) {
        // The focus rectangle follows the face: offset by 3 when pressed, inset from the shadow
        // side otherwise.
        if (state == kDown) {
            DrawFocusRectangle(6, 6, w - 3, h - 3);
        } else {
            DrawFocusRectangle(3, 3, w - 6, h - 6);
        }
    }
}

} // namespace controls
