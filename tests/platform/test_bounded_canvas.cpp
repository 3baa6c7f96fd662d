// The bounded canvas: drawing near the image reaches it unchanged, drawing
// that reaches far past it shows what it showed when drawn straight.
#include "platform/ole/bounded_canvas.h"

#include "tests/support/GuiApplication.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

// The same drawing rendered twice: straight onto a plain image, and bounded through the canvas.
struct Drawn {
    QImage straight, bounded;
};

// Both images start fully transparent, so any difference comes from the drawing alone. Each
// painter lives in its own block, so painting ends when the painter is destroyed and before the
// images are returned.
Drawn DrawBothWays(QSize size, const Drawing& draw) {
    // Drawing text and pixmaps needs a GUI application, so one must exist before either painter
    // starts.
    fixtures::GuiApplication();
    Drawn drawn{QImage(size, QImage::Format_ARGB32_Premultiplied), QImage(size, QImage::Format_ARGB32_Premultiplied)};
    drawn.straight.fill(Qt::transparent);
    drawn.bounded.fill(Qt::transparent);
    {
        QPainter painter(&drawn.straight);
        draw(painter);
    }
    {
        // The canvas wraps the second image, and the painter draws on the canvas as its paint
        // device.
        platform::BoundedCanvas canvas(drawn.bounded);
        QPainter painter(&canvas);
        draw(painter);
    }
    return drawn;
}

// The largest difference of one colour channel between two images of a size.
int LargestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// Counts pixels with any coverage at all, meaning nonzero alpha.
int Painted(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) != 0;
    return painted;
}

// An 8 by 6 checkerboard that alternates an opaque colour with a half-transparent one. Scaling and
// tiling therefore mix both colour and alpha.
QImage Checks() {
    QImage picture(8, 6, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, (x + y) % 2 ? 0xFFFF8000 : 0x800000FF);
    return picture;
}

struct DrawingCase {
    const char* name;
    Drawing draw;
};

// Near drawing must come out identical, byte for byte, so the allowed difference is 0.
TEST(BoundedCanvas, DrawingNearTheImageReachesItUnchanged) {
    const DrawingCase cases[] = {
        {"path with curves under a turn",
         [](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing);
             p.translate(40, 30);
             p.rotate(17);
             p.setPen(QPen(Qt::darkGreen, 3, Qt::DashDotLine, Qt::RoundCap, Qt::MiterJoin));
             p.setBrush(QColor(200, 0, 0, 160));
             QPainterPath path;
             path.moveTo(-30, -10);
             path.cubicTo(10, -40, 20, 30, 35, 5);
             path.closeSubpath();
             p.drawPath(path);
         }},
        {"polygons of every mode",
         [](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setBrush(QBrush(Qt::blue, Qt::DiagCrossPattern));
             p.setBrushOrigin(3, 1);
             const QPointF star[] = {{5, 5}, {60, 40}, {70, 2}, {10, 45}, {40, 0}};
             p.drawPolygon(star, 5, Qt::OddEvenFill);
             p.translate(0.5, 0.5);
             p.drawPolygon(star, 5, Qt::WindingFill);
             p.drawPolyline(star, 5);
             const QPoint box[] = {{2, 2}, {20, 3}, {18, 30}, {3, 25}};
             p.drawConvexPolygon(box, 4);
             p.drawPolygon(box, 4);
             p.drawPolyline(box, 4);
         }},
        {"rectangles, ellipses, lines and points",
         [](QPainter& p) {
             p.setPen(QPen(Qt::black, 0));
             p.setBrush(Qt::yellow);
             p.drawRect(QRect(3, 4, 20, 10));
             p.drawRect(QRectF(30.5, 4.25, 20, 10));
             p.drawEllipse(QRect(5, 20, 30, 20));
             p.setRenderHint(QPainter::Antialiasing);
             p.drawEllipse(QRectF(40.5, 20, 30, 20));
             p.drawLine(QLine(0, 47, 79, 0));
             p.drawLine(QLineF(0.5, 0, 79, 47.5));
             p.setPen(QPen(Qt::red, 4, Qt::SolidLine, Qt::RoundCap));
             p.drawPoint(QPoint(60, 10));
             p.drawPoint(QPointF(70.5, 40.5));
         }},
        {"pictures, plain, stretched and tiled",
         [](QPainter& p) {
             const QImage picture = Checks();
             p.drawImage(QPointF(1, 1), picture);
             p.setRenderHint(QPainter::SmoothPixmapTransform);
             p.drawImage(QRectF(10, 2, 37, 21), picture, QRectF(1, 1, 6, 4));
             p.rotate(8);
             p.drawPixmap(QRectF(40, 5, 30, 20), QPixmap::fromImage(picture), QRectF(0, 0, 8, 6));
             p.drawTiledPixmap(QRectF(2, 25, 50, 18), QPixmap::fromImage(picture), QPointF(3, 2));
         }},
        {"text, underlined, under a stretch",
         [](QPainter& p) {
             QFont font("DejaVu Sans");
             font.setPixelSize(14);
             font.setUnderline(true);
             p.setFont(font);
             p.setPen(Qt::darkBlue);
             p.drawText(QPointF(3, 20), "Quill ok");
             p.scale(1.3, 0.8);
             p.drawText(QPointF(3, 50), "Wide");
         }},
        {"clips, mixes and opacity, saved and restored",
         [](QPainter& p) {
             p.fillRect(QRect(0, 0, 80, 48), QColor(0, 128, 0, 200));
             p.save();
             p.setClipRect(QRect(5, 5, 50, 30));
             QPainterPath round;
             round.addEllipse(QRectF(20, 10, 50, 35));
             p.setClipPath(round, Qt::IntersectClip);
             p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
             p.fillRect(QRect(0, 0, 80, 48), Qt::white);
             p.restore();
             p.setOpacity(0.5);
             p.setClipRegion(QRegion(QRect(40, 0, 30, 48)));
             p.fillRect(QRect(0, 10, 80, 20), Qt::red);
             p.setClipping(false);
             p.fillRect(QRect(0, 40, 80, 4), Qt::blue);
         }},
    };
    for (const DrawingCase& c : cases) {
        const Drawn drawn = DrawBothWays(QSize(80, 48), c.draw);
        // Asserting first that something was painted stops two empty images from passing as equal.
        ASSERT_GT(Painted(drawn.straight), 0) << c.name;
        EXPECT_EQ(LargestDifference(drawn.straight, drawn.bounded), 0) << c.name;
    }
}

// Shapes that reach a hundred thousand pixels past a small picture: cheap
// enough here to draw straight, and cut by the canvas all the same.
TEST(BoundedCanvas, DrawingThatReachesFarShowsWhatItShowedDrawnStraight) {
    // Far drawing may differ by at most 2 per channel, because the canvas cuts the shapes before
    // rasterising.
    const DrawingCase cases[] = {
        {"a triangle stretched far down",
         [](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing);
             // Scaling y by 700 turns the triangle's y of 130 into 91000 pixels. Its near edges at
             // y 0.03 and 0.04 land about 21 to 28 pixels down.
             p.scale(1, 700);
             p.setPen(QPen(Qt::black, 0.03));
             p.setBrush(QColor(200, 0, 40));
             const QPointF triangle[] = {{0, 0}, {40, 130}, {60, 0.04}, {5, 0.03}};
             p.drawPolygon(triangle, 4);
         }},
        {"a dashed wide line through the picture",
         [](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setPen(QPen(Qt::blue, 5, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
             // Both polyline ends lie tens of thousands of pixels outside the 80 by 48 image, yet
             // the dashes crossing it must keep their phase.
             const QPointF line[] = {{-90000, -50000}, {30, 20}, {100000, 60000}};
             p.drawPolyline(line, 3);
             p.drawLine(QLineF(-1e5, 40, 1e5, 40));
         }},
        {"an ellipse whose edge crosses the picture",
         [](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setPen(QPen(Qt::darkGreen, 2));
             p.setBrush(Qt::yellow);
             p.drawEllipse(QRectF(-200000 + 60, -100000, 400000, 200000));
         }},
        {"a pen wider than the picture many times over",
         [](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing);
             // A 3000 pixel dotted pen means dots and gaps thousands of pixels long, so the image
             // may fall inside one dot or one gap.
             p.setPen(QPen(Qt::magenta, 3000, Qt::DotLine));
             p.drawLine(QLineF(-90000, -90000, 1e5, 1e5));
         }},
        {"a picture stretched far past the canvas",
         [](QPainter& p) { p.drawImage(QRectF(-40000, -30000, 80000, 60000), Checks(), QRectF(0, 0, 8, 6)); }},
        {"text too large for the canvas",
         [](QPainter& p) {
             p.setRenderHint(QPainter::Antialiasing);
             QFont font("DejaVu Sans");
             font.setPixelSize(100);
             p.setFont(font);
             p.setPen(Qt::black);
             p.translate(20, 20);
             // A 100 pixel glyph scaled by 600 vertically spans tens of thousands of pixels.
             p.scale(1, 600);
             p.drawText(QPointF(0, 0), "I");
         }},
    };
    for (const DrawingCase& c : cases) {
        const Drawn drawn = DrawBothWays(QSize(80, 48), c.draw);
        ASSERT_GT(Painted(drawn.straight), 0) << c.name;
        EXPECT_LE(LargestDifference(drawn.straight, drawn.bounded), 2) << c.name;
    }
}

// A star of thousands of points crosses each row thousands of times, which
// Qt's rasterizers take one by one: it is filled row by row, unsmoothed, as
// Qt fills it unsmoothed but for a few pixels where crossings meet.
TEST(BoundedCanvas, ATangledPathIsFilledUnsmoothed) {
    // Each step turns 1000/3001 of a full circle, close to a third of a turn, so every edge is a
    // long chord. Because 1000 and 3001 share no factor, all 3001 points are visited once before
    // the path closes.
    QPolygonF star;
    for (int i = 0; i < 3001; ++i) {
        const double angle = i * 2 * M_PI * 1000 / 3001;
        star << QPointF(60 + 55 * std::cos(angle), 60 + 55 * std::sin(angle));
    }
    const Drawn smoothed = DrawBothWays(QSize(120, 120), [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawPolygon(star, Qt::WindingFill);
    });
    const Drawn unsmoothed = DrawBothWays(QSize(120, 120), [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawPolygon(star, Qt::WindingFill);
    });
    int partial = 0, differing = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            // Alpha that is neither 0 nor 255 marks an antialiased pixel. None may appear even
            // though antialiasing was requested.
            partial += qAlpha(smoothed.bounded.pixel(x, y)) % 255 != 0;
            differing += smoothed.bounded.pixel(x, y) != unsmoothed.straight.pixel(x, y);
        }
    EXPECT_EQ(partial, 0);
    // At most 72 of the 14400 pixels, that is 0.5%, may differ from Qt's own unsmoothed fill.
    EXPECT_LE(differing, 120 * 120 / 200);
    // More than 1800 pixels must be painted, so the fill is substantial and not empty.
    EXPECT_GT(Painted(smoothed.bounded), 120 * 120 / 8);
}

// Dashes repeating within a pixel, thousands of them, show as a fainter
// line: drawn solid and faded by the part of the pattern drawn, a line
// shows about as much ink as its dashes did.
TEST(BoundedCanvas, DashesTooSmallToSeeAreDrawnAsAFadedLine) {
    // With a 0.1 pixel pen, Qt's dash pattern of 4 on and 2 off pen widths gives 0.4 pixel dashes
    // in a 0.6 pixel period. The forty zigzag segments, each about 47 pixels long, hold roughly
    // 3000 dashes.
    const Drawn drawn = DrawBothWays(QSize(80, 48), [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 0.1, Qt::DashLine, Qt::FlatCap));
        QPolygonF zigzag;
        for (int i = 0; i <= 40; ++i) zigzag << QPointF(2 * i, i % 2 ? 47 : 0);
        p.drawPolyline(zigzag);
    });
    const auto ink = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    ASSERT_GT(ink(drawn.straight), 0);
    // The bounded ink may differ from the straight ink by up to half of it, because the fading is
    // an approximation.
    EXPECT_NEAR(ink(drawn.bounded) / ink(drawn.straight), 1, 0.5);
}

// What a singular transform flattens, or what lies beyond any number, shows nothing.
TEST(BoundedCanvas, DrawingFlattenedOrBeyondNumbersShowsNothing) {
    // Scaling by 1e300 takes the 2e10 rectangle past the largest double. The second transform has
    // a zero y scale, so it collapses everything onto one line.
    const Drawn drawn = DrawBothWays(QSize(16, 16), [](QPainter& p) {
        p.setBrush(Qt::red);
        p.setTransform(QTransform(1e300, 0, 0, 1e300, 0, 0));
        p.drawRect(QRectF(-1e10, -1e10, 2e10, 2e10));
        p.setTransform(QTransform(1, 0, 0, 0, 0, 0));
        p.drawEllipse(QRectF(-1e7, -1e7, 2e7, 2e7));
    });
    // Neither shape may leave any coverage on the canvas.
    EXPECT_EQ(Painted(drawn.bounded), 0);
}

} // namespace
