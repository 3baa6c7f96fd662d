#include "platform/ole/glyph_drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Real text stays far within these: a metafile's text is rarely more than a
// few dozen pixels high, and a window mapping stretches it by a small factor.
constexpr double kLargestRenderedEm = 256;
constexpr double kMostStretch = 4;

} // namespace

bool FontEngineRendersGlyphs(const QTransform& transform, double pixelSize) {
    if (!transform.isAffine() || !(pixelSize > 0)) return false;
    const double a = transform.m11() * pixelSize, b = transform.m12() * pixelSize;
    const double c = transform.m21() * pixelSize, d = transform.m22() * pixelSize;
    // The em square's axes after the transform are the singular values s1 >= s2
    // of its linear part: their squares add up to `squares`, their product is `area`.
    const double squares = a * a + b * b + c * c + d * d;
    const double area = std::abs(a * d - b * c);
    if (!std::isfinite(squares) || !(area > 0)) return false;
    const double longest = std::sqrt((squares + std::sqrt(std::max(0.0, squares * squares - 4 * area * area))) / 2);
    // s1 / s2 <= k exactly when s1 / s2 + s2 / s1 = squares / area <= k + 1 / k.
    return longest <= kLargestRenderedEm && squares <= (kMostStretch + 1 / kMostStretch) * area;
}

void DrawTextUnderAnyTransform(QPainter& painter, QPointF origin, const QString& text) {
    const QTransform transform = painter.combinedTransform();
    if (!transform.isInvertible() || !std::isfinite(transform.determinant())) return;
    if (FontEngineRendersGlyphs(transform, painter.fontInfo().pixelSize())) {
        painter.drawText(origin, text);
        return;
    }
    QPainterPath outlines;
    outlines.addText(origin, painter.font(), text);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outlines, painter.pen().brush());
    painter.restore();
}

} // namespace platform
