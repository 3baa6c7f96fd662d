// libwmf reads and plays the records; the functions here are its device.
// libwmf hands every call coordinates in its own device space, in which the
// window in force spans 1024 units whatever the sign of its extent; the
// painter's world transform takes the frame from that space onto the target.
#include "platform/ole/wmf_device.h"

#include "platform/decoders/bmp_decoder.h"
#include "platform/little_endian.h"
#include "platform/ole/bounded_canvas.h"
#include "platform/ole/glyph_drawing.h"
#include "platform/ole/pixel_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <numbers>
#include <span>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// A bitmap of a record, kept top row first; `bottomUp` tells how the record
// counts its source rows.
struct WmfBitmap {
    QImage image;
    bool bottomUp = true;
};

struct Device {
    // Every bitmap libwmf had us read in this run, by the pointer it holds.
    // libwmf hands a bitmap back when it is done with the record or brush
    // that holds it, but not the bitmaps of the brushes it still holds when
    // a record it refuses stops the scan or the play: what is left is freed
    // when the run ends.
    std::unordered_map<const void*, std::unique_ptr<WmfBitmap>> bitmaps;
    QPainter* painter = nullptr;
    const QImage* target = nullptr; // what the painter paints on
    double width = 0, height = 0;
    std::optional<WmfBounds> bounds;
    wmfD_Rect scanned{};
    bool framedByPainted = false; // by what libwmf's scan found painted
    bool framed = false;
    bool drawable = false;         // framed within the scale limits
    double scaleX = 1, scaleY = 1; // target pixels a device unit
};

Device& DeviceOf(wmfAPI* api) { return *static_cast<Device*>(api->user_data); }

// The bitmap a record or brush holds, while this run owns it: a copy of a
// brush that outlived its bitmap finds none.
const WmfBitmap* BitmapOf(const Device& device, const wmfBMP& bmp) {
    const auto found = device.bitmaps.find(bmp.data);
    return found == device.bitmaps.end() ? nullptr : found->second.get();
}

QColor Colour(const wmfRGB& rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

bool IsEmpty(const wmfD_Rect& r) { return !(r.BR.x > r.TL.x && r.BR.y > r.TL.y); }

QRectF ToRect(const wmfD_Rect& r) { return QRectF(QPointF(r.TL.x, r.TL.y), QPointF(r.BR.x, r.BR.y)); }

QRectF Corners(const wmfD_Coord& a, const wmfD_Coord& b) {
    return QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
}

// The window in force, in device units; the placeable bounds when the
// metafile has set no window.
QRectF WindowFrame(const Device& device, const wmfDC* dc) {
    if (dc->Window.width != 0 && dc->Window.height != 0)
        return QRectF(QPointF(0, 0), QPointF(dc->Window.width * dc->pixel_width, dc->Window.height * dc->pixel_height))
            .normalized();
    if (!device.bounds) return {};
    const WmfBounds& b = *device.bounds;
    const auto x = [&](double v) { return (v - dc->Window.Ox) * dc->pixel_width; };
    const auto y = [&](double v) { return (v - dc->Window.Oy) * dc->pixel_height; };
    return QRectF(QPointF(x(b.left), y(b.top)), QPointF(x(b.right), y(b.bottom))).normalized();
}

// Target pixels a device unit, within which the painter's arithmetic stays exact.
constexpr double kScaleLimits[2] = {1e-6, 1e6};

// Set at the first painting call, when the metafile's mapping is known.
// A whole coordinate names the pixel to its right and below, as on a
// screen; the slight nudge keeps rounding in the mapping from moving it to
// the pixel before.
void EnsureFramed(Device& device, const wmfDC* dc) {
    if (device.framed) return;
    device.framed = true;
    const auto usable = [&](const QRectF& frame) {
        const double x = device.width / frame.width(), y = device.height / frame.height();
        return frame.isValid() && x >= kScaleLimits[0] && x <= kScaleLimits[1] && y >= kScaleLimits[0] &&
               y <= kScaleLimits[1];
    };
    QRectF frame = dc && !device.framedByPainted ? WindowFrame(device, dc) : QRectF();
    if (!usable(frame)) frame = ToRect(device.scanned);
    device.drawable = usable(frame);
    if (!device.drawable) return;
    device.scaleX = device.width / frame.width();
    device.scaleY = device.height / frame.height();
    QTransform transform;
    transform.translate(1.0 / 1024, 1.0 / 1024);
    transform.scale(device.scaleX, device.scaleY);
    transform.translate(-frame.left(), -frame.top());
    device.painter->setTransform(transform);
}

// The painter ready for one call: framed, and mixing as the context's
// foreground mix asks. False when the mix leaves the target as it is.
bool Prepare(wmfAPI* api, const wmfDC* dc) {
    Device& device = DeviceOf(api);
    EnsureFramed(device, dc);
    if (!device.drawable) return false;
    QPainter& painter = *device.painter;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (dc->ROPmode) {
    case R2_NOP: return false;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_MASKPEN: mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_MERGEPEN: mode = QPainter::RasterOp_SourceOrDestination; break;
    case R2_NOTCOPYPEN: mode = QPainter::RasterOp_NotSource; break;
    default: break;
    }
    painter.setCompositionMode(mode);
    return true;
}

// The colour the mix paints with in place of the pen's or brush's own.
QColor Mixed(const wmfDC* dc, QColor colour) {
    if (dc->ROPmode == R2_BLACK) return Qt::black;
    if (dc->ROPmode == R2_WHITE) return Qt::white;
    return colour;
}

QPen MakePen(const Device& device, const wmfDC* dc) {
    const wmfPen* pen = dc->pen;
    if (pen == nullptr) return Qt::NoPen;
    const unsigned style = WMF_PEN_STYLE(pen);
    if (style == PS_NULL) return Qt::NoPen;
    QPen result(Mixed(dc, Colour(pen->lopnColor)));
    // A pen that would be thinner than a pixel on the target is one pixel
    // wide; one wider than twice the target covers it as well as any wider.
    const double scale = std::min(device.scaleX, device.scaleY);
    const double widest = 2 * std::max(device.width, device.height) / scale;
    const double width = std::min(std::abs(pen->width), widest);
    result.setWidthF(std::isfinite(width) && width * scale > 1 ? width : 0);
    switch (style) {
    case PS_DASH: result.setStyle(Qt::DashLine); break;
    case PS_DOT: result.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: result.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: result.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    const unsigned cap = WMF_PEN_ENDCAP(pen), join = WMF_PEN_JOIN(pen);
    result.setCapStyle(cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : cap == PS_ENDCAP_FLAT ? Qt::FlatCap : Qt::RoundCap);
    result.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin : join == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
    return result;
}

Qt::BrushStyle HatchStyle(unsigned hatch) {
    switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
    }
}

// Patterns and hatches keep their size in target pixels, as on a screen.
QBrush MakeBrush(const Device& device, const wmfDC* dc) {
    const wmfBrush* brush = dc->brush;
    if (brush == nullptr) return Qt::NoBrush;
    QBrush result;
    switch (brush->lbStyle) {
    case BS_NULL: return Qt::NoBrush;
    case BS_HATCHED: result = QBrush(Mixed(dc, Colour(brush->lbColor)), HatchStyle(brush->lbHatch)); break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
        if (const WmfBitmap* bitmap = BitmapOf(device, brush->bmp); bitmap && !bitmap->image.isNull()) {
            result = QBrush(bitmap->image);
            break;
        }
        [[fallthrough]];
    default: return QBrush(Mixed(dc, Colour(brush->lbColor)));
    }
    result.setTransform(QTransform::fromScale(1 / device.scaleX, 1 / device.scaleY));
    return result;
}

Qt::FillRule FillRule(const wmfDC* dc) { return dc->polyfillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill; }

// Fills the path with the context's brush (hatches over the background
// colour in opaque mode) and outlines it with its pen.
void Paint(wmfAPI* api, const wmfDC* dc, QPainterPath path, bool fill) {
    if (!Prepare(api, dc)) return;
    const Device& device = DeviceOf(api);
    QPainter& painter = *device.painter;
    path.setFillRule(FillRule(dc));
    if (fill && dc->brush) {
        if (dc->brush->lbStyle == BS_HATCHED && dc->bgmode == OPAQUE) painter.fillPath(path, Colour(dc->bgcolor));
        painter.fillPath(path, MakeBrush(device, dc));
    }
    const QPen pen = MakePen(device, dc);
    if (pen.style() == Qt::NoPen) return;
    // A line on whole coordinates covers the pixels to its right and below,
    // not halves of the pixels on either side.
    const QTransform framed = painter.transform();
    painter.setTransform(framed * QTransform::fromTranslate(0.5, 0.5));
    painter.strokePath(path, pen);
    painter.setTransform(framed);
}

QPolygonF Polygon(const wmfD_Coord* points, unsigned count) {
    QPolygonF polygon;
    polygon.reserve(qsizetype(count));
    for (unsigned i = 0; i < count; ++i) polygon << QPointF(points[i].x, points[i].y);
    return polygon;
}

// libwmf gives an arc's end points relative to the ellipse's centre, the
// file's end first: from `start` to `end` the arc runs clockwise on the
// target. Angles are the ellipse's own, so each point's ray meets it there.
enum class ArcShape { Open, Pie, Chord };

QPainterPath ArcPath(const wmfDrawArc_t* arc, ArcShape shape) {
    const QRectF box = Corners(arc->TL, arc->BR);
    QPainterPath path;
    if (box.width() <= 0 || box.height() <= 0) return path;
    const double rx = box.width() / 2, ry = box.height() / 2;
    const auto angle = [&](const wmfD_Coord& p) { return std::atan2(-p.y / ry, p.x / rx) * 180 / std::numbers::pi; };
    const double from = angle(arc->start), to = angle(arc->end);
    double sweep = from - to; // clockwise from `start`, counter-clockwise from `end`
    if (sweep <= 0) sweep += 360;
    if (shape == ArcShape::Pie) path.moveTo(box.center());
    else path.arcMoveTo(box, to);
    path.arcTo(box, to, sweep);
    if (shape != ArcShape::Open) path.closeSubpath();
    return path;
}

void DrawPie(wmfAPI* api, wmfDrawArc_t* arc) { Paint(api, arc->dc, ArcPath(arc, ArcShape::Pie), true); }
void DrawChord(wmfAPI* api, wmfDrawArc_t* arc) { Paint(api, arc->dc, ArcPath(arc, ArcShape::Chord), true); }
void DrawArc(wmfAPI* api, wmfDrawArc_t* arc) { Paint(api, arc->dc, ArcPath(arc, ArcShape::Open), false); }

void DrawEllipse(wmfAPI* api, wmfDrawArc_t* arc) {
    QPainterPath path;
    path.addEllipse(Corners(arc->TL, arc->BR));
    Paint(api, arc->dc, path, true);
}

void DrawLine(wmfAPI* api, wmfDrawLine_t* line) {
    QPainterPath path(QPointF(line->from.x, line->from.y));
    path.lineTo(line->to.x, line->to.y);
    Paint(api, line->dc, path, false);
}

void DrawPolyline(wmfAPI* api, wmfPolyLine_t* line) {
    if (line->count < 2) return;
    QPainterPath path;
    path.addPolygon(Polygon(line->pt, line->count));
    Paint(api, line->dc, path, false);
}

void DrawPolygon(wmfAPI* api, wmfPolyLine_t* line) {
    if (line->count < 2) return;
    QPainterPath path;
    path.addPolygon(Polygon(line->pt, line->count));
    path.closeSubpath();
    Paint(api, line->dc, path, true);
}

void DrawPolyPolygon(wmfAPI* api, wmfPolyPoly_t* poly) {
    QPainterPath path;
    for (unsigned i = 0; i < poly->npoly; ++i) {
        if (poly->count[i] < 2 || poly->pt[i] == nullptr) continue;
        path.addPolygon(Polygon(poly->pt[i], poly->count[i]));
        path.closeSubpath();
    }
    Paint(api, poly->dc, path, true);
}

void DrawRectangle(wmfAPI* api, wmfDrawRectangle_t* rectangle) {
    QPainterPath path;
    const QRectF box = Corners(rectangle->TL, rectangle->BR);
    if (rectangle->width > 0 && rectangle->height > 0)
        path.addRoundedRect(box, rectangle->width / 2, rectangle->height / 2);
    else path.addRect(box);
    Paint(api, rectangle->dc, path, true);
}

void DrawPixel(wmfAPI* api, wmfDrawPixel_t* pixel) {
    if (!Prepare(api, pixel->dc)) return;
    const QRectF cell = QRectF(pixel->pt.x, pixel->pt.y, pixel->pixel_width, pixel->pixel_height).normalized();
    DeviceOf(api).painter->fillRect(cell, Mixed(pixel->dc, Colour(pixel->color)));
}

// A pattern block transfer: only the operations that need no source.
void DrawRop(wmfAPI* api, wmfROP_Draw_t* rop) {
    if (!Prepare(api, rop->dc)) return;
    const Device& device = DeviceOf(api);
    QPainter& painter = *device.painter;
    const QRectF box = Corners(rop->TL, rop->BR);
    switch (rop->ROP) {
    case PATCOPY: painter.fillRect(box, MakeBrush(device, rop->dc)); break;
    case PATINVERT:
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(box, MakeBrush(device, rop->dc));
        break;
    case DSTINVERT:
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(box, Qt::black);
        break;
    case BLACKNESS: painter.fillRect(box, Qt::black); break;
    case WHITENESS: painter.fillRect(box, Qt::white); break;
    default: break;
    }
}

// The record's bitmap, decoded by our own reader and owned by the run.
void ReadBitmap(wmfAPI* api, wmfBMP_Read_t* read) {
    read->bmp.width = read->bmp.height = 0;
    read->bmp.data = nullptr;
    if (read->buffer == nullptr || read->length <= 0) return;
    const std::span<const uint8_t> bytes(read->buffer, size_t(read->length));
    const auto header = ParseDibHeader(bytes, 0, bytes.size());
    if (!header || header->end > bytes.size()) return;
    const auto decoded = DecodeDibPixels(header->format, bytes.subspan(header->end));
    if (!decoded || decoded->bitsPerPixel != 32 || decoded->width > 0xFFFF || decoded->height > 0xFFFF) return;
    const qsizetype stride = qsizetype(decoded->bits.size()) / std::max(1, decoded->height);
    QImage image(decoded->width, decoded->height, QImage::Format_RGB32);
    if (image.isNull()) return;
    for (int32_t row = 0; row < decoded->height; ++row) {
        const uint8_t* from = decoded->bits.data() + qsizetype(decoded->height - 1 - row) * stride;
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(row));
        for (int32_t x = 0; x < decoded->width; ++x, from += 4)
            to[x] = 0xFF000000u | uint32_t(from[2]) << 16 | uint32_t(from[1]) << 8 | from[0];
    }
    auto bitmap = std::make_unique<WmfBitmap>(WmfBitmap{std::move(image), !header->format.topDown});
    read->bmp.width = uint16_t(decoded->width);
    read->bmp.height = uint16_t(decoded->height);
    read->bmp.data = bitmap.get();
    DeviceOf(api).bitmaps.emplace(bitmap.get(), std::move(bitmap));
}

void FreeBitmap(wmfAPI* api, wmfBMP* bitmap) {
    DeviceOf(api).bitmaps.erase(bitmap->data);
    bitmap->data = nullptr;
}

// libwmf reads a destination size as unsigned and passes its magnitude
// times the mapping's; the signed size read back from it says which way
// the picture runs in device space.
double DestinationExtent(double perSourcePixel, unsigned sourcePixels, double mapping) {
    if (mapping == 0 || !std::isfinite(perSourcePixel)) return 0;
    const long stored = std::lround(perSourcePixel * sourcePixels / std::abs(mapping));
    const long logical = stored >= 0x8000 ? stored - 0x10000 : stored;
    return double(logical) * mapping;
}

void DrawBitmap(wmfAPI* api, wmfBMP_Draw_t* draw) {
    const WmfBitmap* bitmap = BitmapOf(DeviceOf(api), draw->bmp);
    if (bitmap == nullptr || draw->crop.w == 0 || draw->crop.h == 0 || !Prepare(api, draw->dc)) return;
    const QImage& image = bitmap->image;
    const int top = bitmap->bottomUp ? image.height() - draw->crop.y - draw->crop.h : draw->crop.y;
    const QRect source = QRect(draw->crop.x, top, draw->crop.w, draw->crop.h).intersected(image.rect());
    if (source.isEmpty()) return;
    const double width = DestinationExtent(draw->pixel_width, draw->crop.w, draw->dc->pixel_width);
    const double height = DestinationExtent(draw->pixel_height, draw->crop.h, draw->dc->pixel_height);
    if (width == 0 || height == 0) return;
    const QImage part = image.copy(source).mirrored(width < 0, height < 0);
    const QRectF target = QRectF(draw->pt.x, draw->pt.y, width, height).normalized();
    QPainter& painter = *DeviceOf(api).painter;
    switch (draw->type) {
    case SRCPAINT: painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case SRCAND: painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCINVERT: painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    default: painter.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
    painter.drawImage(target, part);
}

QFont MakeFont(const wmfFont* font) {
    QFont result(QString::fromLatin1(font->lfFaceName ? font->lfFaceName : ""));
    result.setPixelSize(256);
    if (font->lfWeight > 0) result.setWeight(QFont::Weight(std::clamp<int>(font->lfWeight, 100, 900)));
    result.setItalic(font->lfItalic != 0);
    result.setUnderline(font->lfUnderline != 0);
    result.setStrikeOut(font->lfStrikeOut != 0);
    return result;
}

// libwmf gives a start point and the box the text will fill (as wide as
// our own measure of it) from the context's alignment, but puts the
// baseline a whole font height below a top reference point and centres
// right-aligned text as well; the reference point is taken back from what
// it gives and the text laid out on it with the installed font's metrics,
// in a frame turned by the font's escapement.
void DrawText(wmfAPI* api, wmfDrawText_t* text) {
    if (qGuiApp == nullptr || text->str == nullptr || text->dc->font == nullptr || !Prepare(api, text->dc)) return;
    const QString string = QString::fromLatin1(text->str);
    const QFont font = MakeFont(text->dc->font);
    const QFontMetricsF metrics(font);
    const double advance = metrics.horizontalAdvance(string);
    const double size = std::abs(text->font_height) / 256;
    if (advance <= 0 || size <= 0 || !std::isfinite(size)) return;

    const double angle = WMF_TEXT_ANGLE(text->dc->font);
    const double width =
        (text->bbox.TR.x - text->bbox.TL.x) * std::cos(angle) - (text->bbox.TR.y - text->bbox.TL.y) * std::sin(angle);
    const double fit = width > 0 ? std::clamp(width / (advance * size), 0.5, 2.0) : 1.0;
    const double shown = advance * size * fit;
    const unsigned horizontal = text->dc->textalign & TA_CENTER, vertical = text->dc->textalign & TA_BASELINE;
    const double referenceX = horizontal == TA_LEFT ? 0 : shown / 2;
    const double referenceY = vertical == TA_TOP ? -std::abs(text->font_height) : 0;
    const double ascent = metrics.ascent() * size, descent = metrics.descent() * size;
    const double x = referenceX - (horizontal == TA_CENTER ? shown / 2 : horizontal == TA_RIGHT ? shown : 0);
    const double baseline = referenceY + (vertical == TA_TOP ? ascent : vertical == TA_BOTTOM ? -descent : 0);

    QPainter& painter = *DeviceOf(api).painter;
    painter.save();
    // The record's rectangle is filled with the background colour when it
    // asks, the text's own cell in the opaque background mode.
    const QRectF rectangle = Corners(text->TL, text->BR);
    if ((text->flags & ETO_OPAQUE) && !rectangle.isEmpty()) painter.fillRect(rectangle, Colour(text->dc->bgcolor));
    if (text->flags & ETO_CLIPPED) painter.setClipRect(rectangle, Qt::IntersectClip);
    painter.translate(text->pt.x, text->pt.y);
    painter.rotate(-angle * 180 / std::numbers::pi);
    if (text->dc->bgmode == OPAQUE)
        painter.fillRect(QRectF(x, baseline - ascent, shown, ascent + descent), Colour(text->dc->bgcolor));
    painter.translate(x, baseline);
    painter.scale(size * fit, size);
    painter.setFont(font);
    painter.setPen(Mixed(text->dc, Colour(text->dc->textcolor)));
    DrawTextUnderAnyTransform(painter, QPointF(0, 0), string);
    painter.restore();
}

// Colours that a flood takes for the given one: drawn edges are smoothed,
// so a near colour counts.
bool SameColour(QRgb pixel, QRgb colour) {
    return qAlpha(pixel) > 192 && std::abs(qRed(pixel) - qRed(colour)) < 48 &&
           std::abs(qGreen(pixel) - qGreen(colour)) < 48 && std::abs(qBlue(pixel) - qBlue(colour)) < 48;
}

// The pixels of a flood, found row run by row run, each run as long as
// its row lets it run and found once. Each is painted once it is marked
// seen, and only unseen pixels are read: what lies beside a run in its own
// row is seen or does not fill, so the painting never changes a pixel that
// is read afterwards.
class FloodFill {
public:
    FloodFill(const QImage& image, QRgb colour, bool surface, PixelPainter& painter)
        : bits_(image.constBits()), stride_(image.bytesPerLine()), width_(image.width()), height_(image.height()),
          colour_(colour), surface_(surface), painter_(painter), seen_(size_t(width_) * size_t(height_)) {}

    void From(QPoint start) {
        if (!Open(start.x(), start.y())) return;
        Find(start.x(), start.y());
        while (!pending_.empty()) {
            const Run run = pending_.front();
            pending_.pop_front();
            for (const int y : {run.y - 1, run.y + 1}) {
                if (y < 0 || y >= height_) continue;
                for (int x = run.left; x <= run.right; ++x)
                    if (Open(x, y)) x = Find(x, y);
            }
        }
        Paint();
    }

private:
    struct Run {
        int y, left, right;
    };

    bool Open(int x, int y) const {
        if (seen_[size_t(y) * size_t(width_) + size_t(x)]) return false;
        const auto* row = reinterpret_cast<const QRgb*>(bits_ + qsizetype(y) * stride_);
        return SameColour(row[x], colour_) == surface_;
    }

    // The run through (x, y), marked seen, painted and left for its
    // neighbours to be looked at; its right end.
    int Find(int x, int y) {
        int left = x, right = x;
        while (left > 0 && Open(left - 1, y)) --left;
        while (right + 1 < width_ && Open(right + 1, y)) ++right;
        const size_t row = size_t(y) * size_t(width_);
        std::fill(seen_.begin() + long(row + size_t(left)), seen_.begin() + long(row + size_t(right) + 1), true);
        pending_.push_back({y, left, right});
        batch_.push_back(QRect(left, y, right - left + 1, 1));
        if (batch_.size() >= PixelPainter::kBatch) Paint();
        return right;
    }

    void Paint() {
        painter_.Paint(batch_);
        batch_.clear();
    }

    const uchar* const bits_;
    const qsizetype stride_;
    const int width_, height_;
    const QRgb colour_;
    const bool surface_;
    PixelPainter& painter_;
    std::vector<bool> seen_;
    // Runs are looked at in the order found: in a picture of stripes or of
    // a comb those waiting are then about one row's worth, where the last
    // found first would keep one for every four pixels waiting.
    std::deque<Run> pending_;
    std::vector<QRect> batch_;
};

// Fills with the brush from the point, through the pixels of the given
// colour (a surface fill) or up to pixels of it (a border fill), row runs
// four-connected, on what has been drawn so far.
void Flood(wmfAPI* api, wmfFlood_t* flood) {
    if (!Prepare(api, flood->dc)) return;
    QPainter& painter = *DeviceOf(api).painter;
    const QImage* image = DeviceOf(api).target;
    if (image == nullptr) return;
    // A point far outside the target would not round to an int.
    const QPointF at = painter.transform().map(QPointF(flood->pt.x, flood->pt.y));
    if (!(std::abs(at.x()) < 1e9 && std::abs(at.y()) < 1e9)) return;
    const QPoint start = at.toPoint();
    if (!image->rect().contains(start)) return;
    // The pattern lines up with the target's corner.
    QBrush brush = MakeBrush(DeviceOf(api), flood->dc);
    brush.setTransform(QTransform());
    PixelPainter pixels(painter, brush);
    FloodFill(*image, qRgb(flood->color.r, flood->color.g, flood->color.b), flood->type == FLOODFILLSURFACE, pixels)
        .From(start);
}

// The pixels whose centres a rectangle in device space holds: those that
// a fill without smoothing covers, within the target.
QRect PixelRect(const Device& device, const QRectF& rect) {
    const QRectF mapped = device.painter->transform().mapRect(rect.normalized());
    const int width = device.target->width(), height = device.target->height();
    return QRect(QPoint(FirstPixelPast(mapped.left(), width), FirstPixelPast(mapped.top(), height)),
                 QPoint(FirstPixelPast(mapped.right(), width) - 1, FirstPixelPast(mapped.bottom(), height) - 1));
}

// A region's rectangles on the target's pixels; those that hold none left out.
std::vector<QRect> PixelRects(const Device& device, const wmfPolyRectangle_t* region) {
    std::vector<QRect> rects;
    for (unsigned i = 0; i < region->count; ++i)
        if (const QRect rect = PixelRect(device, Corners(region->TL[i], region->BR[i])); !rect.isEmpty())
            rects.push_back(rect);
    return rects;
}

void PaintRegion(wmfAPI* api, wmfPolyRectangle_t* region) {
    if (!Prepare(api, region->dc)) return;
    const Device& device = DeviceOf(api);
    const std::vector<QRect> rects = PixelRects(device, region);
    PixelPainter(*device.painter, OnPixels(MakeBrush(device, region->dc), device.painter->transform())).Paint(rects);
}

// A frame of the given thickness inside each rectangle, in the brush: the
// pixels of the rectangle or of the one drawn in by the thickness, not both.
void FrameRegion(wmfAPI* api, wmfPolyRectangle_t* region) {
    if (!Prepare(api, region->dc)) return;
    const Device& device = DeviceOf(api);
    std::vector<QRect> frames;
    for (unsigned i = 0; i < region->count; ++i) {
        const QRectF outer = Corners(region->TL[i], region->BR[i]);
        const QRectF inner = outer.adjusted(region->width, region->height, -region->width, -region->height);
        const QRegion frame = QRegion(PixelRect(device, outer)).xored(PixelRect(device, inner));
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    PixelPainter(*device.painter, OnPixels(MakeBrush(device, region->dc), device.painter->transform())).Paint(frames);
}

// Qt lays a clip region out as spans for each of its rectangles on each row
// of its height at once, and counts them in an int; a region that would
// take more clips to its bounding rectangle, which no drawing in use comes
// near.
constexpr int64_t kMostClipSpans = int64_t(1) << 22;

// The region of the rectangles, which libwmf gives in bands of one top and
// bottom each, left to right.
QRegion ClipOf(std::vector<QRect> rects) {
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    });
    QRect bounds;
    std::vector<QRect> bands;
    bool banded = true;
    for (const QRect& rect : rects) {
        bounds |= rect;
        QRect* last = bands.empty() ? nullptr : &bands.back();
        const bool sameBand = last && rect.top() == last->top() && rect.bottom() == last->bottom();
        if (sameBand && rect.left() <= last->right() + 1) last->setRight(std::max(last->right(), rect.right()));
        else if (!last || sameBand || rect.top() > last->bottom()) bands.push_back(rect);
        else banded = false;
    }
    if (!banded || int64_t(bands.size()) * bounds.height() > kMostClipSpans) return QRegion(bounds);
    QRegion region;
    region.setRects(bands.data(), int(bands.size()));
    return region;
}

// The clip region as rectangles in device space, taken on the target's
// pixels as fills take them; none clears it.
void ClipRegion(wmfAPI* api, wmfPolyRectangle_t* region) {
    Device& device = DeviceOf(api);
    EnsureFramed(device, region->dc);
    if (!device.drawable) return;
    QPainter& painter = *device.painter;
    if (region->count == 0) {
        painter.setClipping(false);
        return;
    }
    const QRegion clip = ClipOf(PixelRects(device, region));
    const QTransform framed = painter.transform();
    painter.resetTransform();
    painter.setClipRegion(clip);
    painter.setTransform(framed);
}

// libwmf sizes text with these while it scans and plays: widths from the
// installed font of the name (a 1-point font's, in points), so that what it
// lays out is what DrawText draws.
void MapFont(wmfAPI*, wmfFont*) {}

float StringWidth(wmfAPI*, wmfFont* font, char* text) {
    if (text == nullptr) return 0;
    const QString string = QString::fromLatin1(text);
    if (qGuiApp == nullptr || font == nullptr) return float(string.size()) / 2;
    return float(QFontMetricsF(MakeFont(font)).horizontalAdvance(string) / 256);
}

void Nothing(wmfAPI*) {}
void NoUserData(wmfAPI*, wmfUserData_t*) {}

void SetUpDevice(wmfAPI* api) {
    auto* functions = static_cast<wmfFunctionReference*>(wmf_malloc(api, sizeof(wmfFunctionReference)));
    api->function_reference = functions;
    if (functions == nullptr) return;
    std::memset(functions, 0, sizeof *functions);
    functions->device_open = functions->device_close = functions->device_begin = functions->device_end = &Nothing;
    functions->flood_interior = functions->flood_exterior = &Flood;
    functions->draw_pixel = &DrawPixel;
    functions->draw_pie = &DrawPie;
    functions->draw_chord = &DrawChord;
    functions->draw_arc = &DrawArc;
    functions->draw_ellipse = &DrawEllipse;
    functions->draw_line = &DrawLine;
    functions->poly_line = &DrawPolyline;
    functions->draw_polygon = &DrawPolygon;
    functions->draw_polypolygon = &DrawPolyPolygon;
    functions->draw_rectangle = &DrawRectangle;
    functions->rop_draw = &DrawRop;
    functions->bmp_draw = &DrawBitmap;
    functions->bmp_read = &ReadBitmap;
    functions->bmp_free = &FreeBitmap;
    functions->draw_text = &DrawText;
    functions->udata_init = functions->udata_copy = functions->udata_set = functions->udata_free = &NoUserData;
    functions->region_frame = &FrameRegion;
    functions->region_paint = &PaintRegion;
    functions->region_clip = &ClipRegion;
    auto* fonts = static_cast<wmfFontData*>(wmf_malloc(api, sizeof(wmfFontData)));
    api->font_data = fonts;
    if (fonts == nullptr) return;
    fonts->map = &MapFont;
    fonts->stringwidth = &StringWidth;
    fonts->user_data = nullptr;
}

// What libwmf keeps while it plays grows with some records, and its work
// with what it keeps: a clip record leaves memory on a list that every
// later free searches, until a RestoreDC gives it back; a saved state
// stays on that list until restored; an exclusion can split every band of
// the clip region in force, which each later clip record walks; a region's
// rectangles are joined one by one. Drawings in use stay far inside these
// limits: records past them are left out of the copy libwmf plays, and a
// region of more rectangles is the bounding rectangle it declares.
constexpr size_t kMostClipRecords = 1024, kMostExclusions = 16, kMostSavedStates = 64, kMostRegionRectangles = 4096;

class RecordLimits {
public:
    // False for a record to leave out. A RestoreDC is taken to give back
    // one saved state, the least libwmf gives back for any.
    bool Keep(uint16_t function) {
        constexpr uint16_t kSaveDC = 0x001E, kRestoreDC = 0x0127, kExcludeClipRect = 0x0415,
                           kIntersectClipRect = 0x0416, kOffsetClipRgn = 0x0220, kSelectClipRegion = 0x012C;
        switch (function) {
        case kSaveDC:
            if (saved_.size() >= kMostSavedStates) return ++unsaved_, false;
            saved_.push_back(inForce_);
            return true;
        case kRestoreDC:
            if (unsaved_ > 0) return --unsaved_, false;
            if (!saved_.empty()) inForce_ = saved_.back(), saved_.pop_back();
            return true;
        case kExcludeClipRect:
            if (inForce_.exclusions >= kMostExclusions || inForce_.clips >= kMostClipRecords) return false;
            ++inForce_.exclusions, ++inForce_.clips;
            return true;
        case kIntersectClipRect:
        case kOffsetClipRgn:
        case kSelectClipRegion:
            if (inForce_.clips >= kMostClipRecords) return false;
            ++inForce_.clips;
            return true;
        default: return true;
        }
    }

private:
    struct InForce {
        size_t clips = 0, exclusions = 0;
    };
    InForce inForce_;
    std::vector<InForce> saved_;
    size_t unsaved_ = 0; // SaveDC records left out, whose RestoreDC records go too
};

// A region record's rectangles, counted in its scans: each an edge count,
// top, bottom, the edges and the count again.
size_t RegionRectangles(std::span<const uint8_t> record) {
    constexpr size_t kScansFrom = 6 + 22;
    size_t rectangles = 0;
    for (size_t at = kScansFrom; at + 2 <= record.size(); at += (size_t(LoadLE16(&record[at])) + 3) * 2)
        rectangles += LoadLE16(&record[at]) / 2;
    return rectangles;
}

// The region record of one rectangle, the bounds the record declares.
void AppendBoundsRegion(std::vector<unsigned char>& copy, std::span<const uint8_t> record) {
    const size_t at = copy.size();
    copy.resize(at + 40);
    StoreLE32(&copy[at], 20);
    StoreLE16(&copy[at + 4], 0x06FF);
    StoreLE16(&copy[at + 8], 6);                                       // a region
    StoreLE16(&copy[at + 14], 34);                                     // its size in bytes
    StoreLE16(&copy[at + 16], 1);                                      // one scan
    StoreLE16(&copy[at + 18], 2);                                      // of two edges
    std::copy_n(record.begin() + 20, 8, copy.begin() + long(at + 20)); // left, top, right, bottom
    StoreLE16(&copy[at + 28], 2);
    std::copy_n(record.begin() + 22, 2, copy.begin() + long(at + 30)); // top
    std::copy_n(record.begin() + 26, 2, copy.begin() + long(at + 32)); // bottom
    std::copy_n(record.begin() + 20, 2, copy.begin() + long(at + 34)); // left
    std::copy_n(record.begin() + 24, 2, copy.begin() + long(at + 36)); // right
    StoreLE16(&copy[at + 38], 2);
}

// The copy libwmf plays. It reads a flood fill record (three parameters)
// as an extended one (four, the first the fill type) and refuses the file
// for it: the copy has each as the extended record of the same meaning.
// Records past the limits above are left out. The header's sizes follow.
// The records' lengths were checked before.
std::vector<unsigned char> PlayableCopy(std::span<const uint8_t> bytes) {
    constexpr uint16_t kFloodFill = 0x0419, kExtFloodFill = 0x0548, kCreateRegion = 0x06FF, kEndOfFile = 0x0000;
    const size_t header = ReadLE32(bytes, 0) == 0x9AC6CDD7 ? 22 : 0;
    std::vector<unsigned char> copy(bytes.begin(), bytes.begin() + long(std::min(bytes.size(), header + 18)));
    size_t pos = copy.size();
    RecordLimits limits;
    bool rewritten = false;
    while (pos < bytes.size()) {
        const auto words = ReadLE32(bytes, pos);
        const auto function = ReadLE16(bytes, pos + 4);
        if (!words || !function || *words < 3 || *words > (bytes.size() - pos) / 2) break;
        const auto record = bytes.subspan(pos, size_t(*words) * 2);
        if (*function == kFloodFill && *words == 7) {
            const size_t at = copy.size();
            copy.resize(at + 16);
            StoreLE32(&copy[at], 8);
            StoreLE16(&copy[at + 4], kExtFloodFill);
            StoreLE16(&copy[at + 6], FLOODFILLBORDER);
            std::copy_n(record.begin() + 6, 8, copy.begin() + long(at + 8));
            rewritten = true;
        } else if (*function == kCreateRegion && record.size() >= 28 &&
                   RegionRectangles(record) > kMostRegionRectangles) {
            AppendBoundsRegion(copy, record);
            rewritten = true;
        } else if (limits.Keep(*function)) {
            copy.insert(copy.end(), record.begin(), record.end());
        } else {
            rewritten = true;
        }
        pos += record.size();
        if (*function == kEndOfFile) break;
    }
    copy.insert(copy.end(), bytes.begin() + long(pos), bytes.end());
    if (rewritten && copy.size() >= header + 18) {
        const int64_t size = int64_t(LoadLE32(&copy[header + 6])) + (int64_t(copy.size()) - int64_t(bytes.size())) / 2;
        StoreLE32(&copy[header + 6], uint32_t(std::clamp<int64_t>(size, 0, UINT32_MAX)));
        StoreLE32(&copy[header + 12], std::max<uint32_t>(LoadLE32(&copy[header + 12]), 20));
    }
    return copy;
}

// Scans the metafile, then plays it when the device has a painter. False
// when libwmf refuses it or its scan finds nothing painted.
bool Run(std::span<const uint8_t> bytes, Device& device) {
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = &SetUpDevice;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    // The light player: no font files are read, our device measures text.
    if (wmf_lite_create(&api, flags, &options) != wmf_E_None || api->function_reference == nullptr ||
        api->font_data == nullptr) {
        if (api) wmf_lite_destroy(api);
        return false;
    }
    api->user_data = &device;
    std::vector<unsigned char> contents = PlayableCopy(bytes);
    bool played = false;
    if (wmf_mem_open(api, contents.data(), long(contents.size())) == wmf_E_None) {
        wmfD_Rect bbox{};
        if (wmf_scan(api, 0, &bbox) == wmf_E_None && !IsEmpty(bbox) && std::isfinite(bbox.BR.x - bbox.TL.x) &&
            std::isfinite(bbox.BR.y - bbox.TL.y)) {
            device.scanned = bbox;
            played = device.painter == nullptr || wmf_play(api, 0, &bbox) == wmf_E_None;
        }
        wmf_mem_close(api);
    }
    wmf_lite_destroy(api);
    device.bitmaps.clear();
    return played;
}

bool PaintsNothing(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) return false;
    }
    return true;
}

} // namespace

bool PlayWindowsMetafile(std::span<const uint8_t> bytes, const std::optional<WmfBounds>& bounds, QImage& target) {
    // A frame that nothing painted falls inside is no frame of this picture:
    // the painted extent takes its place.
    for (const bool byPainted : {false, true}) {
        Device device;
        device.width = target.width();
        device.height = target.height();
        device.bounds = bounds;
        device.framedByPainted = byPainted;
        device.target = &target;
        target.fill(Qt::transparent);
        BoundedCanvas canvas(target);
        QPainter painter(&canvas);
        // Smoothed edges keep the hairlines that office programs write as thin polygons.
        painter.setRenderHint(QPainter::Antialiasing);
        device.painter = &painter;
        if (!Run(bytes, device)) return false;
        painter.end();
        if (!PaintsNothing(target)) break;
    }
    return true;
}

bool WindowsMetafilePaintsSomething(std::span<const uint8_t> bytes) {
    Device device;
    return Run(bytes, device);
}

} // namespace platform
