/*
 * Measures and draws text for the layer's device contexts by turning the selected logical font
 * into a QFont. ContextFont falls back to a 16-pixel "System" description when the context has no
 * usable font, and yields nothing without a QGuiApplication, so every measuring or drawing call
 * fails first on that. The Set calls only swap DeviceContext fields that TextOutW reads later: the
 * alignment places the text cell, and the colours and background mode decide the blend. TextOutW
 * renders the glyph coverage into its own alpha image and blends it into the 32-bit bitmap
 * selected into a memory context.
 */
#include "platform/gdi/gdi_text.h"

#include "platform/ascii_case.h"
#include "platform/gdi/gdi_draw.h"
#include "platform/gdi/gdi_objects.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

namespace platform {

using namespace detail;

namespace {

// Face names of the original platform and the installed fonts drawn in their
// place: the same widths where a metric-compatible font exists.
struct FaceSubstitute {
    // Must be lower case, because InstalledFace lower-cases the requested face before comparing it
    // with this.
    std::string_view face;
    const char* installed;
};
constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"arial", "Liberation Sans"},         {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"}, {"microsoft sans serif", "Liberation Sans"},
    {"system", "Liberation Sans"},        {"tahoma", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},           {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},        {"ms serif", "Liberation Serif"},
    {"courier new", "Liberation Mono"},   {"courier", "Liberation Mono"},
};

// Used when no font is selected or the selected handle is no longer found, and as the description
// behind StockSystemFont. A height of -16 gives a 16-pixel character height in QFontFromLogFont;
// the other fields keep LOGFONTA's zero defaults.
LOGFONTA SystemFont() {
    LOGFONTA font;
    font.lfHeight = -16;
    font.lfWeight = 700;
    std::strcpy(font.lfFaceName, "System");
    return font;
}

QString InstalledFace(const LOGFONTA& description) {
    const size_t length = strnlen(description.lfFaceName, sizeof description.lfFaceName);
    const std::string lower = AsciiLower(std::string_view(description.lfFaceName, length));
    // A face with no entry goes to Qt exactly as written, with its original case kept.
    for (const FaceSubstitute& substitute : kFaceSubstitutes)
        if (substitute.face == lower) return QString::fromLatin1(substitute.installed);
    return QString::fromLatin1(description.lfFaceName, int(length));
}

// Fonts need a GUI application; a plain QCoreApplication, or none at all, counts as having no
// fonts.
bool FontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The context's font as a QFont; nothing for an unknown context or without fonts.
std::optional<QFont> ContextFont(HDC dc) {
    const DeviceContext* context = FindDC(dc);
    if (context == nullptr || !FontsAvailable()) return std::nullopt;
    const Font* font = context->font ? FindFont(context->font) : nullptr;
    return QFontFromLogFont(font ? font->description : SystemFont());
}

// The colour bytes of a colour reference: blue, green, red.
void ColourBytes(COLORREF colour, uint8_t out[3]) {
    // For example, 0x00336699 (red 0x99, green 0x66, blue 0x33) gives {0x33, 0x66, 0x99}, the byte
    // order of a 32-bit bitmap pixel that TextOutW writes into.
    out[0] = uint8_t(colour >> 16);
    out[1] = uint8_t(colour >> 8);
    out[2] = uint8_t(colour);
}

} // namespace

namespace detail {

HFONT StockSystemFont() {
    static std::mutex mutex;
    static HFONT stock = nullptr;
    const std::lock_guard lock(mutex);
    // The lock makes the check and the creation one step. A cached handle that has since been
    // deleted (FindFont no longer finds it) is created again.
    if (stock == nullptr || FindFont(stock) == nullptr) {
        const LOGFONTA description = SystemFont();
        stock = CreateFontIndirectA(&description);
    }
    return stock;
}

} // namespace detail

QFont QFontFromLogFont(const LOGFONTA& description) {
    QFont font(InstalledFace(description));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferNoHinting);
    const int32_t height = description.lfHeight;
    if (height < 0) {
        font.setPixelSize(std::max(1, -height));
    } else if (height > 0) {
        // A positive height is the cell (ascent plus descent): scale the
        // character height so the cell comes out at that size.
        font.setPixelSize(height);
        // For example, with lfHeight 20, if Qt reports a 23-pixel cell at pixel size 20, the size
        // becomes round(20 * 20 / 23) = 17, which brings the cell close to 20. A zero cell leaves
        // the size at 20.
        const int cell = QFontMetrics(font).height();
        if (cell > 0) font.setPixelSize(std::max(1, int(std::lround(double(height) * height / cell))));
    } else {
        font.setPixelSize(16);
    }
    // A zero weight leaves Qt's default weight. Any other weight is clamped to 1..1000 and passed
    // through unchanged as the QFont weight.
    if (description.lfWeight > 0) font.setWeight(QFont::Weight(std::clamp(description.lfWeight, 1, 1000)));
    font.setItalic(description.lfItalic != 0);
    font.setUnderline(description.lfUnderline != 0);
    font.setStrikeOut(description.lfStrikeOut != 0);
    return font;
}

uint32_t SetTextAlign(HDC dc, uint32_t align) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr) return GDI_ERROR;
    return std::exchange(context->textAlign, align);
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr) return CLR_INVALID;
    // The top byte is dropped before storing, so 0xFF0000FF is kept, and later returned, as
    // 0x000000FF.
    return std::exchange(context->textColour, colour & 0xFFFFFF);
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr) return CLR_INVALID;
    return std::exchange(context->backColour, colour & 0xFFFFFF);
}

int SetBkMode(HDC dc, int mode) {
    DeviceContext* context = FindDC(dc);
    // Values below 1 are refused. Values above OPAQUE are stored, but TextOutW draws them as
    // transparent because it compares with OPAQUE exactly.
    if (context == nullptr || mode < 1) return 0;
    return std::exchange(context->backMode, mode);
}

bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size) {
    const std::optional<QFont> font = ContextFont(dc);
    // A count of 0 with null text is accepted and measures an empty string: width 0, height the
    // font's cell height.
    if (!font || size == nullptr || count < 0 || (count > 0 && text == nullptr)) return false;
    const QFontMetrics metrics(*font);
    size->cx = metrics.horizontalAdvance(QString::fromUtf16(text, count));
    size->cy = metrics.height();
    return true;
}

bool GetTextMetricsA(HDC dc, TEXTMETRICA* out) {
    const std::optional<QFont> font = ContextFont(dc);
    if (!font || out == nullptr) return false;
    const QFontMetrics metrics(*font);
    TEXTMETRICA tm;
    tm.tmHeight = metrics.height();
    tm.tmAscent = metrics.ascent();
    tm.tmDescent = metrics.descent();
    tm.tmInternalLeading = std::max(0, metrics.height() - font->pixelSize());
    tm.tmExternalLeading = std::max(0, metrics.leading());
    tm.tmAveCharWidth = metrics.averageCharWidth();
    tm.tmMaxCharWidth = metrics.maxWidth();
    tm.tmWeight = font->weight();
    tm.tmItalic = font->italic() ? 1 : 0;
    tm.tmUnderlined = font->underline() ? 1 : 0;
    tm.tmStruckOut = font->strikeOut() ? 1 : 0;
    *out = tm;
    return true;
}

bool TextOutW(HDC dc, int32_t x, int32_t y, const char16_t* text, int count) {
    const std::optional<QFont> font = ContextFont(dc);
    const DeviceContext* context = FindDC(dc);
    if (!font || context == nullptr || count < 0 || (count > 0 && text == nullptr)) return false;
    // A screen context succeeds without drawing, but only after the handle and argument checks
    // above have passed.
    if (!context->memory) return true; // drawing into the screen itself is discarded
    Bitmap* target = SelectedBitmap(dc);
    if (target == nullptr || target->format.bitsPerPixel != 32) return false;

    const QString line = QString::fromUtf16(text, count);
    const QFontMetrics metrics(*font);
    const int cellWidth = metrics.horizontalAdvance(line);
    const int cellHeight = metrics.height();
    if (cellWidth <= 0 || cellHeight <= 0) return true;

    int32_t left = x;
    // TA_CENTER (6) contains the TA_RIGHT bit (2), so it is tested first and by equality. For
    // example, x 100 with a cell 40 wide gives left 80 when centred and 60 when right-aligned.
    if ((context->textAlign & TA_CENTER) == TA_CENTER) left = x - cellWidth / 2;
    else if (context->textAlign & TA_RIGHT) left = x - cellWidth;
    int32_t top = y;
    // In the same way, TA_BASELINE (24) contains the TA_BOTTOM bit (8). Baseline puts y on the
    // ascent line, bottom puts y under the cell, and top leaves y at the cell's top.
    if ((context->textAlign & TA_BASELINE) == TA_BASELINE) top = y - metrics.ascent();
    else if (context->textAlign & TA_BOTTOM) top = y - cellHeight;

    // The glyphs' coverage, drawn white on nothing, then laid over the bitmap
    // in the text colour.
    QImage coverage(cellWidth, cellHeight, QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setFont(*font);
        painter.setPen(Qt::white);
        painter.drawText(0, metrics.ascent(), line);
    }

    uint8_t foreground[3];
    uint8_t background[3];
    ColourBytes(context->textColour, foreground);
    ColourBytes(context->backColour, background);
    // Opaque mode blends over the background colour and also writes pixels with no coverage, which
    // fills the whole cell. Other modes blend over the bitmap and skip untouched pixels.
    const bool opaque = context->backMode == OPAQUE;
    const DibFormat& format = target->format;
    for (int row = 0; row < cellHeight; ++row) {
        const int32_t ty = top + row;
        if (ty < 0 || ty >= format.height) continue;
        // Rows are stored bottom-up unless the format is top-down. Rows and columns outside the
        // bitmap are skipped, which clips the cell.
        uint8_t* bitmapRow = target->bits.get() + size_t(format.topDown ? ty : format.height - 1 - ty) * format.stride;
        const uchar* cover = coverage.constScanLine(row);
        for (int column = 0; column < cellWidth; ++column) {
            const int32_t tx = left + column;
            if (tx < 0 || tx >= format.width) continue;
            uint8_t* pixel = bitmapRow + size_t(tx) * 4;
            const uint32_t a = cover[column];
            if (a == 0 && !opaque) continue;
            for (int c = 0; c < 3; ++c) {
                const uint32_t under = opaque ? background[c] : pixel[c];
                // The blend rounds to nearest: text 255 over 0 at coverage 128 gives (32640 + 127)
                // / 255 = 128.
                pixel[c] = uint8_t((foreground[c] * a + under * (255 - a) + 127) / 255);
            }
            pixel[3] = 0;
        }
    }
    return true;
}

} // namespace platform
