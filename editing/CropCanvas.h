// What the crop window's view shows, drawn only where it is seen: the part
// of the zoomed picture that lies in a rectangle of the view, taken from the
// picture at 100 percent, and the selection outlines laid over it.
//
// An outline inverts the pixels of its box's border, every pixel once, as
// the invert pen drew it; drawing the same outline again takes it away, so
// the outlines on the view are a set that each drawing toggles, and the
// pixels come out the same whatever order they were drawn in.
#pragma once

#include "editing/PixelImage.h"
#include "editing/ResampleLayout.h"

#include <cstdint>
#include <vector>

enum class OutlineStyle { Dotted, Solid };

// An unfilled box with the corners (x1, y1) and (x2, y2), both included.
struct Outline {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    OutlineStyle style = OutlineStyle::Dotted;
    bool operator==(const Outline&) const = default;
};

class OutlineOverlay {
public:
    // Draws the outline with the invert pen: it appears, or goes when it was there.
    void Toggle(Outline outline);
    // Clears the view: every outline goes.
    void Clear() { outlines_.clear(); }
    const std::vector<Outline>& Outlines() const { return outlines_; }
    // Inverts the outlines' pixels in `part`, whose top-left pixel is the
    // view's pixel (left, top).
    void Apply(PixelImage& part, int32_t left, int32_t top) const;

private:
    std::vector<Outline> outlines_;
};

// Pixels of a dotted line: three drawn, three left out, from the start of each side.
inline bool DottedPixelDrawn(int32_t offset) { return (offset / 3) % 2 == 0; }

// Fills `part` with the rectangle `visible` of `source` shown at
// viewWidth x viewHeight, each view pixel taking the source pixel its
// centre falls on; `part` takes the rectangle's size. Nothing of the
// rectangle may lie outside the view.
void RenderViewPart(const PixelImage& source, int32_t viewWidth, int32_t viewHeight, const ResampleRect& visible,
                    PixelImage& part);
