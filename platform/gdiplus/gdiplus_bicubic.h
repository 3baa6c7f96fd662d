// Bicubic scaling for the GDI+ stand-in's bicubic interpolation modes, which
// QPainter lacks (its smooth scaling is bilinear).
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace platform {

// The pixels of `source` in `from` scaled to `to` with the cubic convolution
// kernel (a = -0.5), widened when shrinking so every source pixel counts;
// pixels past the edge repeat the edge. Premultiplied ARGB in and out; null
// when `to` is empty.
QImage ScaleBicubic(const QImage& source, const QRect& from, const QSize& to);

} // namespace platform
