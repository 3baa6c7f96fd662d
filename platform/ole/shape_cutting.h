// Shapes cut to a box in device space, for drawing that reaches far past
// its picture: an area keeps, inside the box, what it covered and its
// winding; lines keep, run by run, their place along their subpath, so
// that dashes fall where they fell.
#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <vector>

namespace platform {

// The area of the path inside `box`, in device space.
QPainterPath CutArea(const QPainterPath& path, const QTransform& toDevice, const QRectF& box);

// A run of a path's lines inside the box, in device space, and how far
// along its subpath it starts, measured where the pen's dashes are laid.
struct LineRun {
    QPolygonF points;
    double start = 0;
};

// The path's lines inside `box`, run by run; lengths along them measured
// after `toMeasured` takes device space where the dashes are laid.
std::vector<LineRun> CutLines(const QPainterPath& path, const QTransform& toDevice, const QTransform& toMeasured,
                              const QRectF& box);

} // namespace platform
