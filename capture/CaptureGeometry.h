// The arithmetic of the capture windows, without widgets: where the panel
// opens, the rectangle between press and release, the size readout, the
// part of the screen the magnifier enlarges and where the overlay's boxes go.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace quillex::capture {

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
