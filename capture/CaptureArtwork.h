// The pictures of the capture panel's tiles, drawn at the tile's size.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

namespace quillex::capture {

// The capture tile: a screen with a dashed selection and a cross-hair.
QImage CaptureTilePicture(const QSize& size);
// A plain tile for a caption: a rounded face of `colour`, lighter at the top.
QImage CaptionTilePicture(const QSize& size, const QColor& colour);

} // namespace quillex::capture
