/*
 * A drawing surface that keeps an image buffer in pixels beside its width and height in twips, a
 * background colour and an optional picture. Redraw paints the background and then the picture at
 * the origin; Picture, BackColor and Cls all end in it, so anything drawn since is lost. Setting
 * Width or Height instead resizes the buffer and keeps what was drawn. Point reads pixel colours
 * back, while Circle and PaintPicture draw straight into the buffer.
 */
#include "editing/PictureBox.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest pixel; 0 or less, 1e6 or more, or NaN all give an empty dimension.
int32_t TwipsToPixels(double twips) {
    const double pixels = std::nearbyint(twips / PictureBox::kTwipsPerPixel);
    return pixels > 0 && pixels < 1e6 ? int32_t(pixels) : 0;
}

} // namespace

PictureBox::PictureBox(int32_t widthPixels, int32_t heightPixels, uint32_t backColour) : backColour_(backColour) {
    widthTwips_ = double(widthPixels) * kTwipsPerPixel;
    heightTwips_ = double(heightPixels) * kTwipsPerPixel;
    image_ = PixelImage::Filled(widthPixels, heightPixels, backColour_);
}

void PictureBox::Picture(std::optional<PixelImage> picture) {
    picture_ = std::move(picture);
    // With autoSize_ the box takes the picture's size in both twips and buffer pixels; an empty or
    // absent picture leaves the size alone.
    if (autoSize_ && picture_ && !picture_->empty()) {
        widthTwips_ = double(picture_->width) * kTwipsPerPixel;
        heightTwips_ = double(picture_->height) * kTwipsPerPixel;
        image_.Reset(picture_->width, picture_->height);
    }
    Redraw();
}

void PictureBox::BackColor(uint32_t colour) {
    backColour_ = colour;
    Redraw();
}

void PictureBox::Width(double twips) {
    widthTwips_ = twips;
    Resize(TwipsToPixels(twips), image_.height);
}

void PictureBox::Height(double twips) {
    heightTwips_ = twips;
    Resize(image_.width, TwipsToPixels(twips));
}

// A larger box shows its background in the new part; what was drawn stays.
void PictureBox::Resize(int32_t widthPixels, int32_t heightPixels) {
    // An unchanged size keeps the buffer and what was drawn; a smaller size crops from the right
    // and bottom.
    if (widthPixels == image_.width && heightPixels == image_.height) return;
    PixelImage resized = PixelImage::Filled(widthPixels, heightPixels, backColour_);
    DrawAt(resized, image_, 0, 0);
    image_ = std::move(resized);
}

void PictureBox::Redraw() {
    image_.Fill(backColour_);
    if (picture_) DrawAt(image_, *picture_, 0, 0);
}

void PictureBox::Cls() { Redraw(); }

int32_t PictureBox::Point(double xTwips, double yTwips) const {
    const double x = std::floor(xTwips / kTwipsPerPixel);
    const double y = std::floor(yTwips / kTwipsPerPixel);
    // -1 marks a point outside the buffer, including any negative coordinate.
    if (!(x >= 0 && y >= 0 && x < image_.width && y < image_.height)) return -1;
    return int32_t(image_.ColourAt(int32_t(x), int32_t(y)));
}

void PictureBox::Circle(double xTwips, double yTwips, double radiusTwips, uint32_t colour) {
    const double cx = xTwips / kTwipsPerPixel;
    const double cy = yTwips / kTwipsPerPixel;
    const double r = std::abs(radiusTwips) / kTwipsPerPixel;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return;
    const auto clampToBox = [](double v, int32_t size) { return int32_t(std::clamp(v, 0.0, double(size))); };
    const int32_t top = clampToBox(std::floor(cy - r), image_.height);
    // The +1 lets the exclusive end include the ceil pixel, and the clamping keeps every index
    // inside the buffer.
    const int32_t bottom = clampToBox(std::ceil(cy + r) + 1, image_.height);
    const int32_t left = clampToBox(std::floor(cx - r), image_.width);
    const int32_t right = clampToBox(std::ceil(cx + r) + 1, image_.width);
    // Pixels within half a pixel of the circle line make the outline.
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            const double distance = std::hypot(x - cx, y - cy);
            // Only pixels between r - 0.5 and r + 0.5 from the centre form the outline, so r = 0
            // draws just the pixels within half a pixel of the centre.
            if (distance > r + 0.5) continue;
            if (distance >= r - 0.5) {
                image_.SetColour(x, y, colour);
            } else if (fillSolid_) {
                image_.SetColour(x, y, fillColour_);
            }
        }
    }
}

void PictureBox::PaintPicture(const PixelImage& picture, int32_t x, int32_t y, int32_t width, int32_t height) {
    DrawAt(image_, StretchNearest(picture, width, height), x, y);
}
