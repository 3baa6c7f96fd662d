// The arithmetic of the capture windows, without widgets: where the panel
// opens, the rectangle between press and release, the size readout, the
// part of the screen the magnifier enlarges and where the overlay's boxes go.
// The overlay's widgets and events work in Qt's logical pixels; the frozen
// picture, the rectangle, its readout and the magnifier work in the screen's
// own pixels, `ratio` of them to one logical pixel (1.25, 1.5, 2, ...).
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

namespace quillex::capture {

// A length, or a place of the overlay's events, in screen pixels, rounded
// to the nearest whole pixel (halves away from zero). Events on the screen
// come in whole screen pixels, so their places map back exactly.
int ToScreenPixels(double logical, double ratio);
QPoint ToScreenPixels(const QPointF& logical, double ratio);
QSize ToScreenPixels(const QSize& logical, double ratio);
// A rectangle of screen pixels where the overlay draws, in logical pixels.
QRectF ToLogicalPixels(const QRect& screenPixels, double ratio);

// The panel's top-left: 50 twips in from the right and bottom edges of the screen.
QPoint PanelPlace(const QRect& screen, const QSize& panel);

// The rectangle between the press at `start` and the pointer at `end`.
QRect SelectionRect(const QPoint& start, const QPoint& end);

// "W X H" of the pointer's distance from `start`, without signs.
QString SizeReadout(const QPoint& start, const QPoint& pointer);

// The part of the screen around `cursor` that fills a magnifier of `inner`
// pixels at `zoomPercent` (600: six screen pixels to one).
QRect MagnifierSource(const QPoint& cursor, const QSize& inner, int zoomPercent);

// Tops of the overlay's three boxes, stacked: the size box, the magnifier, the hint box.
struct BoxTops {
    int sizeBox;
    int magnifier;
    int hintBox;
};

struct BoxHeights {
    int sizeBox;
    int magnifier;
    int hintBox;
};

// The boxes at the bottom-left of a screen `screenHeight` pixels high: the
// size box above the magnifier, the hint box below it.
BoxTops BottomArrangement(int screenHeight, const BoxHeights& heights);
// The boxes at the top-left: the size box below the magnifier, the hint box above it.
BoxTops TopArrangement(const BoxHeights& heights);
// Where the boxes go out of the pointer's way, or nothing when they stay.
std::optional<BoxTops> ArrangementFor(const QPoint& pointer, int screenHeight, const BoxHeights& heights);

} // namespace quillex::capture
