// Text drawn under a transform a file decides: the font engine only where it
// renders such glyphs, filled outlines everywhere else.
#include "platform/ole/glyph_drawing.h"

#include "tests/support/GuiApplication.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

using platform::DrawTextUnderAnyTransform;
using platform::FontEngineRendersGlyphs;

// The table maps the limits: a stretch of 4 in one direction and a shear of 1 are accepted, 5 and
// 4 are not; an em of 256 pixels passes while 1.5 * 200 = 300 does not; a collapsed axis, any
// perspective term, zero size and an overflowing scale are all refused.
TEST(GlyphDrawing, OnlyPlainModerateTransformsGoToTheFontEngine) {
    const double turn = std::numbers::pi / 6;
    struct Case {
        const char* name;
        QTransform transform;
        double pixelSize;
        bool rendered;
    } const cases[] = {
        {"unchanged", QTransform(), 20, true},
        {"turned and scaled", QTransform().rotateRadians(turn).scale(3, 3), 20, true},
        {"mirrored", QTransform::fromScale(-1, 1), 40, true},
        {"stretched twice as wide", QTransform::fromScale(2, 1), 30, true},
        {"stretched four times", QTransform::fromScale(1, 4), 30, true},
        {"stretched five times", QTransform::fromScale(5, 1), 30, false},
        {"nearly flat", QTransform::fromScale(1, 0.001), 256, false},
        {"flat and sheared", QTransform(1, 0, 4, 0.0005, 10, 10), 256, false},
        {"slanted by 45 degrees", QTransform(1, 0, 1, 1, 0, 0), 20, true},
        {"sheared far", QTransform(1, 0, 4, 1, 0, 0), 20, false},
        {"em of 256 pixels", QTransform(), 256, true},
        {"em of 300 pixels", QTransform::fromScale(1.5, 1.5), 200, false},
        {"flattened to a line", QTransform::fromScale(1, 0), 20, false},
        {"seen in perspective", QTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1), 20, false},
        {"no size", QTransform(), 0, false},
        {"overflowing", QTransform::fromScale(1e200, 1e200), 256, false},
    };
    for (const Case& c : cases) EXPECT_EQ(FontEngineRendersGlyphs(c.transform, c.pixelSize), c.rendered) << c.name;
}

// The font engine overflows on these (and the process dies); as outlines they
// draw, and ink lands where the text is.
TEST(GlyphDrawing, TextUnderAFlatOrShearedTransformIsDrawnAsOutlines) {
    // A GUI application object must exist before fonts and painters are used.
    fixtures::GuiApplication();
    const QTransform transforms[] = {QTransform(1, 0, 4, 0.0005, 10, 10), QTransform(1, 0, 0, 0.001, 10, 10),
                                     QTransform(0.856, -0.0024, 3.65, 0.00056, 10, 10)};
    for (const QTransform& transform : transforms) {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        // The transparent fill makes any pixel with nonzero alpha count as ink.
        image.fill(Qt::transparent);
        {
            // The painter ends with this block, so drawing is finished before the pixels are
            // counted.
            QPainter painter(&image);
            QFont font("DejaVu Sans");
            font.setPixelSize(256);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.setTransform(transform);
            DrawTextUnderAnyTransform(painter, QPointF(0, 0), QString::fromUtf8("\u00CDWg"));
        }
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) != 0;
        // The message names the transform by its m21 and m22 terms, the shear and the vertical
        // scale.
        EXPECT_GT(inked, 0) << transform.m21() << " " << transform.m22();
    }
}

} // namespace
