// Paths whose edges cross their rows many times over, filled row by row.
// Qt's rasterizer walks, in each band of rows it renders, every row that each
// edge spans, and the more edges cross a row the thinner its bands: a star of
// a few thousand points, or a zigzag of a few dozen lines outlined down a
// large picture, takes it seconds to minutes.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace platform {

// True when Qt's rasterizer would take more than a tenth of a second or so
// over the path: the area of it, or with `outlined` the outline of its
// lines, which has an edge on either side of each.
bool Tangled(const QPainterPath& path, const QTransform& toDevice, bool outlined);

// Fills a path on the painter's pixels, unsmoothed, row by row: the
// crossings of each row's line of pixel centres, sorted, give its spans,
// painted as whole-pixel rectangles in the brush. Its time grows with the
// rows times the edges crossing them. At the density of a tangled path no
// eye tells the smoothing apart.
void FillRows(QPainter& painter, const QPainterPath& path, const QTransform& toDevice, const QBrush& brush);

} // namespace platform
