// The crop window's zoom and viewing area without widgets: the working
// picture's size at 100 percent, the zoom (20 to 500 percent), where the
// zoomed view sits in the viewing area, and the two scroll bars that move
// it. The fit, zoom-button, slider and auto-scroll steps work on it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// Rounds to the nearest whole number, halves to even.
int32_t RoundHalfEven(double value);

// A length at 100 percent shown at `zoom` percent.
int32_t ZoomedLength(int32_t length, int32_t zoom);
// A length in view pixels at `zoom` percent taken back to 100 percent.
int32_t UnzoomedLength(int32_t length, int32_t zoom);

struct ScrollBarState {
    int32_t max = 0;
    int32_t value = 0;
    bool enabled = true;
    bool visible = false;
};

// Which borders a drag near the edge of the viewing area asks to scroll towards.
struct ScrollRequest {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool any() const { return up || down || left || right; }
};

class CropViewport {
public:
    static constexpr int32_t kMinZoom = 20;
    static constexpr int32_t kMaxZoom = 500;
    static constexpr int32_t kButtonZoomStep = 5;
    static constexpr int32_t kButtonZoomLow = 25;
    static constexpr int32_t kButtonZoomHigh = 300;
    static constexpr int32_t kScrollStep = 3;

    // The viewing area's size inside its border and with it, in pixels.
    CropViewport(int32_t areaInnerWidth, int32_t areaInnerHeight, int32_t areaOuterWidth, int32_t areaOuterHeight);

    // Runs after every accepted change of the zoom, once the view is laid out.
    std::function<void()> zoomChanged;

    // A new working picture at 100 percent: the view takes its size at the
    // current zoom and is laid out.
    void SetBase(int32_t width, int32_t height);
    int32_t BaseWidth() const { return baseWidth_; }
    int32_t BaseHeight() const { return baseHeight_; }

    int32_t Zoom() const { return zoom_; }
    // False when `zoom` lies outside 20 to 500 (the zoom keeps its value);
    // the zoom change runs only when the value differs.
    bool SetZoom(int32_t zoom);

    int32_t ViewWidth() const { return viewWidth_; }
    int32_t ViewHeight() const { return viewHeight_; }
    int32_t ViewLeft() const { return viewLeft_; }
    int32_t ViewTop() const { return viewTop_; }
    int32_t AreaInnerWidth() const { return areaInnerWidth_; }
    int32_t AreaInnerHeight() const { return areaInnerHeight_; }

    const ScrollBarState& HScroll1() const { return hScroll_; }
    const ScrollBarState& VScroll1() const { return vScroll_; }
    // A scroll bar's value (held within its range) moves the view to minus it.
    void SetHValue(int32_t value);
    void SetVValue(int32_t value);
    void ShowScrollBars(bool visible);

    // A view smaller than the viewing area is centred in it without its
    // scroll bar; a larger one gets the bar over the difference.
    void LayoutImage();

    // The zoom at which the view fits the viewing area, at least 20; nothing
    // when it fits already. True when the fit timer is to run.
    bool InitialFit();
    // One tick of the fit timer: the zoom lowered by one for each enabled
    // scroll bar, both bars hidden. True while a bar is still enabled and
    // the zoom could be lowered.
    bool FitTick();
    // One tick of the auto-scroll timer.
    void ScrollTick(const ScrollRequest& request);

    // The zoom buttons and the slider. The buttons answer whether the slider
    // is to show the zoom.
    bool ZoomOut();
    bool ZoomIn();
    void SliderZoom(int32_t value);

private:
    void ZoomChange();

    int32_t areaInnerWidth_;
    int32_t areaInnerHeight_;
    int32_t areaOuterWidth_;
    int32_t areaOuterHeight_;
    int32_t baseWidth_ = 0;
    int32_t baseHeight_ = 0;
    int32_t zoom_ = 100;
    int32_t viewWidth_ = 0;
    int32_t viewHeight_ = 0;
    int32_t viewLeft_ = 0;
    int32_t viewTop_ = 0;
    ScrollBarState hScroll_;
    ScrollBarState vScroll_;
};
