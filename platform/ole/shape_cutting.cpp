#include "platform/ole/shape_cutting.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform {

namespace {

bool IsFinite(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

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

} // namespace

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

} // namespace platform
