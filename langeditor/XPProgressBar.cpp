/*
 * Draws a progress bar into an off-screen buffer using GDI-style platform calls. The value and
 * max_ give a whole-number percent_, scrolling_ picks the look, and orientation_ picks horizontal
 * or vertical. Each setter redraws the whole buffer at once. DrawProgressBar clears the client
 * area, draws the chosen look and adds the percent text. Looks without their own painter run
 * ComputeBlockExtent, FillBlocks, DrawBlockGaps (look 0 only) and DrawXPFrame, in that order, and
 * share fill_ and a client_ that ComputeBlockExtent insets. The owner calls Resize and
 * DrawProgressBar before reading Image.
 */
#include "langeditor/XPProgressBar.h"

#include "langeditor/ColorHelpers.h"
#include "platform/colorref_colour.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_draw.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace tolvane {

using platform::RECT;

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kSilver = 0xC0C0C0;

} // namespace

XPProgressBar::XPProgressBar() : color_(ResolveColor(kHighlightColour)) {}

// percent_ is a whole number, so Value comes back in steps of max_/100. With max_ 200 and percent_
// 50 it returns 100.
int32_t XPProgressBar::Value() const { return CLng(percent_ / 100.0 * max_); }

void XPProgressBar::SetValue(int32_t value) {
    // A bar without a range shows nothing done rather than dividing by zero.
    percent_ = max_ == 0 ? 0 : CLng(double(value) * 100.0 / max_);
    DrawProgressBar();
}

void XPProgressBar::SetColor(int32_t colour) {
    color_ = ResolveColor(colour);
    DrawProgressBar();
}

void XPProgressBar::SetScrolling(int32_t look) {
    scrolling_ = look;
    DrawProgressBar();
}

void XPProgressBar::SetOrientation(int32_t orientation) {
    orientation_ = orientation;
    DrawProgressBar();
}

void XPProgressBar::SetShowText(bool show) {
    showText_ = show;
    DrawProgressBar();
}

void XPProgressBar::Resize(int32_t width, int32_t height) {
    client_ = RECT{0, 0, width, height};
    // The buffer only grows and never shrinks. Image crops it to the current client size.
    buffer_.Resize(std::max(width, buffer_.width()), std::max(height, buffer_.height()));
}

QImage XPProgressBar::Image() const {
    // Before the first Resize, or at zero size, the image is empty.
    if (client_.right <= 0 || client_.bottom <= 0) {
        return {};
    }
    return buffer_.Image().copy(0, 0, client_.right, client_.bottom);
}

void XPProgressBar::DrawProgressBar() {
    // The clamp writes back to percent_, so the value stays clamped after every draw.
    if (percent_ > 100) {
        percent_ = 100;
    }
    // Resets left and top, because ComputeBlockExtent moves left by 3 on each draw and would
    // otherwise keep moving it.
    client_ = RECT{0, 0, client_.right, client_.bottom};
    // The background is black for look 6 and white for every other look.
    FillRectColor(client_, scrolling_ == 6 ? kBlack : kWhite);
    switch (scrolling_) {
    case 3: PaintLook3(); break;
    case 4: PaintLook4(); break;
    case 5: PaintLook5(); break;
    case 6: PaintLook6(); break;
    case 7:
        DrawEdgeOnClient(platform::BDR_RAISEDOUTER | platform::BDR_SUNKENINNER); // the hatched fill is not drawn
        break;
    case 8:
        DrawEdgeOnClient(platform::BDR_SUNKENOUTER); // and no pattern picture is held
        break;
    case 9: PaintLook9(); break;
    // Covers looks 0, 1 and 2 and any unlisted value.
    default:
        ComputeBlockExtent();
        FillBlocks();
        if (scrolling_ == 0) {
            DrawBlockGaps();
        }
        DrawXPFrame();
        break;
    }
    DrawPercentText();
}

void XPProgressBar::DrawPercentText() {
    if (!showText_) {
        return;
    }
    // Look 2 shows fixed text in place of the percent.
    const QString text =
        scrolling_ == 2 ? QStringLiteral("Searching..") : QString::number(percent_) + QStringLiteral(" %");
    QImage canvas = buffer_.Image();
    QPainter painter(&canvas);
    painter.setFont(font_);
    const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
    // Centres the text: on a 200-px client, 40-px text starts at 80.
    const int32_t left = CLng(client_.right / 2.0 - size.width() / 2.0);
    const int32_t top = CLng(client_.bottom / 2.0 - size.height() / 2.0);
    const QRect textRect(left, top, size.width(), size.height());
    // The x position where the fill ends, used to choose and clip the text colours.
    const double filledTo = percent_ / 100.0 * client_.right;
    const bool overFillLook = scrolling_ == 6 || scrolling_ == 9;
    // Over the fill, looks 6 and 9 draw the text in a light colour clipped to the filled part.
    if (!overFillLook || filledTo <= textRect.right() + 1) {
        painter.setPen(QColor::fromRgb(scrolling_ == 6 ? 0xC0C0C0 : 0x000000));
        painter.drawText(textRect, Qt::TextSingleLine, text);
    }
    if (overFillLook && filledTo >= left) {
        const int32_t light = scrolling_ == 6 ? LightenColor(color_, 80) : kWhite;
        painter.setPen(platform::ColorRefToQColor(light));
        painter.setClipRect(QRect(left, top, CLng(filledTo) - left, size.height()));
        painter.drawText(textRect, Qt::TextSingleLine, text);
    }
}

// The fill's right edge: percent_ of the width less `inset`, plus left. At 50 percent, width 200
// and inset 4, it is 98. With 101 as `hundred`, a full bar stops about 1 percent short.
int32_t XPProgressBar::FillEdge(double hundred, int32_t inset) const {
    return CLng(percent_ / hundred * (client_.right - client_.left - inset) + client_.left);
}

void XPProgressBar::ComputeBlockExtent() {
    // Look 0 uses 6-px blocks with 2-px gaps, a step of 8. The other block looks have no block
    // width, a step of 2.
    blockWidth_ = scrolling_ == 0 ? 6 : 0;
    gap_ = 2;
    const int32_t step = blockWidth_ + gap_;
    client_.left += 3;
    fill_ = client_;
    // 98, not 100: a full bar stops short of the frame.
    const double fraction = std::max(percent_ / 98.0, 0.0);
    if (Horizontal()) {
        int32_t right = CLng((client_.right - client_.left) * fraction + client_.left);
        // Example: client 0–200 with left moved to 3 and percent 98 gives right 200. Since (200-3)
        // % 8 = 5, right drops to 195.
        right -= (right - fill_.left) % step; // a whole number of blocks
        // No less than left, so 0 percent leaves an empty fill.
        fill_.right = std::max(right, client_.left);
    } else {
        int32_t top = CLng((client_.bottom - client_.top) * (1.0 - fraction) + client_.top);
        // The difference is negative and C++ remainders keep its sign, so top moves down towards
        // the bottom. With bottom 100, top 95 and step 8: -5 % 8 = -5, so top becomes 100.
        top -= (top - fill_.bottom) % step;
        fill_.top = std::min(top, client_.bottom);
    }
}

void XPProgressBar::FillBlocks() {
    const int32_t light = LightenColor(color_, 150);
    if (Horizontal()) {
        if (fill_.right <= 14) {
            // A right edge of 14 or less becomes 12.
            fill_.right = 12; // an empty bar still shows a short stub
        }
        // Near the right edge the fill stops 4 px short.
        const int32_t rightEnd = fill_.right + 4 > client_.right ? fill_.right - 4 : fill_.right;
        const RECT band{4, 8, rightEnd, client_.bottom - 8};
        if (scrolling_ == 2) {
            for (int32_t i = 0; i < 3; ++i) {
                // Look 2 draws three strips 12 px apart (gap 2 plus 10). They lag up to 45 px
                // behind the fill end by (100 - percent)/100 of that, so at 100 percent there is
                // no lag.
                const int32_t left = CLng(fill_.right + (gap_ + 10) * i - (100 - percent_) / 100.0 * 45);
                DrawGradient(LightenColor(color_, 220 - 40 * i), LightenColor(color_, 200 - 40 * i), left, 3, 9,
                             client_.bottom - 2, true);
            }
        } else {
            // A light-to-colour gradient at the top, a solid band, then a colour-to-light gradient
            // at the bottom.
            DrawGradient(light, color_, 4, 3, band.right, 6, false);
            FillRectColor(band, color_);
            DrawGradient(color_, light, 4, band.bottom - 2, band.right, 6, false);
        }
    } else {
        const RECT band{9, fill_.top, client_.right - 8, client_.bottom};
        if (scrolling_ == 2) {
            for (int32_t i = 0; i < 3; ++i) {
                const int32_t top = fill_.top + (gap_ + 10) * i;
                DrawGradient(LightenColor(color_, 220 - 40 * i), LightenColor(color_, 200 - 40 * i), client_.right - 2,
                             top, 2, 9, false);
            }
        } else {
            DrawGradient(light, color_, 4, fill_.top, 4, client_.bottom, true);
            FillRectColor(band, color_);
            DrawGradient(color_, light, client_.right - 8, fill_.top, 4, client_.bottom, true);
        }
    }
}

void XPProgressBar::DrawBlockGaps() {
    const int32_t step = blockWidth_ + gap_;
    if (Horizontal()) {
        // Draws white gaps over the fill. With left 3 and 6-px blocks, the first gap covers x 10
        // to 12, and the next starts 8 px later.
        for (int32_t x = fill_.left + blockWidth_; x <= fill_.right; x += step) {
            FillRectColor(RECT{x + 1, client_.top, x + 1 + gap_, client_.bottom}, kWhite);
        }
    } else {
        for (int32_t y = fill_.bottom; y >= fill_.top + blockWidth_; y -= step) {
            FillRectColor(RECT{client_.left, y - 2, client_.right, y - 2 + gap_}, kWhite);
        }
    }
}

void XPProgressBar::PaintLook3() {
    FrameRectColor(client_, LightenColor(color_, 100));
    // Look 3 is a flat frame with a flat light fill up to the fill edge.
    FillRectColor(RECT{1, 1, FillEdge(100.0, 0), client_.bottom - 1}, LightenColor(color_, 180));
}

void XPProgressBar::PaintLook4() {
    DrawEdgeOnClient(platform::BDR_SUNKENOUTER | platform::BDR_RAISEDINNER);
    DrawGradient(LightenColor(color_, 140), LightenColor(color_, 200), 2, 2, FillEdge(100.0, 4), client_.bottom - 3,
                 true);
}

void XPProgressBar::PaintLook5() {
    const int32_t bottom = client_.bottom;
    FrameRectColor(client_, LightenColor(color_, 10));
    // 101 keeps a full bar just inside the frame, where the end line is then drawn.
    const int32_t fillRight = FillEdge(101.0, 0);
    DrawGradient(color_, LightenColor(color_, 100), 2, 2, client_.right - 2, bottom - 5, false);
    DrawGradient(LightenColor(color_, 250), color_, 3, 3, fillRight, bottom - 6, false);
    DrawLine(fillRight, 2, fillRight, bottom - 2, LightenColor(color_, 25));
}

void XPProgressBar::PaintLook6() {
    FrameRectColor(client_, BlendColors(color_, kBlack, 200));
    DrawGradient(kBlack, LightenColor(BlendColors(color_, kBlack, 100), 10), 2, 2, FillEdge(100.0, 5),
                 client_.bottom - 2, true);
}

void XPProgressBar::PaintLook9() {
    const int32_t right = client_.right;
    const int32_t bottom = client_.bottom;
    const int32_t fillRight = FillEdge(100.0, 4);
    // The top half gets a light gradient and the bottom half a darker one, for the track and then
    // the fill. For example, bottom 23 gives half 10.
    const int32_t half = CLng((bottom - 3) / 2.0);
    DrawGradient(kWhite, kSilver, 2, 2, right - 3, half, false);
    DrawGradient(kSilver, kSilver, 2, half, right - 3, half, false);
    DrawGradient(LightenColor(color_, 150), BlendColors(color_, kBlack, 180), 2, 2, fillRight, half, false);
    DrawGradient(BlendColors(color_, kBlack, 190), color_, 2, half, fillRight, half, false);
    DrawXPFrame();
}

void XPProgressBar::DrawXPFrame() {
    client_.left = 0; // the block looks drew inside a 3-pixel inset
    const int32_t r = client_.right;
    const int32_t b = client_.bottom;
    DrawLine(2, 1, r - 2, 1, 0xBEBEBE);
    DrawLine(2, b - 2, r - 2, b - 2, 0xEFEFEF);
    DrawLine(1, 2, 1, b - 2, 0xBEBEBE);
    DrawLine(2, 2, 2, b - 2, 0xEFEFEF);
    DrawLine(2, 2, r - 2, 2, 0xEFEFEF);
    DrawLine(r - 2, 2, r - 2, b - 2, 0xEFEFEF);
    FrameRectColor(client_, 0x686868);

    struct CornerPixel {
        int32_t x, y, colour;
    };
    // r and b are the exclusive right and bottom edges, so r - 1 and b - 1 are the last column and
    // row. These pixels shape the four corners.
    const CornerPixel corners[] = {
        {0, 0, 0xFFFFFF},         {0, 1, 0xA6ABAC},         {0, 2, 0x7D7E7F},         {1, 0, 0xA7ABAC},
        {1, 1, 0x777777},         {2, 0, 0x7D7E7F},         {2, 2, 0xBEBEBE},         {0, b - 1, 0xFFFFFF},
        {1, b - 1, 0xA6ABAC},     {2, b - 1, 0x7D7E7F},     {0, b - 3, 0x7D7E7F},     {0, b - 2, 0xA7ABAC},
        {1, b - 2, 0x777777},     {r - 1, 0, 0xFFFFFF},     {r - 1, 1, 0xBEBEBE},     {r - 1, 2, 0x7D7E7F},
        {r - 2, 2, 0xBEBEBE},     {r - 2, 1, 0x686868},     {r - 1, b - 1, 0xFFFFFF}, {r - 1, b - 2, 0xBEBEBE},
        {r - 1, b - 3, 0x7D7E7F}, {r - 2, b - 2, 0x777777}, {r - 2, b - 1, 0xBEBEBE}, {r - 3, b - 1, 0x7D7E7F},
    };
    for (const CornerPixel& pixel : corners) {
        SetPixelColor(pixel.x, pixel.y, pixel.colour);
    }
}

// With `vertical`, `a` is the number of columns and `b` the end y. Otherwise `a` is the end x and
// `b` the number of rows. steps + 1 lines are drawn.
void XPProgressBar::DrawGradient(int32_t colour1, int32_t colour2, int32_t x, int32_t y, int32_t a, int32_t b,
                                 bool vertical) {
    const int32_t from = ResolveColor(colour1);
    const int32_t to = ResolveColor(colour2);
    const int32_t steps = vertical ? a : b;
    if (steps == 0) {
        return; // every line would divide by zero, and each such step is skipped
    }
    const auto channel = [&](int shift, int32_t i) {
        // The channels sit low byte first, with red at shift 0, and the colour is rebuilt the same
        // way.
        const int32_t c1 = (from >> shift) & 0xFF;
        const int32_t c2 = (to >> shift) & 0xFF;
        // Straight-line blend per channel: from 0 to 200 in 4 steps gives 0, 50, 100, 150, 200.
        return CLng(c1 + double(c2 - c1) * i / steps);
    };
    for (int32_t i = 0; i <= steps; ++i) {
        const int32_t colour = channel(0, i) | (channel(8, i) << 8) | (channel(16, i) << 16);
        if (vertical) {
            DrawLine(x + i, y, x + i, b, colour);
        } else {
            DrawLine(x, y + i, a, y + i, colour);
        }
    }
}

void XPProgressBar::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, 1, platform::COLORREF(ResolveColor(colour)));
    platform::HGDIOBJ previous = platform::SelectObject(buffer_.dc(), pen);
    platform::MoveToEx(buffer_.dc(), x1, y1, nullptr);
    platform::LineTo(buffer_.dc(), x2, y2);
    // The previous pen is selected again before the new one is deleted, so the device context
    // never holds a deleted pen.
    platform::SelectObject(buffer_.dc(), previous);
    platform::DeleteObject(pen);
}

void XPProgressBar::SetPixelColor(int32_t x, int32_t y, int32_t colour) {
    platform::SetPixel(buffer_.dc(), x, y, platform::COLORREF(colour));
}

void XPProgressBar::FillRectColor(const RECT& rect, int32_t colour) {
    platform::HBRUSH brush = platform::CreateSolidBrush(platform::COLORREF(colour));
    platform::FillRect(buffer_.dc(), &rect, brush);
    platform::DeleteObject(brush);
}

void XPProgressBar::FrameRectColor(const RECT& rect, int32_t colour) {
    platform::HBRUSH brush = platform::CreateSolidBrush(platform::COLORREF(colour));
    platform::FrameRect(buffer_.dc(), &rect, brush);
    platform::DeleteObject(brush);
}

void XPProgressBar::DrawEdgeOnClient(uint32_t edge) {
    RECT rect = client_;
    // DrawEdge works on a copy, so client_ stays as it was.
    platform::DrawEdge(buffer_.dc(), &rect, edge, platform::BF_RECT);
}

} // namespace tolvane
