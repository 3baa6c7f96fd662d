#include "platform/ole/row_fill.h"

#include "platform/ole/pixel_painter.h"

#include <QPaintDevice>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Qt's rasterizer renders a path in bands of rows, walking in each band every
// row that each of the path's edges spans. The more edges cross a row, the
// fewer rows fit the cells of a band, down to one: edges crossing n rows in
// all cost it about n * min(rows, n / 400) steps, some nanoseconds each (a
// zigzag of 75 lines down a picture 5,657 pixels high, outlined by a pen 3
// pixels wide, took 23 s). A path that would cost more is filled row by row.
constexpr double kMostRasterSteps = 1e7;
constexpr double kCrossingsABandRow = 400;

} // namespace

bool Tangled(const QPainterPath& path, const QTransform& toDevice, bool outlined) {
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
    // An outline has an edge on either side of each line.
    if (outlined) crossings *= 2;
    const double rows = std::max(1.0, bottom - top);
    return crossings * std::min(rows, crossings / kCrossingsABandRow) > kMostRasterSteps;
}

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
    PixelPainter pixels(painter, OnPixels(brush, toDevice));
    std::vector<QRect> spans;
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    for (int row = edges.empty() ? height : FirstPixelPast(edges.front().top, height); row < height; ++row) {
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
            const int left = FirstPixelPast(crossings[i].first, width),
                      right = FirstPixelPast(crossings[i + 1].first, width);
            if (inside && right > left) spans.push_back(QRect(left, row, right - left, 1));
        }
        if (spans.size() >= PixelPainter::kBatch) pixels.Paint(spans), spans.clear();
    }
    pixels.Paint(spans);
}

} // namespace platform
