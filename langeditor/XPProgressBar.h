// The owner-drawn progress bar of the editor window. It keeps its range and
// percentage and draws one of its looks, chosen by `Scrolling`, into an
// off-screen buffer that its widget copies to the screen. The editor uses
// look 9: a grey two-band background with a coloured two-band fill inside a
// rounded frame. Looks 0 to 2 fill in blocks (2 as a marquee), 3 to 6 are
// flat, etched, framed and dark bars, 7 and 8 draw only their edges.
#pragma once

#include "controls/DrawingSurface.h"
#include "platform/types.h"

#include <QFont>
#include <QImage>

#include <cstdint>

namespace tolvane {

class XPProgressBar {
public:
    static constexpr int32_t kHighlightColour = int32_t(0x8000000D);

    XPProgressBar();

    int32_t Max() const { return max_; }
    void SetMax(int32_t max) { max_ = max; }
    int32_t Min() const { return min_; }
    void SetMin(int32_t min) { min_ = min; }
    // The percentage of `Max`, rounded; 0 while `Max` is 0. Redraws.
    int32_t Value() const;
    void SetValue(int32_t value);
    int32_t Percent() const { return percent_; }
    int32_t Color() const { return color_; }
    void SetColor(int32_t colour);
    int32_t Scrolling() const { return scrolling_; }
    void SetScrolling(int32_t look);
    // 0 horizontal, any other value vertical.
    int32_t Orientation() const { return orientation_; }
    void SetOrientation(int32_t orientation);

    // Draws the percentage (look 2: "Searching..") over the bar.
    bool ShowText() const { return showText_; }
    void SetShowText(bool show);
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font) { font_ = font; }

    // The control's client size in pixels; the buffer grows with it, never shrinks.
    void Resize(int32_t width, int32_t height);
    void DrawProgressBar();
    // The drawn client area.
    QImage Image() const;

private:
    void FillRectColor(const platform::RECT& rect, int32_t colour);
    void FrameRectColor(const platform::RECT& rect, int32_t colour);
    // A 1-pixel line along a row or a column, its end pixel excluded.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
    void SetPixelColor(int32_t x, int32_t y, int32_t colour);
    void DrawEdgeOnClient(uint32_t edge);
    void DrawGradient(int32_t colour1, int32_t colour2, int32_t x, int32_t y, int32_t a, int32_t b, bool vertical);
    bool Horizontal() const { return orientation_ == 0; }
    // The filled right edge, percent / 100 of the width less `inset`, rounded.
    int32_t FillEdge(double hundred, int32_t inset) const;
    void ComputeBlockExtent();
    void FillBlocks();
    void DrawBlockGaps();
    void PaintLook3();
    void PaintLook4();
    void PaintLook5();
    void PaintLook6();
    void PaintLook9();
    void DrawXPFrame();
    void DrawPercentText();

    int32_t max_ = 100;
    int32_t min_ = 0;
    int32_t percent_ = 0;
    int32_t scrolling_ = 0;
    int32_t orientation_ = 0;
    bool showText_ = false;
    QFont font_;
    int32_t color_;
    platform::RECT client_{};
    platform::RECT fill_{};
    int32_t blockWidth_ = 0;
    int32_t gap_ = 2;

    controls::DrawingSurface buffer_;
};

} // namespace tolvane
