#include "platform/ole/bounded_canvas.h"

#include "platform/ole/row_fill.h"
#include "platform/ole/shape_cutting.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform {

namespace {

QRectF Grown(const QRectF& rect, double by) { return rect.adjusted(-by, -by, by, by); }

// At least the most a transform stretches any length.
double LargestStretch(const QTransform& t) {
    return std::sqrt(t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22());
}

// At most the least a transform stretches any length.
double SmallestStretch(const QTransform& t) {
    const double squares = t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22();
    const double area = std::abs(t.m11() * t.m22() - t.m12() * t.m21());
    return std::sqrt(std::max(0.0, (squares - std::sqrt(std::max(0.0, squares * squares - 4 * area * area))) / 2));
}

// How long the path's lines, curves at their control points, run on the target.
double DeviceLength(const QPainterPath& path, const QTransform& toDevice) {
    double length = 0;
    QPointF previous;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point = toDevice.map(QPointF(element.x, element.y));
        if (i > 0 && !element.isMoveTo()) length += QLineF(previous, point).length();
        previous = point;
    }
    return length;
}

// The width a pen's lines and dashes are measured in: a hairline's is a pixel.
double DrawnWidth(const QPen& pen) { return pen.widthF() > 0 ? pen.widthF() : 1; }

// Qt's dasher lays every dash of a line, however small the dashes are on the
// target, at some microseconds each: dashes a thousandth of a pixel long lay
// millions for one line across a picture. A line whose dashes repeat within
// a pixel and would number more than this is drawn solid instead, its colour
// faded by the part of the pattern that is drawn, as it shows at that size.
constexpr double kMostDashes = 1024;

// `deviceLength` gives how long the lines run on the target; it is asked
// only of a dashed pen whose dashes are that small.
template <typename Length>
QPen PenFittedTo(const QPen& pen, const Length& deviceLength, const QTransform& toDevice) {
    if (pen.style() == Qt::NoPen || pen.style() == Qt::SolidLine) return pen;
    const QList<qreal> pattern = pen.dashPattern();
    double drawn = 0, period = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        period += std::max(pattern[i], 0.0);
        if (i % 2 == 0) drawn += std::max(pattern[i], 0.0);
    }
    const double unit = DrawnWidth(pen) * (pen.isCosmetic() ? 1 : SmallestStretch(toDevice));
    if (period * unit >= 1 || deviceLength() / (period * unit) <= kMostDashes) return pen;
    QPen solid = pen;
    solid.setStyle(Qt::SolidLine);
    if (pen.brush().style() == Qt::SolidPattern && period > 0) {
        QColor faded = pen.color();
        faded.setAlphaF(float(faded.alphaF() * drawn / period));
        solid.setColor(faded);
    }
    return solid;
}

// The painter's pen fitted to `deviceLength` pixels of line for as long as this lives.
class FittedPen final {
public:
    template <typename Length>
    FittedPen(QPainter& painter, const Length& deviceLength) : painter_(painter), kept_(painter.pen()) {
        const QPen fitted = PenFittedTo(kept_, deviceLength, painter.transform());
        changed_ = fitted != kept_;
        if (changed_) painter.setPen(fitted);
    }
    FittedPen(const FittedPen&) = delete;
    FittedPen& operator=(const FittedPen&) = delete;
    ~FittedPen() {
        if (changed_) painter_.setPen(kept_);
    }

private:
    QPainter& painter_;
    const QPen kept_;
    bool changed_ = false;
};

class BoundedEngine final : public QPaintEngine {
public:
    explicit BoundedEngine(QImage& image) : QPaintEngine(AllFeatures), image_(image) {}

    bool begin(QPaintDevice*) override {
        const QRectF whole(image_.rect());
        near_ = Grown(whole, std::max(whole.width(), whole.height()));
        fillBox_ = Grown(whole, 2);
        widestReach_ = 2 * std::max(whole.width(), whole.height()) + 2;
        return painter_.begin(&image_);
    }
    bool end() override { return painter_.end(); }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        // The transform first: a clip is given in the coordinates in force.
        if (dirty & DirtyTransform) painter_.setTransform(state.transform());
        if (dirty & DirtyPen) painter_.setPen(state.pen());
        if (dirty & DirtyBrush) painter_.setBrush(state.brush());
        if (dirty & DirtyBrushOrigin) painter_.setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyBackground) painter_.setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode) painter_.setBackgroundMode(state.backgroundMode());
        if (dirty & DirtyFont) painter_.setFont(state.font());
        if (dirty & DirtyHints) {
            painter_.setRenderHints(painter_.renderHints(), false);
            painter_.setRenderHints(state.renderHints(), true);
        }
        if (dirty & DirtyCompositionMode) painter_.setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity) painter_.setOpacity(state.opacity());
        if (dirty & DirtyClipRegion) painter_.setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyClipPath) painter_.setClipPath(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipEnabled) painter_.setClipping(state.isClipEnabled());
    }

    void drawPath(const QPainterPath& path) override {
        if (!IsNear(path.controlPointRect(), PenReach())) return DrawFar(path, true);
        if (Tangled(path, painter_.transform(), Outlined())) return DrawTangled(path, true);
        const FittedPen pen(painter_, [&] { return DeviceLength(path, painter_.transform()); });
        painter_.drawPath(path);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        DrawPolygon(points, count, mode);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        DrawPolygon(points, count, mode);
    }

    void drawRects(const QRectF* rects, int count) override { DrawRects(rects, count); }
    void drawRects(const QRect* rects, int count) override { DrawRects(rects, count); }

    void drawEllipse(const QRectF& rect) override { DrawEllipse(rect); }
    void drawEllipse(const QRect& rect) override { DrawEllipse(rect); }

    void drawLines(const QLineF* lines, int count) override { DrawLines(lines, count); }
    void drawLines(const QLine* lines, int count) override { DrawLines(lines, count); }

    // A point far away is a dot that cannot reach the image.
    void drawPoints(const QPointF* points, int count) override { DrawPoints(points, count); }
    void drawPoints(const QPoint* points, int count) override { DrawPoints(points, count); }

    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        if (IsNear(rect, 0)) return painter_.drawImage(rect, image, source, flags);
        FillFar(rect, QBrush(image), source);
    }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
        if (IsNear(rect, 0)) return painter_.drawPixmap(rect, pixmap, source);
        FillFar(rect, QBrush(pixmap), source);
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override {
        if (IsNear(rect, 0)) return painter_.drawTiledPixmap(rect, pixmap, offset);
        FillFar(rect, QBrush(pixmap), QRectF(offset, rect.size()));
    }

    void drawTextItem(const QPointF& origin, const QTextItem& text) override {
        // Glyphs may lean out of their advance and line by a line's height.
        const double line = text.ascent() + text.descent();
        const QRectF cell(origin.x(), origin.y() - text.ascent(), text.width(), line);
        if (IsNear(Grown(cell, line), 0)) {
            // Drawn as the text it is, not as the item: an item draws its own
            // underline, which the painter on this canvas draws once more.
            QFont plain = painter_.font();
            plain.setUnderline(false);
            plain.setOverline(false);
            plain.setStrikeOut(false);
            painter_.save();
            painter_.setFont(plain);
            painter_.drawText(origin, text.text());
            painter_.restore();
            return;
        }
        QPainterPath outlines;
        outlines.addText(origin, text.font(), text.text());
        outlines.setFillRule(Qt::WindingFill);
        FillArea(outlines, painter_.pen().brush());
    }

private:
    // A batch goes on in one call when all of it lies near, as a painter
    // draws a batch faster than its items one by one; else item by item.
    template <typename Item, typename Corners, typename PassOn, typename Far>
    void DrawBatch(std::span<const Item> items, Corners corners, PassOn passOn, Far drawFar) {
        const double reach = PenReach();
        const auto extent = [&](std::span<const Item> some) {
            QPointF least(INFINITY, INFINITY), most(-INFINITY, -INFINITY);
            for (const Item& item : some)
                for (const QPointF corner : corners(item)) {
                    least = QPointF(std::min(least.x(), corner.x()), std::min(least.y(), corner.y()));
                    most = QPointF(std::max(most.x(), corner.x()), std::max(most.y(), corner.y()));
                }
            return QRectF(least, most);
        };
        if (IsNear(extent(items), reach)) return passOn(items);
        for (const Item& item : items) {
            if (IsNear(extent(std::span(&item, 1)), reach)) passOn(std::span(&item, 1));
            else drawFar(item);
        }
    }

    template <typename Point>
    void DrawPolygon(const Point* points, int count, PolygonDrawMode mode) {
        const Qt::FillRule rule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
        QPolygonF polygon;
        polygon.reserve(count);
        for (const Point& point : std::span(points, size_t(count))) polygon << QPointF(point);
        QPainterPath path;
        path.setFillRule(rule);
        path.addPolygon(polygon);
        if (mode != PolylineMode) path.closeSubpath();
        if (!IsNear(polygon.boundingRect(), PenReach())) return DrawFar(path, mode != PolylineMode);
        if (Tangled(path, painter_.transform(), Outlined())) return DrawTangled(path, mode != PolylineMode);
        const FittedPen pen(painter_, [&] { return DeviceLength(path, painter_.transform()); });
        if (mode == PolylineMode) painter_.drawPolyline(points, count);
        else if (mode == ConvexMode) painter_.drawConvexPolygon(points, count);
        else painter_.drawPolygon(points, count, rule);
    }

    template <typename Rect>
    void DrawEllipse(const Rect& rect) {
        const auto outline = [&] {
            QPainterPath path;
            path.addEllipse(QRectF(rect));
            return path;
        };
        if (!IsNear(rect, PenReach())) return DrawFar(outline(), true);
        const FittedPen pen(painter_, [&] { return DeviceLength(outline(), painter_.transform()); });
        painter_.drawEllipse(rect);
    }

    template <typename Rect>
    void DrawRects(const Rect* rects, int count) {
        DrawBatch(
            std::span(rects, size_t(count)),
            [](const Rect& rect) {
                return std::array{QRectF(rect).topLeft(), QRectF(rect).bottomRight()};
            },
            [this](std::span<const Rect> some) {
                const FittedPen pen(painter_, [&] {
                    double around = 0;
                    for (const Rect& rect : some) {
                        const QRectF device = painter_.transform().mapRect(QRectF(rect));
                        around += 2 * (device.width() + device.height());
                    }
                    return around;
                });
                painter_.drawRects(some.data(), int(some.size()));
            },
            [this](const Rect& rect) {
                QPainterPath path;
                path.addRect(QRectF(rect));
                DrawFar(path, true);
            });
    }

    template <typename Line>
    void DrawLines(const Line* lines, int count) {
        DrawBatch(
            std::span(lines, size_t(count)),
            [](const Line& line) {
                return std::array{QPointF(line.p1()), QPointF(line.p2())};
            },
            [this](std::span<const Line> some) {
                const FittedPen pen(painter_, [&] {
                    double length = 0;
                    for (const Line& line : some)
                        length += QLineF(painter_.transform().map(QPointF(line.p1())),
                                         painter_.transform().map(QPointF(line.p2())))
                                      .length();
                    return length;
                });
                painter_.drawLines(some.data(), int(some.size()));
            },
            [this](const Line& line) {
                QPainterPath path(line.p1());
                path.lineTo(line.p2());
                DrawFar(path, false);
            });
    }

    template <typename Point>
    void DrawPoints(const Point* points, int count) {
        DrawBatch(
            std::span(points, size_t(count)), [](const Point& point) { return std::array{QPointF(point)}; },
            [this](std::span<const Point> some) { painter_.drawPoints(some.data(), int(some.size())); },
            [](const Point&) {});
    }

    // True when the pen in force outlines its lines: a hairline is drawn
    // line by line instead.
    bool Outlined() const { return painter_.pen().style() != Qt::NoPen && painter_.pen().widthF() > 0; }

    // How far the pen in force paints from a line, in device pixels, at most.
    double PenReach() const {
        const QPen& pen = painter_.pen();
        if (pen.style() == Qt::NoPen) return 0;
        const double scale = pen.isCosmetic() ? 1 : LargestStretch(painter_.transform());
        const bool mitred = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
        return DrawnWidth(pen) * scale * std::max(mitred ? pen.miterLimit() : 1.0, 1.0) + 2;
    }

    bool IsNear(const QRectF& bounds, double reach) const {
        const QRectF device = Grown(painter_.transform().mapRect(bounds), reach);
        return std::isfinite(device.left()) && std::isfinite(device.right()) && std::isfinite(device.top()) &&
               std::isfinite(device.bottom()) && near_.contains(device);
    }

    // Draws a path that reaches far past the image: its area and its pen's
    // lines cut to near the image, where they still cover all that shows;
    // each run of lines keeps its place in the pen's dashes.
    void DrawFar(const QPainterPath& path, bool fill) {
        if (fill && painter_.brush().style() != Qt::NoBrush) FillArea(path, painter_.brush());
        const QPen pen = painter_.pen();
        const std::optional<QTransform> toUser = ToUser();
        if (pen.style() == Qt::NoPen || !toUser) return;
        const double reach = PenReach();
        const double dashUnit = DrawnWidth(pen);
        const QTransform toMeasured = pen.isCosmetic() ? QTransform() : *toUser;
        const auto stroke = [&](const QPainterPath& lines, const QPen& linePen) {
            if (reach <= widestReach_) return Stroke(toUser->map(lines), linePen);
            // A pen wider than the image many times over: its stroke, which
            // alone reaches far, is made in device space and cut as an area.
            const QPen fitted = PenFittedTo(
                linePen, [&] { return DeviceLength(lines, {}); }, painter_.transform());
            QPainterPathStroker stroker(fitted);
            stroker.setWidth(dashUnit * (pen.isCosmetic() ? 1 : LargestStretch(painter_.transform())));
            FillArea(toUser->map(stroker.createStroke(lines)), fitted.brush());
        };
        // A solid pen strokes every run at once, so that where runs meet
        // their edges are not painted twice.
        QPainterPath solid;
        for (const LineRun& run : CutLines(path, painter_.transform(), toMeasured, Grown(fillBox_, reach))) {
            if (pen.style() == Qt::SolidLine) {
                solid.addPolygon(run.points);
                continue;
            }
            QPen runPen = pen;
            runPen.setDashOffset(pen.dashOffset() + run.start / dashUnit);
            QPainterPath lines;
            lines.addPolygon(run.points);
            stroke(lines, runPen);
        }
        if (!solid.isEmpty()) stroke(solid, pen);
    }

    // Fills the part of the path near the image with the brush, no pen.
    void FillArea(const QPainterPath& path, const QBrush& brush) {
        const std::optional<QTransform> toUser = ToUser();
        if (!toUser) return;
        Fill(toUser->map(CutArea(path, painter_.transform(), fillBox_)), brush);
    }

    // A path whose edges cross its rows many times over: filled and
    // stroked row by row.
    void DrawTangled(const QPainterPath& path, bool fill) {
        if (fill && painter_.brush().style() != Qt::NoBrush) Fill(path, painter_.brush());
        Stroke(path, painter_.pen());
    }

    void Fill(const QPainterPath& path, const QBrush& brush) {
        if (Tangled(path, painter_.transform(), false)) return FillRows(painter_, path, painter_.transform(), brush);
        painter_.save();
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(brush);
        painter_.drawPath(path);
        painter_.restore();
    }

    // A tangled path's stroke is filled row by row as an area; a hairline
    // is drawn line by line anyway.
    void Stroke(const QPainterPath& path, const QPen& dashedPen) {
        const QTransform toDevice = painter_.transform();
        const QPen pen = PenFittedTo(
            dashedPen, [&] { return DeviceLength(path, toDevice); }, toDevice);
        if (pen.style() == Qt::NoPen) return;
        if (pen.widthF() == 0 || !Tangled(path, toDevice, true)) return painter_.strokePath(path, pen);
        if (pen.isCosmetic())
            FillRows(painter_, QPainterPathStroker(pen).createStroke(toDevice.map(path)), {}, pen.brush());
        else FillRows(painter_, QPainterPathStroker(pen).createStroke(path), toDevice, pen.brush());
    }

    // Fills `rect` with a picture brush whose `source` rectangle lies over it.
    void FillFar(const QRectF& rect, QBrush picture, const QRectF& source) {
        if (source.isEmpty()) return;
        picture.setTransform(QTransform::fromTranslate(-source.x(), -source.y()) *
                             QTransform::fromScale(rect.width() / source.width(), rect.height() / source.height()) *
                             QTransform::fromTranslate(rect.x(), rect.y()));
        QPainterPath area;
        area.addRect(rect);
        FillArea(area, picture);
    }

    // Device space back to the painter's: none when the transform flattens
    // everything onto a line, where nothing far can show.
    std::optional<QTransform> ToUser() const {
        bool invertible = false;
        const QTransform inverse = painter_.transform().inverted(&invertible);
        return invertible ? std::optional(inverse) : std::nullopt;
    }

    QImage& image_;
    QPainter painter_;
    QRectF near_, fillBox_;
    double widestReach_ = 0;
};

} // namespace

BoundedCanvas::BoundedCanvas(QImage& image) : image_(image), engine_(std::make_unique<BoundedEngine>(image)) {}

BoundedCanvas::~BoundedCanvas() = default;

QPaintEngine* BoundedCanvas::paintEngine() const { return engine_.get(); }

int BoundedCanvas::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth: return image_.width();
    case PdmHeight: return image_.height();
    case PdmWidthMM: return image_.widthMM();
    case PdmHeightMM: return image_.heightMM();
    case PdmNumColors: return image_.colorCount();
    case PdmDepth: return image_.depth();
    case PdmDpiX: return image_.logicalDpiX();
    case PdmDpiY: return image_.logicalDpiY();
    case PdmPhysicalDpiX: return image_.physicalDpiX();
    case PdmPhysicalDpiY: return image_.physicalDpiY();
    case PdmDevicePixelRatio: return int(image_.devicePixelRatio());
    case PdmDevicePixelRatioScaled: return int(image_.devicePixelRatio() * devicePixelRatioFScale());
    }
    return 0;
}

} // namespace platform
