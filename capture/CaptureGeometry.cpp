/*
 * Pure arithmetic between Qt's logical pixels and the screen's own pixels, plus the places of the
 * panel, the selection, the magnifier's source and the overlay boxes. Nothing is kept between
 * calls. Box placement turns on fixed pixel limits: a 300-pixel corner square and 100 pixels of
 * clearance above the magnifier's bottom place.
 */
#include "capture/CaptureGeometry.h"

#include "platform/twips.h"

#include <cmath>
#include <cstdlib>

namespace quillex::capture {

namespace {

constexpr int kPanelMarginTwips = 50;
constexpr int kCornerSquare = 300;    // pixels of the top-left corner the boxes leave
constexpr int kBottomClearance = 100; // pixels above the magnifier's bottom place
constexpr int kEdgeGap = 20;

// The default rounding mode rounds halves to even.
int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

} // namespace

// lround rounds halves away from zero: 7 logical pixels at a ratio of 1.5 make 10.5, which gives
// 11.
int ToScreenPixels(double logical, double ratio) { return int(std::lround(logical * ratio)); }

QPoint ToScreenPixels(const QPointF& logical, double ratio) {
    return {ToScreenPixels(logical.x(), ratio), ToScreenPixels(logical.y(), ratio)};
}

QSize ToScreenPixels(const QSize& logical, double ratio) {
    return {ToScreenPixels(logical.width(), ratio), ToScreenPixels(logical.height(), ratio)};
}

QRectF ToLogicalPixels(const QRect& screenPixels, double ratio) {
    return {screenPixels.x() / ratio, screenPixels.y() / ratio, screenPixels.width() / ratio,
            screenPixels.height() / ratio};
}

QPoint PanelPlace(const QRect& screen, const QSize& panel) {
    const int margin = platform::TwipsToPixels(kPanelMarginTwips);
    return {screen.x() + screen.width() - panel.width() - margin,
            screen.y() + screen.height() - panel.height() - margin};
}

QRect SelectionRect(const QPoint& start, const QPoint& end) {
    return {std::min(start.x(), end.x()), std::min(start.y(), end.y()), std::abs(end.x() - start.x()),
            std::abs(end.y() - start.y())};
}

QString SizeReadout(const QPoint& start, const QPoint& pointer) {
    return QString("%1 X %2").arg(std::abs(pointer.x() - start.x())).arg(std::abs(pointer.y() - start.y()));
}

// The source size is the inner size divided by the zoom, with halves rounded to even. At 600%, 150
// inner pixels give 25. At cursor (100,100), integer halving puts the left edge at 88, so the
// cursor falls on the source's centre pixel.
QRect MagnifierSource(const QPoint& cursor, const QSize& inner, int zoomPercent) {
    const double scale = zoomPercent / 100.0;
    const int width = RoundHalfEven(inner.width() / scale);
    const int height = RoundHalfEven(inner.height() / scale);
    return {cursor.x() - width / 2, cursor.y() - height / 2, width, height};
}

BoxTops BottomArrangement(int screenHeight, const BoxHeights& heights) {
    // The magnifier sits 20 pixels above the bottom edge. For a screen 1080 high, a magnifier of
    // 200 and a size box of 30: the magnifier is at 860, the size box at 830, and the hint box at
    // the magnifier's bottom, 1060.
    const int magnifier = screenHeight - heights.magnifier - kEdgeGap;
    return {magnifier - heights.sizeBox, magnifier, magnifier + heights.magnifier};
}

BoxTops TopArrangement(const BoxHeights& heights) {
    return {kEdgeGap + heights.magnifier, kEdgeGap, kEdgeGap - heights.hintBox};
}

std::optional<BoxTops> ArrangementFor(const QPoint& pointer, int screenHeight, const BoxHeights& heights) {
    // Only a pointer within 300 pixels of the left edge moves the boxes. The near-bottom test
    // comes first, so when both tests hold the boxes go to the top.
    if (pointer.x() >= kCornerSquare) return std::nullopt;
    if (pointer.y() > screenHeight - heights.magnifier - kBottomClearance) return TopArrangement(heights);
    if (pointer.y() < kCornerSquare) return BottomArrangement(screenHeight, heights);
    return std::nullopt;
}

} // namespace quillex::capture
