// Lines and shapes: dash style, width, draw mode, and the line, rectangle,
// ellipse and polygon operators.
#include "PDFClass_State.h"

#include "pdf/PDFError.h"
#include "pdf/PDFNumbers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBezierCircle = 11.0 / 20.0; // control-point factor of a quarter ellipse

// Closing paint operators per draw mode; rectangles need no explicit close, since re already draws
// a closed path.
struct Paint {
    const char* Shape; // ellipse and polygon
    const char* Rectangle;
};

Paint PaintFor(const std::string& drawMode) {
    // Fill only: close and fill; fill and stroke: B; anything else: close and stroke.
    if (drawMode == "D") return {"h f", "f"};
    if (drawMode == "DB") return {"B", "B"};
    return {"s", "s"};
}

} // namespace

std::string PDFClass::State::DashPattern(int32_t style) const {
    // Dash and gap lengths are multiples of the unit, floored to whole points; style 1 in
    // centimetres gives "[453 226 ] 0 d". Any other style is a solid line.
    auto lengths = [this](std::initializer_list<int> multiples) {
        std::string line = "[";
        for (int m : multiples) line += std::to_string(static_cast<int64_t>(std::floor(m * UnitFactor))) + " ";
        return line + "] 0 d";
    };
    switch (style) {
    case 1: return lengths({16, 8});
    case 2: return lengths({8, 7, 2, 7});
    case 3: return lengths({8, 4, 2, 4, 2, 4});
    default: return "[] 0 d";
    }
}

void PDFClass::State::PDFSetLineStyle(int32_t pLineStyle) { DashOperator = DashPattern(pLineStyle); }

void PDFClass::State::PDFSetDrawMode(int32_t pDrawMode) {
    // 1 fills, 2 fills and strokes, anything else strokes only; PaintFor and DrawModeColourLines
    // read this string.
    DrawModeOperator = pDrawMode == 1 ? "D" : pDrawMode == 2 ? "DB" : "";
}

// Converts user units to points and flips y to PDF's bottom-up origin.
void PDFClass::State::MoveTo(double x, double y) { Content(PointX(x) + " " + PointY(y) + " m"); }

void PDFClass::State::LineTo(double x, double y) { Content(PointX(x) + " " + PointY(y) + " l"); }

// Takes coordinates already in points, unlike MoveTo and LineTo.
std::string PDFClass::State::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) const {
    return Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Num(x3) + " " + Num(y3) + " c";
}

void PDFClass::State::DrawModeColourLines() {
    // Sets the colours the paint operator needs: stroke colour for outlines, fill colour for
    // fills, both for fill and stroke.
    if (DrawModeOperator.empty()) {
        Content(LineColorOp);
    } else {
        Content(DrawColorOp);
        if (DrawModeOperator == "DB") Content(LineColorOp);
    }
}

void PDFClass::State::StraightLine(const char* kind, double x1, double y1, double x2, double y2) {
    // The %DEBUT_ and %FIN_ lines are PDF comments bracketing each shape in the content stream.
    Content(std::string("%DEBUT_") + kind + "/%");
    Content(DashOperator);
    MoveTo(x1, y1);
    LineTo(x2, y2);
    Content(LineColorOp);
    Content(Num(LineWidth * UnitFactor) + " w S");
    Content(std::string("%FIN_") + kind + "/%");
}

// Later filled shapes and cells take the stroke colour as their fill.
void PDFClass::State::DrawColourFromLineColour() {
    std::string op = LineColorOp;
    // An RGB stroke operator "r g b RG" becomes "r g b rg"; any other, such as grey "0 G", loses
    // its last character and gains "g".
    if (op.size() >= 2 && op.compare(op.size() - 2, 2, "RG") == 0) DrawColorOp = op.substr(0, op.size() - 2) + "rg";
    else if (!op.empty()) DrawColorOp = op.substr(0, op.size() - 1) + "g";
}

void PDFClass::State::PDFDrawLine(double X1, double Y1, double X2, double Y2) {
    StraightLine("LN", X1, Y1, X2, Y2);
    // The cursor moves to the larger of each pair of coordinates.
    CurrentX = std::max(X1, X2);
    CurrentY = std::max(Y1, Y2);
}

void PDFClass::State::PDFDrawLineHor(double x, double y, double w) {
    DrawColourFromLineColour();
    StraightLine("LNH", x, y, x + w, y);
    CurrentX = x + w;
    CurrentY = y;
}

void PDFClass::State::PDFDrawLineVer(double x, double y, double H) {
    DrawColourFromLineColour();
    StraightLine("LNV", x, y, x, y + H);
    CurrentX = x;
    CurrentY = y + H;
}

void PDFClass::State::PDFDrawRectangle(double x, double y, double w, double H, const std::string& URLLink) {
    Content("%DEBUT_RECT/%");
    DrawModeColourLines();
    Content(DashOperator);
    // The height is negated because (x, y) is the top-left corner in top-down user space and the
    // rectangle extends downward in PDF space.
    Content(PointX(x) + " " + PointY(y) + " " + Num(w * UnitFactor) + " " + Num(-H * UnitFactor) + " re " +
            PaintFor(DrawModeOperator).Rectangle);
    Content(Num(LineWidth * UnitFactor) + " w S");
    PDFSetTextColor(16777215.0);
    LinkText = "LINK";
    LinkKind = "RECTANGLE";
    LinkWidth = pdfwriter::ToInt32(w);
    AddUrlLink(URLLink, "RECTANGLE", std::floor(x + 5), std::floor(y + H / 2));
    Content("%FIN_RECT/%");
    LinkKind.clear();
    CurrentX = x;
    CurrentY = y + H;
}

void PDFClass::State::PDFDrawEllipse(double x, double y, double rx, double ry, const std::string& URLLink) {
    // A zero ry draws a circle.
    if (ry == 0) ry = rx;
    // rx and ry are the full width and height of the bounding box starting at (x, y); halving
    // gives the radii. Four Bezier quarters run from the left middle point around the box.
    const double a = rx / 2, b = ry / 2, kappa = kBezierCircle;
    const double H = CurrentPageHeight(), k = UnitFactor;
    // Points are scaled and flipped here because CurveTo does no conversion.
    auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        Content(CurveTo(x1 * k, H - y1 * k, x2 * k, H - y2 * k, x3 * k, H - y3 * k));
    };
    DrawModeColourLines();
    Content(DashOperator);
    MoveTo(x, y + b);
    curve(x, y + b - kappa * b, x + a - kappa * a, y, x + a, y);
    curve(x + a + kappa * a, y, x + 2 * a, y + b - kappa * b, x + 2 * a, y + b);
    curve(x + 2 * a, y + b + kappa * b, x + a + kappa * a, y + 2 * b, x + a, y + 2 * b);
    curve(x + a - kappa * a, y + 2 * b, x, y + b + kappa * b, x, y + b);
    Content(Num(LineWidth * k) + " w " + PaintFor(DrawModeOperator).Shape);
    PDFSetTextColor(16777215.0);
    LinkText = "LINK";
    LinkKind = "ELLIPSE";
    AddUrlLink(URLLink, "ELLIPSE", std::floor(x - a), std::floor(y + b - kappa * b));
    LinkKind.clear();
    CurrentX = x;
    CurrentY = y + b;
}

void PDFClass::State::PDFDrawPolygon(const std::vector<double>& pParam) {
    // Reads a flat x, y list and throws on a missing value, so an empty list, a single value or an
    // odd trailing x all throw.
    auto element = [&](size_t i) {
        if (i >= pParam.size())
            throw PDFError(PDFErrors::SubscriptOutOfRange, "A polygon needs an x and a y for every point");
        return pParam[i];
    };
    DrawModeColourLines();
    Content("%DEBUT_POLY/%");
    Content(DashOperator);
    MoveTo(element(0), element(1));
    for (size_t i = 2; i + 1 <= pParam.size(); i += 2) LineTo(element(i), element(i + 1));
    // Closes the outline back to the first point.
    LineTo(element(0), element(1));
    Content(Num(LineWidth * UnitFactor) + " w " + PaintFor(DrawModeOperator).Shape);
    Content("%FIN_POLY/%");
}
