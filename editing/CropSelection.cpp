/*
 * Turns the view's mouse events into the crop selection and has the host draw it. MouseDown uses
 * the press point and the edge flags HoverEdges last set to choose between moving the selection,
 * resizing it, or starting a rubber band. MouseMove steers that drag, and MouseUp fixes the
 * rectangle, stores it at 100 percent and asks for the preview. Outlines are erased by drawing the
 * same box again, so each erase must repeat the box drawn before.
 */
#include "editing/CropSelection.h"

#include <cstdlib>

namespace {

// Rounds half to even, so 2.5 gives 2 and 3.5 gives 4.
int32_t Point(float value) { return RoundHalfEven(value); }

// Inverts both flags of an edge pair: the grabbed edge becomes the other one.
void SwapEdges(bool& first, bool& second) {
    first = !first;
    second = !second;
}

} // namespace

void CropSelection::DrawBox(int32_t left, int32_t top, int32_t width, int32_t height, OutlineStyle style) {
    host_.DrawOutline({left, top, left + width, top + height, style});
}

void CropSelection::DrawSelOutline(OutlineStyle style) { DrawBox(sel_.Left, sel_.Top, sel_.Width, sel_.Height, style); }

void CropSelection::ShowPointer(int32_t pointer) {
    pointer_ = pointer;
    host_.SetPointer(pointer);
}

void CropSelection::StopBlinking() {
    host_.RunBlinkTimer(false);
    blinkOn_ = false;
}

void CropSelection::MouseDown(float X, float Y) {
    startX_ = lastX_ = Point(X);
    startY_ = lastY_ = Point(Y);
    bandDrawn_ = false;
    // The blinking solid outline lies over the dotted one, so drawing it again takes it off and
    // leaves the dotted outline for the drag.
    if (blinkOn_) DrawSelOutline(OutlineStyle::Solid);
    StopBlinking();
    if (!hasSelection_) return;
    const int32_t L = sel_.Left, T = sel_.Top, W = sel_.Width, H = sel_.Height;
    // Moving needs a press more than one pixel inside every edge; grabX_ and grabY_ keep the
    // press's offset from the top-left corner so the box follows without jumping.
    if (L + 1 < X && X < L + W - 1 && T + 1 < Y && Y < T + H - 1) {
        grabX_ = Point(X - float(L));
        grabY_ = Point(Y - float(T));
        moving_ = true;
    } else if (onLeft_ || onRight_ || onTop_ || onBottom_) {
        resizing_ = true;
    } else {
        // A press off the box and its edges drops it: the dotted outline is drawn again to erase
        // it and sel_ is zeroed, so the drag draws a new band.
        hasSelection_ = false;
        DrawSelOutline(OutlineStyle::Dotted);
        sel_ = {};
    }
}

void CropSelection::MouseMove(int16_t Button, float X, float Y) {
    if (!(X >= 0)) X = 0;
    if (X > float(viewport_.ViewWidth())) X = float(viewport_.ViewWidth());
    if (!(Y >= 0)) Y = 0;
    if (Y > float(viewport_.ViewHeight())) Y = float(viewport_.ViewHeight());
    // Only the left button alone drags; no button, or a mask such as 3 for left and right, just
    // updates the edge flags and pointer.
    if (Button != kLeftButton) {
        HoverEdges(X, Y);
        return;
    }
    curX_ = Point(X);
    curY_ = Point(Y);
    if (hasSelection_) {
        if (moving_) MoveSelection(X, Y);
        if (resizing_) ResizeSelection();
    } else {
        DrawRubberBand();
    }
    lastX_ = Point(X);
    lastY_ = Point(Y);
    const float inAreaX = float(viewport_.ViewLeft()) + X;
    const float inAreaY = float(viewport_.ViewTop()) + Y;
    scroll_.left = inAreaX < 2;
    scroll_.right = inAreaX > float(viewport_.AreaInnerWidth() - 2);
    scroll_.up = inAreaY < 2;
    scroll_.down = inAreaY > float(viewport_.AreaInnerHeight() - 2);
    host_.RunScrollTimer(scroll_.any());
}

void CropSelection::HoverEdges(float X, float Y) {
    // Each edge counts within 2 pixels either side; with Left 10, Top 20, Width 50 and Height 30,
    // a pointer at 11,21 is on the left and top edges and gets the NWSE pointer.
    const int32_t L = sel_.Left, T = sel_.Top, W = sel_.Width, H = sel_.Height;
    const bool acrossHeight = T - 2 < Y && Y < T + H + 2;
    const bool acrossWidth = L - 2 < X && X < L + W + 2;
    onLeft_ = L - 2 < X && X < L + 2 && acrossHeight;
    onRight_ = L + W - 2 < X && X < L + W + 2 && acrossHeight;
    onTop_ = acrossWidth && T - 2 < Y && Y < T + 2;
    onBottom_ = acrossWidth && T + H - 2 < Y && Y < T + H + 2;
    const bool sideways = onLeft_ || onRight_;
    const bool upright = onTop_ || onBottom_;
    if (sideways && !upright) ShowPointer(kPointerSizeWE);
    else if (upright && !sideways) ShowPointer(kPointerSizeNS);
    else if ((onLeft_ && onTop_) || (onRight_ && onBottom_)) ShowPointer(kPointerSizeNWSE);
    else if ((onLeft_ && onBottom_) || (onRight_ && onTop_)) ShowPointer(kPointerSizeNESW);
    else ShowPointer(kPointerCrosshair);
}

void CropSelection::DrawRubberBand() {
    // The first step after a press has no band to erase: inverting the press
    // point then would leave it inverted once the band is gone.
    if (bandDrawn_) host_.DrawOutline({startX_, startY_, lastX_, lastY_, OutlineStyle::Dotted});
    bandDrawn_ = true;
    host_.DrawOutline({startX_, startY_, curX_, curY_, OutlineStyle::Dotted});
}

void CropSelection::MoveSelection(float& X, float& Y) {
    int32_t left = Point(X - float(grabX_));
    int32_t top = Point(Y - float(grabY_));
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (left + sel_.Width > viewport_.ViewWidth()) left = viewport_.ViewWidth() - sel_.Width;
    if (top + sel_.Height > viewport_.ViewHeight()) top = viewport_.ViewHeight() - sel_.Height;
    // X and Y become the pointer position the held box implies, so lastX_ and lastY_ record where
    // the box was really drawn for the next erase.
    X = float(left + grabX_);
    Y = float(top + grabY_);
    DrawBox(lastX_ - grabX_, lastY_ - grabY_, sel_.Width, sel_.Height);
    DrawBox(left, top, sel_.Width, sel_.Height);
}

void CropSelection::ResizeSelection() {
    const SelectionRect old = sel_;
    if (onLeft_) {
        // The right edge stays fixed: Left 10, Width 50 dragged to 70 gives Left 70, Width -10,
        // which the flip below turns into Left 60, Width 10.
        sel_.Left = curX_;
        sel_.Width = old.Left + old.Width - curX_;
    } else if (onRight_) {
        sel_.Width = curX_ - sel_.Left;
    }
    if (onTop_) {
        sel_.Top = curY_;
        sel_.Height = old.Top + old.Height - curY_;
    } else if (onBottom_) {
        sel_.Height = curY_ - sel_.Top;
    }
    // An edge dragged past the opposite one becomes that edge, and a
    // diagonal pointer turns to the other diagonal.
    auto flipPointer = [this] {
        if (pointer_ == kPointerSizeNESW) ShowPointer(kPointerSizeNWSE);
        else if (pointer_ == kPointerSizeNWSE) ShowPointer(kPointerSizeNESW);
    };
    if (sel_.Height < 0) {
        sel_.Top += sel_.Height;
        sel_.Height = -sel_.Height;
        SwapEdges(onTop_, onBottom_);
        flipPointer();
    }
    if (sel_.Width < 0) {
        sel_.Left += sel_.Width;
        sel_.Width = -sel_.Width;
        SwapEdges(onLeft_, onRight_);
        flipPointer();
    }
    DrawBox(old.Left, old.Top, old.Width, old.Height);
    DrawSelOutline(OutlineStyle::Dotted);
}

void CropSelection::MouseUp(float X, float Y) {
    if (X == float(startX_) && Y == float(startY_)) {
        if (!hasSelection_) host_.EnableCrop(false);
        moving_ = false;
        resizing_ = false;
        return;
    }
    // The band made positive from the last moved point: a press at 40 dragged to 10 gives Left 10,
    // Width 30.
    if (!hasSelection_) {
        sel_.Left = curX_ > startX_ ? startX_ : curX_;
        sel_.Top = curY_ > startY_ ? startY_ : curY_;
        sel_.Width = std::abs(startX_ - curX_);
        sel_.Height = std::abs(startY_ - curY_);
        hasSelection_ = true;
    } else if (moving_) {
        sel_.Left = lastX_ - grabX_;
        sel_.Top = lastY_ - grabY_;
    }
    moving_ = false;
    resizing_ = false;
    host_.EnableClear(true);
    host_.EnableCrop(true);
    host_.RunBlinkTimer(true);
    scroll_ = {};
    host_.RunScrollTimer(false);
    const int32_t zoom = viewport_.Zoom();
    // At zoom 200 a Left of 41 gives 20.5, stored as 20.
    selOrig_ = {UnzoomedLength(sel_.Left, zoom), UnzoomedLength(sel_.Top, zoom), UnzoomedLength(sel_.Width, zoom),
                UnzoomedLength(sel_.Height, zoom)};
    host_.Preview();
}

void CropSelection::BlinkTick() {
    blinkOn_ = !blinkOn_;
    DrawSelOutline(OutlineStyle::Solid);
}

void CropSelection::ZoomChanged() {
    // Clearing takes the solid outline too, hence blinkOn_ false; the selection comes from
    // selOrig_, so Left 20 at 150 percent becomes 30.
    host_.ClearView();
    if (hasSelection_) {
        const int32_t zoom = viewport_.Zoom();
        sel_ = {ZoomedLength(selOrig_.Left, zoom), ZoomedLength(selOrig_.Top, zoom), ZoomedLength(selOrig_.Width, zoom),
                ZoomedLength(selOrig_.Height, zoom)};
        DrawSelOutline(OutlineStyle::Dotted);
    }
    blinkOn_ = false;
}

void CropSelection::EndSelection() {
    host_.ClearView();
    hasSelection_ = false;
    moving_ = false;
    StopBlinking();
}

void CropSelection::ClearSelection() {
    EndSelection();
    host_.EnableCrop(false);
}
