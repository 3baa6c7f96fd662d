#include "editing/CropViewport.h"

#include <algorithm>
#include <cmath>

int32_t RoundHalfEven(double value) { return int32_t(std::nearbyint(value)); }

int32_t ZoomedLength(int32_t length, int32_t zoom) { return RoundHalfEven(double(int64_t(zoom) * length) / 100.0); }

int32_t UnzoomedLength(int32_t length, int32_t zoom) { return RoundHalfEven(double(length) / (double(zoom) / 100.0)); }

CropViewport::CropViewport(int32_t areaInnerWidth, int32_t areaInnerHeight, int32_t areaOuterWidth,
                           int32_t areaOuterHeight)
    : areaInnerWidth_(areaInnerWidth), areaInnerHeight_(areaInnerHeight), areaOuterWidth_(areaOuterWidth),
      areaOuterHeight_(areaOuterHeight) {}

void CropViewport::SetBase(int32_t width, int32_t height) {
    baseWidth_ = std::max(width, 0);
    baseHeight_ = std::max(height, 0);
    viewWidth_ = ZoomedLength(baseWidth_, zoom_);
    viewHeight_ = ZoomedLength(baseHeight_, zoom_);
    LayoutImage();
}

bool CropViewport::SetZoom(int32_t zoom) {
    if (zoom < kMinZoom || zoom > kMaxZoom) return false;
    if (zoom == zoom_) return true;
    zoom_ = zoom;
    ZoomChange();
    return true;
}

void CropViewport::ZoomChange() {
    viewWidth_ = ZoomedLength(baseWidth_, zoom_);
    viewHeight_ = ZoomedLength(baseHeight_, zoom_);
    LayoutImage();
    if (zoomChanged) zoomChanged();
}

namespace {

// One dimension of LayoutImage: the view's place when it is centred, else
// the scroll bar set over the part that does not fit.
void LayoutDimension(int32_t view, int32_t areaInner, int32_t areaOuter, int32_t& place, ScrollBarState& bar) {
    if (view < areaInner) {
        place = RoundHalfEven(float(areaOuter - view) / 2.0f);
        bar.enabled = false;
        bar.visible = false;
        return;
    }
    // A view as wide as the inside of the area would give a range below
    // zero; the bar then has nothing to scroll.
    bar.max = std::max(view - areaOuter, 0);
    bar.value = std::min(bar.value, bar.max);
    bar.enabled = true;
    bar.visible = true;
}

} // namespace

void CropViewport::LayoutImage() {
    const int32_t hValue = hScroll_.value;
    const int32_t vValue = vScroll_.value;
    LayoutDimension(viewWidth_, areaInnerWidth_, areaOuterWidth_, viewLeft_, hScroll_);
    LayoutDimension(viewHeight_, areaInnerHeight_, areaOuterHeight_, viewTop_, vScroll_);
    // A range that shrank below the value moves the value, and the view with it.
    if (hScroll_.value != hValue) viewLeft_ = -hScroll_.value;
    if (vScroll_.value != vValue) viewTop_ = -vScroll_.value;
}

void CropViewport::SetHValue(int32_t value) {
    hScroll_.value = std::clamp(value, 0, hScroll_.max);
    viewLeft_ = -hScroll_.value;
}

void CropViewport::SetVValue(int32_t value) {
    vScroll_.value = std::clamp(value, 0, vScroll_.max);
    viewTop_ = -vScroll_.value;
}

void CropViewport::ShowScrollBars(bool visible) {
    hScroll_.visible = visible;
    vScroll_.visible = visible;
}

bool CropViewport::InitialFit() {
    std::optional<int32_t> fit;
    auto consider = [&fit](int32_t view, int32_t area) {
        if (view <= area || view <= 0) return;
        const int32_t zoom = RoundHalfEven(100.0 / (double(view) / double(area)));
        fit = fit ? std::min(*fit, zoom) : zoom;
    };
    consider(viewWidth_, areaOuterWidth_);
    consider(viewHeight_, areaOuterHeight_);
    if (!fit) return false;
    SetZoom(std::max(*fit, kMinZoom));
    return true;
}

bool CropViewport::FitTick() {
    bool refused = false;
    if (vScroll_.enabled) refused |= !SetZoom(zoom_ - 1);
    if (hScroll_.enabled) refused |= !SetZoom(zoom_ - 1);
    // At the smallest zoom the picture cannot fit: the fit ends there, with
    // the scroll bars it needs. Ticking on would hide them for good and take
    // back every zoom-in the user makes.
    if (refused) return false;
    ShowScrollBars(false);
    return hScroll_.enabled || vScroll_.enabled;
}

void CropViewport::ScrollTick(const ScrollRequest& request) {
    if (vScroll_.value > 2 && request.up) SetVValue(vScroll_.value - kScrollStep);
    if (vScroll_.value < vScroll_.max - 2 && request.down) SetVValue(vScroll_.value + kScrollStep);
    if (hScroll_.value > 2 && request.left) SetHValue(hScroll_.value - kScrollStep);
    if (hScroll_.value < hScroll_.max - 2 && request.right) SetHValue(hScroll_.value + kScrollStep);
}

bool CropViewport::ZoomOut() {
    if (zoom_ <= kButtonZoomLow) return false;
    SetZoom(zoom_ - kButtonZoomStep);
    return true;
}

bool CropViewport::ZoomIn() {
    ShowScrollBars(true);
    if (zoom_ >= kButtonZoomHigh) return false;
    SetZoom(zoom_ + kButtonZoomStep);
    return true;
}

void CropViewport::SliderZoom(int32_t value) {
    if (value > kButtonZoomLow && value < kButtonZoomHigh) SetZoom(value);
}
