// Text whose size and transform a file decides. The font engine renders
// glyphs under the painter's transform itself, and a nearly flat or strongly
// sheared one (a glyph hundreds of pixels long and a fraction of one high)
// overflows its rasterizer: it then copies from a glyph that was never made
// and the process dies. The glyphs' outlines, filled by the painter's own
// rasterizer, draw under any transform.
#pragma once

#include <QPointF>
#include <QTransform>

class QPainter;
class QString;

namespace platform {

// True when glyphs of `pixelSize` pixels, drawn under `transform`, are safe
// for the font engine: an affine transform under which the em square spans at
// most 256 pixels and neither of its axes is more than four times the other.
bool FontEngineRendersGlyphs(const QTransform& transform, double pixelSize);

// Draws `text` in the painter's font and pen with its baseline starting at
// `origin`: through the font engine where that is safe, else as filled
// outlines. Nothing is drawn where the transform flattens the text to a line.
void DrawTextUnderAnyTransform(QPainter& painter, QPointF origin, const QString& text);

} // namespace platform
