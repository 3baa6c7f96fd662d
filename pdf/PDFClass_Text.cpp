// Text: font choice, widths from the AFM metric files, text output with
// rotation and underline, and the colour operators shared with the shapes.
#include "PDFClass_State.h"

#include "pdf/AfmMetrics.h"
#include "pdf/PDFError.h"
#include "pdf/PDFNumbers.h"
#include "pdf/PDFTextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;
using pdfwriter::CountOccurrences;
using pdfwriter::EscapeLiteral;
using pdfwriter::ToAnsi;

namespace {

// Compares byte by byte through std::tolower; the four-iterator std::equal also demands equal
// lengths, so a prefix never matches.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Files beside the program are found whatever the case of their names.
fs::path FindAfmFile(const std::string& folder, const std::string& fontName) {
    // Tries the exact name first, then takes the first folder entry whose name matches it ignoring
    // case. A folder that cannot be listed, or one with no match, still returns the exact path.
    fs::path exact = fs::path(folder) / (fontName + ".afm");
    std::error_code error;
    if (fs::exists(exact, error)) return exact;
    for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end; it.increment(error))
        if (SameIgnoringCase(it->path().filename().string(), exact.filename().string())) return it->path();
    return exact;
}

} // namespace

// fontCode 0 to 4 picks a family, and any other code gives Times-Roman with no style. styleCode is
// read as decimal text: a digit 1 anywhere sets italic, 2 sets bold and 3 sets underline. So 12
// gives Helvetica-BoldOblique on code 0 and Times-BoldItalic on code 2.
void PDFClass::State::PDFSetFont(int32_t fontCode, int16_t in_FontSize, int32_t styleCode) {
    Italic = Bold = false;
    static const char* const kFamilies[] = {"Helvetica", "Courier", "Times", "Symbol", "ZapfDingbats"};
    std::string name;
    if (fontCode < 0 || fontCode > 4) {
        name = "Times-Roman";
    } else {
        std::string family = kFamilies[fontCode];
        std::string digits = std::to_string(styleCode);
        Italic = digits.find('1') != std::string::npos;
        Bold = digits.find('2') != std::string::npos;
        // Underline is only ever set here; PDFTextOut clears it after one string.
        if (digits.find('3') != std::string::npos) Underline = true;
        bool times = family == "Times";
        if (Italic && Bold) name = family + (times ? "-BoldItalic" : "-BoldOblique");
        else if (Italic) name = times ? "Times-Italic" : family + "-Oblique";
        else if (Bold) name = family + "-Bold";
        else name = times ? "Times-Roman" : family;
    }
    BaseFont = name;
    FontSize = in_FontSize;
}

double PDFClass::State::PDFGetStringWidth(const std::string& str_Txt, const std::string& str_FName, int16_t in_FSize) {
    // Converts to Windows-1252 first, so each byte indexes the AFM width table.
    return AnsiStringWidth(ToAnsi(str_Txt), str_FName, in_FSize);
}

// The metric file is read anew for every request, so a changed file counts at once.
double PDFClass::State::AnsiStringWidth(const std::string& ansi, const std::string& fontName, int16_t size) {
    const std::string& font = fontName.empty() ? BaseFont : fontName;
    pdfwriter::AfmWidths widths = pdfwriter::ReadAfmWidths(FindAfmFile(AfmFolder, font));
    // The sum is kept in 64 bits and range-checked after every character, so an overflow throws
    // instead of wrapping.
    int64_t sum = 0;
    for (unsigned char c : ansi) {
        if (c == 0) throw PDFError(PDFErrors::SubscriptOutOfRange, "Character code 0 has no width");
        sum += widths[c];
        if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
            throw PDFError(PDFErrors::Overflow, "Text too wide");
    }
    int64_t product = size * sum;
    if (product > std::numeric_limits<int32_t>::max() || product < std::numeric_limits<int32_t>::min())
        throw PDFError(PDFErrors::Overflow, "Text too wide");
    // AFM widths are per 1000 units of size: widths 500 and 278 at size 10 give 7780 / 1000 =
    // 7.78.
    return product / 1000.0;
}

// Returns the /F number, which is BaseFont's 1-based position in FontNames (the second entry gives
// 2). It gives 1 when no font is chosen and 0 when the name is not listed.
int PDFClass::State::FontReference() const {
    if (BaseFont.empty()) return 1;
    if (FontNames.empty()) throw PDFError(PDFErrors::SubscriptOutOfRange, "No font metrics were loaded");
    auto found = std::find(FontNames.begin(), FontNames.end(), BaseFont);
    return found == FontNames.end() ? 0 : static_cast<int>(found - FontNames.begin()) + 1;
}

void PDFClass::State::PrepareFontSize() {
    if (FontSize == 0) FontSize = 10;
}

void PDFClass::State::PDFTextOut(const std::string& str_Text, double x, double y) {
    std::string ansi = ToAnsi(str_Text);
    std::string escaped = EscapeLiteral(ansi);
    // A coordinate of 0 means the current position, so 0 itself cannot be requested on either
    // axis.
    if (x == 0) x = CurrentX;
    if (y == 0) y = CurrentY;
    // FontReference may throw, and it runs before any output, so the content stream is left
    // untouched.
    int font = FontReference();
    PrepareFontSize();
    // q…Q confines the colour to this text and its underline rectangle, which is filled with the
    // same colour.
    if (!TextColorOp.empty()) Content("q " + TextColorOp + " ");
    std::string bar;
    // The bar is built now but written after ET, because path operators may not stand between BT
    // and ET.
    if (Underline) bar = UnderlineOperator(false, ansi, x * UnitFactor, y * UnitFactor);
    Content("%DEBUT_TEXT/%");
    Content("BT");
    if (Rotation != 0) {
        // Rotation lasts for one string only. The rotated path positions the text through Tm,
        // while the plain path adds LeftMargin itself.
        Content(RotationMatrix(x, y));
        Rotation = 0;
    } else {
        Content(Num((LeftMargin + x) * UnitFactor) + " " + PointY(y) + " Td");
    }
    Content("/F" + std::to_string(font) + " " + Num(FontSize) + " Tf");
    Content("(" + escaped + ") Tj");
    Content("ET");
    if (!bar.empty()) Content(bar);
    if (!TextColorOp.empty()) Content("Q");
    Content("%FIN_TEXT/%");
    Underline = false;
    // A next call at x 0 starts right after this string, at y one FontSize further on.
    double width = AnsiStringWidth(ansi, BaseFont, FontSize);
    CurrentX = x + width;
    CurrentY = y + FontSize;
}

// Converts degrees to radians. With b = -sin and c = sin, an angle of 90 gives about 0 -1 1 0 and
// turns the text clockwise.
std::string PDFClass::State::RotationMatrix(double x, double y) const {
    double r = Rotation * 3.1416 / 180;
    return Num(std::cos(r), 5) + " " + Num(-std::sin(r), 5) + " " + Num(std::sin(r), 5) + " " + Num(std::cos(r), 5) +
           " " + PointX(x) + " " + PointY(y) + " Tm";
}

// In the cell case X and Y are used as given, the bar sits 3 below and CellMargin comes off the
// width. Otherwise X gets the scaled left margin and Y is flipped through the page height.
std::string PDFClass::State::UnderlineOperator(bool cell, const std::string& ansi, double X, double Y) {
    const double size = FontSize;
    auto width = [&](const std::string& t) { return AnsiStringWidth(t, BaseFont, FontSize); };
    // The rounded width of "up" gives the drop below the baseline, as up/1000*size, in the
    // non-cell case only.
    double up = std::nearbyint(width("up"));
    int blanks = CountOccurrences(ansi, " ");
    // Each blank adds its width a second time plus WordSpacing: with a space width of 2.78 and
    // WordSpacing 1, "a b" gains 3.78, then loses 2 × CellMargin.
    double W = blanks * width(" ") + width(ansi) + blanks * WordSpacing;
    if (WordSpacing != 0) W -= (blanks + 1) * CellMargin;
    // The thickness is negative and grows with the width: W 100 gives -0.2, so the rectangle hangs
    // below barY.
    double height = W * -2 / 1000;
    double barX, barY, barWidth;
    if (cell) {
        barX = X;
        barY = Y - 3;
        barWidth = W - CellMargin;
    } else {
        barX = std::nearbyint(LeftMargin * UnitFactor + X);
        barY = CurrentPageHeight() - (Y - up / 1000 * size) - 2;
        barWidth = W;
    }
    return Num(barX) + " " + Num(barY) + " " + Num(barWidth) + " " + Num(height) + " re f";
}

void PDFClass::State::PDFSetAlignement(int32_t gAlignement) {
    static const char* const kAlignments[] = {"C", "L", "R", "FJ"};
    // Codes 0 to 3 give C, L, R and FJ, and any other code gives L. PDFGetAlignement reports FJ as
    // "Left".
    Alignment = (gAlignement >= 0 && gAlignement <= 3) ? kAlignments[gAlignement] : "L";
}

std::string PDFClass::State::PDFGetAlignement() const {
    if (Alignment == "C") return "Center";
    if (Alignment == "R") return "Right";
    return "Left";
}

// Red is the low byte and blue the high byte: 255 is red, 65280 green and 16711680 blue. The
// fraction is floored, and NaN or any value outside 0 to 16777215 throws.
PDFClass::State::Rgb PDFClass::State::SplitRGB(double colour) {
    double whole = std::floor(colour);
    if (!(whole >= 0 && whole <= 16777215)) throw PDFError(PDFErrors::Overflow, "Colour number out of range");
    auto c = static_cast<int32_t>(whole);
    Rgb rgb;
    rgb.Blue = static_cast<int16_t>(c / 65536);
    rgb.Green = static_cast<int16_t>((c - rgb.Blue * 65536) / 256);
    rgb.Red = static_cast<int16_t>(c - rgb.Blue * 65536 - rgb.Green * 256);
    return rgb;
}

PDFClass::State::Rgb PDFClass::State::HexToRGB(const std::string& text) {
    // Keeps the last six characters, zero-padded on the left: "#FF0000" keeps FF0000, which gives
    // 255, 0, 0. Shorter input leaves the '#' among the six characters and throws.
    std::string six = ("000000" + text).substr(text.size());
    auto hexByte = [&](size_t at) {
        int value = 0;
        for (size_t i = at; i < at + 2; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(six[i])))
                throw PDFError(PDFErrors::TypeMismatch, "Not a hexadecimal colour: " + text);
            value = value * 16 +
                    (std::isdigit(static_cast<unsigned char>(six[i])) ? six[i] - '0' : std::tolower(six[i]) - 'a' + 10);
        }
        return static_cast<int16_t>(value);
    };
    Rgb rgb;
    rgb.Red = hexByte(0);
    rgb.Green = hexByte(2);
    rgb.Blue = hexByte(4);
    return rgb;
}

PDFClass::State::Rgb PDFClass::State::TextToRGB(const std::string& text) {
    // Text without a leading '#', empty text included, gives Rgb{} without an error.
    return (!text.empty() && text[0] == '#') ? HexToRGB(text) : Rgb{};
}

PDFClass::State::Rgb PDFClass::State::ArrayToRGB(const std::vector<double>& values) {
    // Values past the third are ignored, and each component is rounded by ToInt16.
    if (values.size() < 3) throw PDFError(PDFErrors::SubscriptOutOfRange, "A colour needs red, green and blue");
    return Rgb{pdfwriter::ToInt16(values[0]), pdfwriter::ToInt16(values[1]), pdfwriter::ToInt16(values[2])};
}

// TEXT and BORDER give the fill operator rg, LINE gives the stroke operator RG, and any other kind
// gives "", which PDFTextOut treats as no colour. A component of 128 becomes 0.502.
std::string PDFClass::State::ColorOperator(const Rgb& colour, const std::string& kind) {
    std::string suffix = (kind == "TEXT" || kind == "BORDER") ? " rg" : kind == "LINE" ? " RG" : "";
    if (suffix.empty()) return "";
    auto part = [](int16_t c) { return pdfwriter::FormatNumber(c / 255.0, 3); };
    return part(colour.Red) + " " + part(colour.Green) + " " + part(colour.Blue) + suffix;
}

// Each form replaces the stored operator text; nothing is written until output.
void PDFClass::State::PDFSetTextColor(double gColor) { TextColorOp = ColorOperator(SplitRGB(gColor), "TEXT"); }
void PDFClass::State::PDFSetTextColor(const std::string& gColor) {
    TextColorOp = ColorOperator(TextToRGB(gColor), "TEXT");
}
void PDFClass::State::PDFSetTextColor(const std::vector<double>& gColor) {
    TextColorOp = ColorOperator(ArrayToRGB(gColor), "TEXT");
}
void PDFClass::State::PDFSetLineColor(double gColor) { LineColorOp = ColorOperator(SplitRGB(gColor), "LINE"); }
void PDFClass::State::PDFSetLineColor(const std::string& gColor) {
    LineColorOp = ColorOperator(TextToRGB(gColor), "LINE");
}
void PDFClass::State::PDFSetLineColor(const std::vector<double>& gColor) {
    LineColorOp = ColorOperator(ArrayToRGB(gColor), "LINE");
}
void PDFClass::State::PDFSetDrawColor(double gColor) { DrawColorOp = ColorOperator(SplitRGB(gColor), "BORDER"); }
void PDFClass::State::PDFSetDrawColor(const std::string& gColor) {
    DrawColorOp = ColorOperator(TextToRGB(gColor), "BORDER");
}
void PDFClass::State::PDFSetDrawColor(const std::vector<double>& gColor) {
    DrawColorOp = ColorOperator(ArrayToRGB(gColor), "BORDER");
}
