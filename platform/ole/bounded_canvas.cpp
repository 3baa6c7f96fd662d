#include "platform/ole/bounded_canvas.h"

#include "platform/ole/pixel_painter.h"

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

bool IsFinite(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

// At least the most a transform stretches any length.
double LargestStretch(const QTransform& t) {
    return std::sqrt(t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22());
}

// The part of a closed polygon inside `box` (Sutherland and Hodgman, one
// edge of the box at a time). Inside the box it covers what the polygon
// covered, with the same winding; the edges it gains run along the box.
QPolygonF CutPolygon(QPolygonF polygon, const QRectF& box) {
    enum class Side { Left, Right, Top, Bottom };
    const auto inside = [&](QPointF p, Side side) {
        switch (side) {
        case Side::Left: return p.x() >= box.left();
        case Side::Right: return p.x() <= box.right();
        case Side::Top: return p.y() >= box.top();
        case Side::Bottom: return p.y() <= box.bottom();
        }
        return false;
    };
    const auto crossing = [&](QPointF a, QPointF b, Side side) {
        const bool vertical = side == Side::Left || side == Side::Right;
        const double edge = side == Side::Left    ? box.left()
                            : side == Side::Right ? box.right()
                            : side == Side::Top   ? box.top()
                                                  : box.bottom();
        const double t = vertical ? (edge - a.x()) / (b.x() - a.x()) : (edge - a.y()) / (b.y() - a.y());
        return vertical ? QPointF(edge, a.y() + t * (b.y() - a.y())) : QPointF(a.x() + t * (b.x() - a.x()), edge);
    };
    for (const Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom}) {
        if (polygon.isEmpty()) break;
        QPolygonF kept;
        kept.reserve(polygon.size() + 4);
        QPointF previous = polygon.back();
        for (const QPointF& point : polygon) {
            const bool in = inside(point, side), wasIn = inside(previous, side);
            if (in != wasIn) kept << crossing(previous, point, side);
            if (in) kept << point;
            previous = point;
        }
        polygon = std::move(kept);
    }
    return polygon;
}

// Where a line from `a` to `b` runs inside `box`, as the parts of its
// length (from, to) (Liang and Barsky); nothing when it misses the box.
std::optional<std::pair<double, double>> CutLine(QPointF a, QPointF b, const QRectF& box) {
    double from = 0, to = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) from = std::max(from, t);
        else to = std::min(to, t);
        if (from > to) return std::nullopt;
    }
    return std::pair(from, to);
}

// A path's subpaths flattened in device space; a subpath with a point that
// does not map to a finite one is left out.
QList<QPolygonF> DevicePolygons(const QPainterPath& path, const QTransform& toDevice) {
    QList<QPolygonF> polygons = path.toSubpathPolygons(toDevice);
    polygons.removeIf([](const QPolygonF& polygon) { return !std::all_of(polygon.begin(), polygon.end(), IsFinite); });
    return polygons;
}

// The area of the path inside `box`, in device space.
QPainterPath CutArea(const QPainterPath& path, const QTransform& toDevice, const QRectF& box) {
    QPainterPath cut;
    cut.setFillRule(path.fillRule());
    for (const QPolygonF& polygon : DevicePolygons(path, toDevice)) {
        const QPolygonF part = CutPolygon(polygon, box);
        if (part.size() < 3) continue;
        cut.addPolygon(part);
        cut.closeSubpath();
    }
    return cut;
}

// A run of a path's lines inside the box, in device space, and how far
// along its subpath it starts, measured where the pen's dashes are laid.
struct LineRun {
    QPolygonF points;
    double start = 0;
};

std::vector<LineRun> CutLines(const QPainterPath& path, const QTransform& toDevice, const QTransform& toMeasured,
                              const QRectF& box) {
    std::vector<LineRun> runs;
    for (const QPolygonF& line : DevicePolygons(path, toDevice)) {
        double along = 0;
        bool joined = false;
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QPointF a = line[i - 1], b = line[i];
            const double length = QLineF(toMeasured.map(a), toMeasured.map(b)).length();
            const auto part = CutLine(a, b, box);
            if (part) {
                const QPointF from = a + part->first * (b - a), to = a + part->second * (b - a);
                if (!joined || part->first > 0) runs.push_back({QPolygonF{from}, along + part->first * length});
                runs.back().points << to;
            }
            joined = part && part->second == 1;
            along += length;
        }
    }
    return runs;
}

// Qt's rasterizers take each row's edge crossings one by one into a sorted
// list, so a row of n crossings costs them n * n / 2 steps: a star of a few
// thousand points takes seconds to minutes. A path whose rows would cost more
// steps than this, taken as evenly crossed, is filled by FillRows instead,
// unsmoothed, which at that density no eye tells apart; a line of text
// drawn as outlines costs a small part of it.
constexpr double kMostCrossingSteps = 1 << 24;

bool Tangled(const QPainterPath& path, const QTransform& toDevice) {
    double crossings = 0, top = INFINITY, bottom = -INFINITY;
    double previous = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const double y = toDevice.map(QPointF(element.x, element.y)).y();
        if (i > 0 && !element.isMoveTo()) crossings += std::abs(y - previous);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        previous = y;
    }
    const double rows = std::max(1.0, bottom - top);
    return crossings * crossings / rows / 2 > kMostCrossingSteps;
}

// Fills a path on the target's pixels, unsmoothed, row by row: the
// crossings of each row's line of pixel centres, sorted, give its spans. Its
// time grows with the rows times the edges crossing them.
void FillRows(QPainter& painter, const QPainterPath& path, const QTransform& toDevice, const QBrush& brush) {
    struct Edge {
        double top, bottom, x, slope; // x at the top
        int direction;
    };
    std::vector<Edge> edges;
    for (const QPolygonF& polygon : path.toSubpathPolygons(toDevice))
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (a.y() == b.y() || !std::isfinite(a.x() + a.y() + b.x() + b.y())) continue;
            const QPointF& top = a.y() < b.y() ? a : b;
            const QPointF& bottom = a.y() < b.y() ? b : a;
            edges.push_back({top.y(), bottom.y(), top.x(), (bottom.x() - top.x()) / (bottom.y() - top.y()),
                             a.y() < b.y() ? 1 : -1});
        }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
    const int width = painter.device()->width(), height = painter.device()->height();
    // The first pixel whose centre lies past `at`, within 0 to `limit`.
    const auto pixel = [](double at, int limit) {
        const double first = std::ceil(at - 0.5);
        return first > limit ? limit : first > 0 ? int(first) : 0;
    };
    PixelPainter pixels(painter, OnPixels(brush, toDevice));
    std::vector<QRect> spans;
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    for (int row = edges.empty() ? height : pixel(edges.front().top, height); row < height; ++row) {
        const double y = row + 0.5;
        for (; next < edges.size() && edges[next].top <= y; ++next) active.push_back(&edges[next]);
        std::erase_if(active, [&](const Edge* edge) { return edge->bottom <= y; });
        if (active.empty() && next == edges.size()) break;
        crossings.clear();
        for (const Edge* edge : active)
            crossings.emplace_back(edge->x + (y - edge->top) * edge->slope, edge->direction);
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            const bool inside = path.fillRule() == Qt::WindingFill ? winding != 0 : i % 2 == 0;
            const int left = pixel(crossings[i].first, width), right = pixel(crossings[i + 1].first, width);
            if (inside && right > left) spans.push_back(QRect(left, row, right - left, 1));
        }
        if (spans.size() >= PixelPainter::kBatch) pixels.Paint(spans), spans.clear();
    }
    pixels.Paint(spans);
}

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
        if (Tangled(path, painter_.transform())) return DrawTangled(path, true);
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

    void drawEllipse(const QRectF& rect) override {
        if (IsNear(rect, PenReach())) return painter_.drawEllipse(rect);
        QPainterPath path;
        path.addEllipse(rect);
        DrawFar(path, true);
    }
    void drawEllipse(const QRect& rect) override {
        if (IsNear(rect, PenReach())) painter_.drawEllipse(rect);
        else drawEllipse(QRectF(rect));
    }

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
        if (Tangled(path, painter_.transform())) return DrawTangled(path, mode != PolylineMode);
        if (mode == PolylineMode) painter_.drawPolyline(points, count);
        else if (mode == ConvexMode) painter_.drawConvexPolygon(points, count);
        else painter_.drawPolygon(points, count, rule);
    }

    template <typename Rect>
    void DrawRects(const Rect* rects, int count) {
        DrawBatch(
            std::span(rects, size_t(count)),
            [](const Rect& rect) {
                return std::array{QRectF(rect).topLeft(), QRectF(rect).bottomRight()};
            },
            [this](std::span<const Rect> some) { painter_.drawRects(some.data(), int(some.size())); },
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
            [this](std::span<const Line> some) { painter_.drawLines(some.data(), int(some.size())); },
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

    // How far the pen in force paints from a line, in device pixels, at most.
    double PenReach() const {
        const QPen& pen = painter_.pen();
        if (pen.style() == Qt::NoPen) return 0;
        const double width = pen.widthF() > 0 ? pen.widthF() : 1;
        const double scale = pen.isCosmetic() ? 1 : LargestStretch(painter_.transform());
        const bool mitred = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
        return width * scale * std::max(mitred ? pen.miterLimit() : 1.0, 1.0) + 2;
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
        const double dashUnit = pen.widthF() > 0 ? pen.widthF() : 1;
        const QTransform toMeasured = pen.isCosmetic() ? QTransform() : *toUser;
        const auto stroke = [&](const QPainterPath& lines, const QPen& linePen) {
            if (reach <= widestReach_) return Stroke(toUser->map(lines), linePen);
            // A pen wider than the image many times over: its stroke, which
            // alone reaches far, is made in device space and cut as an area.
            QPainterPathStroker stroker(linePen);
            stroker.setWidth(dashUnit * (pen.isCosmetic() ? 1 : LargestStretch(painter_.transform())));
            FillArea(toUser->map(stroker.createStroke(lines)), pen.brush());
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
        if (Tangled(path, painter_.transform())) return FillRows(painter_, path, painter_.transform(), brush);
        painter_.save();
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(brush);
        painter_.drawPath(path);
        painter_.restore();
    }

    // A tangled path's stroke is filled row by row as an area; a hairline
    // is drawn line by line anyway.
    void Stroke(const QPainterPath& path, const QPen& pen) {
        if (pen.style() == Qt::NoPen) return;
        const QTransform toDevice = painter_.transform();
        if (pen.widthF() == 0 || !Tangled(path, toDevice)) return painter_.strokePath(path, pen);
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
