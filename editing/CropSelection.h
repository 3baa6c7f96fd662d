// The crop window's selection without widgets: the rubber band drawn with
// the left button, moving the selection from inside it, resizing it by its
// edges and corners (a dragged edge may cross the opposite one and becomes
// it), the pointer shown over its edges, the auto-scroll request near the
// borders of the viewing area, and the blinking of its outline. The window
// hands it the view's mouse events in view pixels and does what it asks
// through `CropSelectionHost`.
#pragma once

#include "editing/CropCanvas.h"
#include "editing/CropViewport.h"

#include <cstdint>

struct SelectionRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const SelectionRect&) const = default;
};

// The mouse pointers of the view, by the platform's numbers.
enum MousePointerCode : int32_t {
    kPointerCrosshair = 2,
    kPointerSizeNESW = 6,
    kPointerSizeNS = 7,
    kPointerSizeNWSE = 8,
    kPointerSizeWE = 9,
};

// The platform's mask of mouse buttons: the left alone is 1.
inline constexpr int16_t kLeftButton = 1;

class CropSelectionHost {
public:
    virtual ~CropSelectionHost() = default;
    virtual void DrawOutline(const Outline& outline) = 0;
    // Takes every outline off the view.
    virtual void ClearView() = 0;
    virtual void SetPointer(int32_t pointer) = 0;
    virtual void EnableCrop(bool enabled) = 0;
    virtual void EnableClear(bool enabled) = 0;
    virtual void RunBlinkTimer(bool run) = 0;
    virtual void RunScrollTimer(bool run) = 0;
    // Shows the selection's preview (`SelOrig` of the picture).
    virtual void Preview() = 0;
};

class CropSelection {
public:
    CropSelection(const CropViewport& viewport, CropSelectionHost& host) : viewport_(viewport), host_(host) {}

    // The view's mouse events; X and Y in view pixels.
    void MouseDown(float X, float Y);
    void MouseMove(int16_t Button, float X, float Y);
    void MouseUp(float X, float Y);

    // A tick of the blink timer: the solid outline drawn over the dotted one, or taken away.
    void BlinkTick();
    // After a zoom change: the selection at the new zoom, outlined anew (the
    // old outlines went with the old view).
    void ZoomChanged();
    // Clear Selection: the selection ends, keeping its rectangles; Crop is disabled.
    void ClearSelection();
    // Crop and Reset end the selection the same way, without touching the buttons.
    void EndSelection();

    const SelectionRect& Sel() const { return sel_; }
    const SelectionRect& SelOrig() const { return selOrig_; }
    bool HasSelection() const { return hasSelection_; }
    bool Moving() const { return moving_; }
    bool Resizing() const { return resizing_; }
    bool BlinkOn() const { return blinkOn_; }
    const ScrollRequest& Scroll() const { return scroll_; }
    int32_t Pointer() const { return pointer_; }

private:
    void DrawRubberBand();
    void MoveSelection(float& X, float& Y);
    void ResizeSelection();
    void HoverEdges(float X, float Y);
    void ShowPointer(int32_t pointer);
    void DrawSelOutline(OutlineStyle style);
    void DrawBox(int32_t left, int32_t top, int32_t width, int32_t height, OutlineStyle style = OutlineStyle::Dotted);
    void StopBlinking();

    const CropViewport& viewport_;
    CropSelectionHost& host_;
    SelectionRect sel_;
    SelectionRect selOrig_;
    bool hasSelection_ = false;
    bool moving_ = false;
    bool resizing_ = false;
    bool blinkOn_ = false;
    bool bandDrawn_ = false;
    int32_t startX_ = 0, startY_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;
    int32_t curX_ = 0, curY_ = 0;
    int32_t grabX_ = 0, grabY_ = 0;
    bool onLeft_ = false, onRight_ = false, onTop_ = false, onBottom_ = false;
    ScrollRequest scroll_;
    int32_t pointer_ = kPointerCrosshair;
};
