// Text images: lines of text drawn with a font into a new 32-bit image, on
// a solid colour or with the glyph coverage as alpha, then drawn onto the
// picture or made the picture.
#include "image/cDib32.h"

#include "image/ImageConstants.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/kernel/kernel.h"
#include "platform/ole/std_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

// The text split at every carriage-return line-feed pair; a lone carriage
// return or line feed stays inside its line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (size_t at = text.find(u"\r\n"); at != std::u16string_view::npos; at = text.find(u"\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The widest and the tallest extent of the lines, and the font's overhang.
struct TextMeasure {
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t overhang = 0;
};

TextMeasure Measure(HDC dc, HFONT font, const std::vector<std::u16string_view>& lines) {
    TextMeasure measure;
    const HGDIOBJ previous = SelectObject(dc, font);
    for (std::u16string_view line : lines) {
        SIZE extent;
        if (!GetTextExtentPoint32W(dc, line.data(), int(line.size()), &extent)) continue;
        measure.cellWidth = std::max(measure.cellWidth, extent.cx);
        measure.cellHeight = std::max(measure.cellHeight, extent.cy);
    }
    TEXTMETRICA metrics;
    if (GetTextMetricsA(dc, &metrics)) measure.overhang = metrics.tmOverhang;
    SelectObject(dc, previous);
    return measure;
}

// Turns white-on-black coverage into alpha with the colour premultiplied.
void CoverageToAlpha(cDib32& image, COLORREF foreColor) {
    const uint32_t colour[3] = {(foreColor >> 16) & 0xFF, (foreColor >> 8) & 0xFF, foreColor & 0xFF};
    uint8_t* p = image.BitsPointer();
    const size_t pixels = size_t(image.Width()) * size_t(image.Height());
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        const uint32_t coverage = p[0];
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(colour[c] * coverage / 255);
        p[3] = uint8_t(coverage);
    }
}

void MakeOpaque(cDib32& image) {
    uint8_t* p = image.BitsPointer();
    const size_t pixels = size_t(image.Width()) * size_t(image.Height());
    for (size_t i = 0; i < pixels; ++i, p += 4) p[3] = 255;
}

// A level font as the standard font object describes it: its size in
// points as a character height in pixels (twips over the screen's twips per
// pixel, rounded halves to even, then cut towards zero), its weight and
// style flags, and its name in the ANSI code page, ended by a NUL and padded
// with spaces. A name too long for the field is cut so that the NUL fits.
LOGFONTA DescribeStdFont(const StdFont& font) {
    LOGFONTA description;
    HDC screen = GetDC(nullptr);
    const int32_t perInch = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const auto twips = int64_t(std::nearbyint(-20.0 * double(font.SizeTenThousandths()) / 10000.0));
    const auto twipsPerPixel = int64_t(std::nearbyint(1440.0 / std::max(perInch, 1)));
    description.lfHeight = int32_t(twips / std::max<int64_t>(twipsPerPixel, 1));
    description.lfWeight = font.Weight();
    description.lfItalic = font.Italic() ? 1 : 0;
    description.lfUnderline = font.Underline() ? 1 : 0;
    description.lfStrikeOut = font.Strikethrough() ? 1 : 0;
    description.lfCharSet = uint8_t(font.Charset() & 0xFF);
    description.lfQuality = 6;
    const std::string name = Utf8ToAnsi(font.Name());
    const size_t length = std::min(name.size(), sizeof description.lfFaceName - 1);
    std::memset(description.lfFaceName, ' ', sizeof description.lfFaceName);
    std::memcpy(description.lfFaceName, name.data(), length);
    description.lfFaceName[length] = '\0';
    return description;
}

} // namespace

bool cDib32::RenderTextToDIB(HFONT font, std::u16string_view text, uint32_t Alignment, int32_t DestX, int32_t DestY,
                             int32_t DestWidth, int32_t DestHeight, COLORREF ForeColor, int32_t BackColor,
                             int32_t Opacity, int32_t grayScale, float Angle, bool CenterOnDestXY) {
    if (!font || text.empty()) return false;
    const std::vector<std::u16string_view> lines = SplitLines(text);

    const bool hasPicture = bits_ != nullptr;
    const bool wasSelected = previousObject_ != nullptr;
    HDC measuringDC = hasPicture ? LoadDIBinDC(true) : GetDC(nullptr);
    const TextMeasure measure = Measure(measuringDC, font, lines);
    if (!hasPicture) ReleaseDC(nullptr, measuringDC);

    cDib32 textImage;
    const int64_t imageHeight = int64_t(lines.size()) * measure.cellHeight;
    if (imageHeight > INT32_MAX ||
        !textImage.InitializeDIB(measure.cellWidth + measure.overhang, int32_t(imageHeight))) {
        if (hasPicture && !wasSelected) LoadDIBinDC(false);
        return false;
    }

    const bool solid = BackColor >= 0;
    const HDC dc = textImage.LoadDIBinDC(true);
    if (solid) {
        SetTextColor(dc, ForeColor);
        const RECT all{0, 0, textImage.Width() + 1, textImage.Height() + 1};
        const HBRUSH brush = CreateSolidBrush(COLORREF(BackColor));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        textImage.imageType_ = ImageTypes::Opaque;
        textImage.Alpha(AlphaKinds::None);
    } else {
        SetTextColor(dc, 0xFFFFFF);
        SetBkColor(dc, 0);
        textImage.imageType_ = ImageTypes::Premultiplied;
    }
    const HGDIOBJ previousFont = SelectObject(dc, font);
    // Mode 3 is no documented mode; it leaves the glyph cells alone, so a
    // solid background is never painted over in the context's background colour.
    SetBkMode(dc, 3);

    int32_t referenceX = 0;
    if ((Alignment & TA_CENTER) == TA_CENTER) referenceX = measure.cellWidth / 2;
    else if (Alignment & TA_RIGHT) referenceX = measure.cellWidth;
    const uint32_t previousAlign = SetTextAlign(dc, Alignment);
    for (size_t n = 0; n < lines.size(); ++n)
        TextOutW(dc, referenceX, int32_t(n) * measure.cellHeight, lines[n].data(), int(lines[n].size()));
    SelectObject(dc, previousFont);
    SetTextAlign(dc, previousAlign);
    textImage.LoadDIBinDC(false);

    if (solid) MakeOpaque(textImage);
    else CoverageToAlpha(textImage, ForeColor);

    if (!hasPicture) {
        SwapDIBs(&textImage);
        return true;
    }
    ReleaseKeptGdiPlus();
    const bool drawn = textImage.Render(LoadDIBinDC(true), DestX, DestY, DestWidth, DestHeight, 0, 0, 0, 0, Opacity,
                                        true, true, nullptr, grayScale, 0, Angle, CenterOnDestXY);
    if (!wasSelected) LoadDIBinDC(false);
    return drawn;
}

bool cDib32::DrawText_hFont(HFONT theFontHandle, std::u16string_view theText, uint32_t Alignment, int32_t DestX,
                            int32_t DestY, int32_t DestWidth, int32_t DestHeight, COLORREF ForeColor, int32_t BackColor,
                            int32_t Opacity, int32_t grayScale, float Angle, bool CenterOnDestXY) {
    if (!theFontHandle) return false;
    // Text images are horizontal: a turned font is made level first.
    HFONT levelFont = nullptr;
    LOGFONTA description;
    if (GetObjectA(theFontHandle, sizeof description, &description) == int(sizeof description) &&
        (description.lfEscapement != 0 || description.lfOrientation != 0)) {
        description.lfEscapement = 0;
        description.lfOrientation = 0;
        levelFont = CreateFontIndirectA(&description);
    }
    const bool drawn =
        RenderTextToDIB(levelFont ? levelFont : theFontHandle, theText, Alignment, DestX, DestY, DestWidth, DestHeight,
                        ForeColor, BackColor, Opacity, grayScale, Angle, CenterOnDestXY);
    if (levelFont) DeleteObject(levelFont);
    return drawn;
}

bool cDib32::DrawText_stdFont(const StdFont* theFont, std::u16string_view theText, uint32_t Alignment, int32_t DestX,
                              int32_t DestY, int32_t DestWidth, int32_t DestHeight, COLORREF ForeColor,
                              int32_t BackColor, int32_t Opacity, int32_t grayScale, float Angle, bool CenterOnDestXY) {
    if (!theFont) return false;
    const LOGFONTA description = DescribeStdFont(*theFont);
    const HFONT font = CreateFontIndirectA(&description);
    if (!font) return false;
    const bool drawn = RenderTextToDIB(font, theText, Alignment, DestX, DestY, DestWidth, DestHeight, ForeColor,
                                       BackColor, Opacity, grayScale, Angle, CenterOnDestXY);
    DeleteObject(font);
    return drawn;
}
