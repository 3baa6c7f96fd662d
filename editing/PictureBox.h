// A picture box of the editing windows without a screen: a picture, a
// background colour, a size in twips and the persistent image that what is
// drawn into the box stays in. The box shows its image: the background,
// the picture at the top left, and what was drawn over them.
#pragma once

#include "editing/PixelImage.h"
#include "platform/twips.h"

#include <cstdint>
#include <optional>
#include <utility>

class PictureBox {
public:
    static constexpr int32_t kTwipsPerPixel = platform::kTwipsPerPixel;

    PictureBox(int32_t widthPixels, int32_t heightPixels, uint32_t backColour = 0xFFFFFF);

    // The picture; none when empty. Setting it draws the box anew: the
    // background, then the picture. With AutoSize on, the box takes the
    // picture's size.
    const std::optional<PixelImage>& Picture() const { return picture_; }
    void Picture(std::optional<PixelImage> picture);
    // Takes the picture out, leaving the box without one; what it shows stays.
    std::optional<PixelImage> TakePicture() { return std::exchange(picture_, std::nullopt); }
    bool AutoSize() const { return autoSize_; }
    void AutoSize(bool on) { autoSize_ = on; }

    uint32_t BackColor() const { return backColour_; }
    void BackColor(uint32_t colour);

    double Width() const { return widthTwips_; }
    double Height() const { return heightTwips_; }
    void Width(double twips);
    void Height(double twips);
    int32_t WidthPixels() const { return image_.width; }
    int32_t HeightPixels() const { return image_.height; }

    // The persistent image: what the box shows, and what the drawing calls
    // draw into.
    const PixelImage& Image() const { return image_; }
    PixelImage& ImageForDrawing() { return image_; }

    // Clears the drawings: the background, then the picture.
    void Cls();
    // The colour &HBBGGRR at a point in twips, or -1 outside the box.
    int32_t Point(double xTwips, double yTwips) const;

    // Circles drawn with a solid fill take the fill colour inside.
    void FillStyleSolid(bool solid) { fillSolid_ = solid; }
    void FillColor(uint32_t colour) { fillColour_ = colour; }
    // A circle centred at (x, y) twips with the radius in twips, its outline
    // in `colour` and its inside in the fill colour when the fill is solid.
    void Circle(double xTwips, double yTwips, double radiusTwips, uint32_t colour);
    // Draws `picture` stretched into the rectangle (pixels), nearest pixel.
    void PaintPicture(const PixelImage& picture, int32_t x, int32_t y, int32_t width, int32_t height);

private:
    void Resize(int32_t widthPixels, int32_t heightPixels);
    void Redraw();

    std::optional<PixelImage> picture_;
    bool autoSize_ = false;
    uint32_t backColour_;
    double widthTwips_ = 0;
    double heightTwips_ = 0;
    PixelImage image_;
    bool fillSolid_ = false;
    uint32_t fillColour_ = 0;
};
