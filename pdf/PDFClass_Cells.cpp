// Text cells: a text broken at blanks into lines that fit a width, each line
// framed, filled and aligned.
#include "PDFClass_State.h"

#include "pdf/PDFError.h"
#include "pdf/PDFNumbers.h"
#include "pdf/PDFTextEncoding.h"

#include <cctype>
#include <cmath>

namespace {

// Strips only leading and trailing spaces, not other blanks: "  1 0 0 RG " gives "1 0 0 RG", and a
// text of spaces only gives an empty string.
std::string Trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool HasLetter(const std::string& border, char letter) {
    for (char c : border)
        if (std::toupper(static_cast<unsigned char>(c)) == letter) return true;
    return false;
}

// The frame of each line of a cell: sides on every line, the top on the
// first, the bottom on the last.
struct BorderPlan {
    std::string Sides;
    bool Top = false, Bottom = false;
    std::string First() const { return Sides + (Top ? "T" : ""); }
    std::string Following() const { return Sides; }
    // A cell of one line also gets the top: with sides LR and both edges, the only line is LRTB;
    // otherwise the lines are LRT, then LR, and finally LRB.
    std::string Last(bool onlyLine) const { return (onlyLine ? First() : Following()) + (Bottom ? "B" : ""); }
};

} // namespace

// Codes 0 to 5 map straight to a border. Other numbers are read digit by digit as 4 L, 5 R, 2 T, 3
// B, in that fixed order: 24 and 42 both give LT, and 67 gives an empty border that PDFCell
// refuses.
void PDFClass::State::PDFSetBorder(int32_t gBorder) {
    static const char* const kCodes[] = {"0", "1", "T", "B", "L", "R"};
    if (gBorder >= 0 && gBorder <= 5) {
        Border = kCodes[gBorder];
        return;
    }
    std::string digits = std::to_string(gBorder);
    Border.clear();
    for (auto [digit, letter] : {std::pair{'4', 'L'}, {'5', 'R'}, {'2', 'T'}, {'3', 'B'}})
        if (digits.find(digit) != std::string::npos) Border += letter;
}

void PDFClass::State::CellText(const std::string& ansi, double x, double y, double w, double h) {
    const double k = UnitFactor, H = CurrentPageHeight();
    std::string escaped = pdfwriter::EscapeLiteral(ansi);
    int font = FontReference();
    PrepareFontSize();
    if (!LineColorOp.empty()) Content(Trimmed(LineColorOp));
    if (!DrawColorOp.empty()) Content(DrawColorOp);
    std::string frame;
    if (Border == "1" || Fill) {
        const char* op = (Fill && Border == "1") ? "B" : Fill ? "f" : "S";
        frame = PointX(x) + " " + PointY(y) + " " + Num(w * k) + " " + Num(-h * k) + " re " + op + "\r";
    }
    if (Border != "0" && Border != "1") {
        Content(Num(LineWidth * k) + " w");
        auto segment = [&](double x1, double y1, double x2, double y2, const char* end) {
            frame += PointX(x1) + " " + PointY(y1) + " m " + PointX(x2) + " " + PointY(y2) + " l S" + end + "\r";
        };
        if (HasLetter(Border, 'L')) segment(x, y, x, y + h, "");
        if (HasLetter(Border, 'T')) segment(x, y, x + w, y, " ");
        if (HasLetter(Border, 'R')) segment(x + w, y, x + w, y + h, " ");
        if (HasLetter(Border, 'B')) segment(x, y + h, x + w, y + h, " ");
    }
    // Reset after each line, so a later PDFCell is unframed until PDFSetBorder is called again.
    Border = "0";
    if (Alignment.empty()) Alignment = "L";
    double dx = 0;
    // Offsets in points from the left edge: with w*k of 200, a margin of 2 and a text 50.4 wide, R
    // gives 200-2-50 = 148, C gives (200-50)/2 = 75, L gives 4, and any other alignment leaves 0.
    if (Alignment == "R") {
        dx = std::nearbyint(w * k - CellMargin - std::nearbyint(AnsiStringWidth(ansi, BaseFont, FontSize)));
    } else if (Alignment == "C") {
        dx = std::nearbyint((w * k - std::nearbyint(AnsiStringWidth(ansi, BaseFont, FontSize))) / 2);
    } else if (Alignment == "L") {
        dx = 2 * CellMargin;
    } else if (Alignment == "FJ") {
        int blanks = pdfwriter::CountOccurrences(ansi, " ");
        double tw = AnsiStringWidth(ansi, BaseFont, FontSize);
        // Spreads the leftover width over the blanks: w*k 200, three blanks, margin 2 and text 180
        // give (200-8-180)/3 = 4; with no blank the divisor is 1.
        WordSpacing = (w * k - (blanks + 1) * CellMargin - tw) / (blanks == 0 ? 1 : blanks);
        Content(Num(WordSpacing * k, 3) + " Tw");
        dx = 2 * CellMargin;
    }
    if (!frame.empty()) Content(frame);
    // The baseline sits half the row below y, lowered by 0.3 of the font size: page height 842, h
    // 10, y 100, k 1 and size 10 give 842-(5+100+3) = 734.
    const double Y = H - (h * k / 2 + y * k + 0.3 * FontSize);
    const double X = dx + x * k;
    std::string bar;
    if (Underline) bar = UnderlineOperator(true, ansi, X, Y);
    if (!TextColorOp.empty()) {
        Content("q " + TextColorOp + " ");
        if (!bar.empty()) Content(bar);
    }
    LinkX = x;
    LinkY = y;
    Content("BT");
    Content("/F" + std::to_string(font) + " " + std::to_string(FontSize) + " Tf");
    Content(Num(X) + " " + Num(Y) + " Td");
    Content("(" + escaped + ") Tj");
    Content("ET");
    if (!TextColorOp.empty()) Content("Q");
    // With an empty URL, AddUrlLink adds no link; it only clears LinkText and the pending image
    // flag.
    LinkText = ansi;
    LinkKind = "CELL";
    AddUrlLink("", "CELL", LinkX, LinkY);
    LinkKind.clear();
    // PDFCell reads CurrentY as the y of the next line, so each line lands h below the one before.
    CurrentX = x + w;
    CurrentY = y + h;
}

void PDFClass::State::PDFCell(const std::string& text, double x, double y, double w, double h, const std::string&) {
    if (text.empty()) throw PDFError(PDFErrors::InvalidArgument, "A cell needs a text");
    if (Border.empty()) throw PDFError(PDFErrors::TypeMismatch, "The cell border was never set");
    if (FontSize == 0) throw PDFError(PDFErrors::DivisionByZero, "A cell needs a font size");
    BorderPlan plan;
    if (Border == "1") {
        plan = {"LR", true, true};
    } else if (Border != "0") {
        plan.Sides = std::string(HasLetter(Border, 'L') ? "L" : "") + (HasLetter(Border, 'R') ? "R" : "");
        plan.Top = HasLetter(Border, 'T');
        plan.Bottom = HasLetter(Border, 'B');
    }
    const bool framed = Border != "0";
    // The width budget compared with the running width: w 100, margin 2 and size 12 give
    // (100-4)*10/12 = 80.
    const double available = (w - 2 * CellMargin) * 10 / FontSize;
    // Cells are measured and cut in the code page they are written in.
    const std::string ansi = pdfwriter::ToAnsi(text);
    const size_t length = ansi.size();
    Content("%DEBUT_CELL/%");
    bool firstLine = true;
    size_t i = 0, j = 0;
    constexpr size_t kNoBlank = std::string::npos;
    size_t blank = kNoBlank;
    double lineWidth = 0;
    // Adds characters until the width passes the budget. It then cuts at the last blank, which is
    // dropped, or, when there is no blank, before the character that overflowed, which opens the
    // next line.
    while (i < length) {
        if (ansi[i] == ' ') blank = i;
        lineWidth = std::nearbyint(lineWidth + AnsiStringWidth(ansi.substr(i, 1), BaseFont, FontSize));
        if (lineWidth <= available) {
            ++i;
            continue;
        }
        Border = framed ? (firstLine ? plan.First() : plan.Following()) : "";
        if (blank == kNoBlank) {
            // A single character wider than the budget would leave i equal to j for ever; taking
            // it alone ends the loop.
            if (i == j) ++i; // a line holds at least one character
            CellText(ansi.substr(j, i - j), x, y, w, h);
        } else {
            CellText(ansi.substr(j, blank - j), x - CellMargin, y, w, h);
            i = blank + 1;
        }
        y = CurrentY;
        blank = kNoBlank;
        j = i;
        lineWidth = 0;
        firstLine = false;
    }
    // The remaining text is the last line; if no cut happened, Last(true) gives it the top edge as
    // well.
    Border = framed ? plan.Last(firstLine) : "";
    CellText(ansi.substr(j), x - CellMargin, y, w, h);
    Underline = false;
    if (Alignment == "FJ") {
        Content("0 Tw");
        WordSpacing = 0;
    }
    Content("%FIN_CELL/%");
}
