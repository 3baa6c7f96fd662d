// Text output on the layer's device contexts, through Qt's fonts.
//
// A logical font becomes a QFont: a negative height is the character height
// in pixels, a positive one the cell height; the weight, italic, underline
// and strike-out carry over, and face names of the original platform map to
// installed fonts of the same metrics ("Arial" draws as Liberation Sans).
// Glyphs are drawn with grey antialiasing (no colour fringes) into the
// selected 32-bit bitmap; the pixels they touch get a fourth byte of 0.
// Without a running QGuiApplication there are no fonts and the calls fail.
#pragma once

#include "platform/gdi/gdi.h"

#include <QFont>

#include <cstdint>

namespace platform {

struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

struct TEXTMETRICA {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    int32_t tmOverhang = 0; // extra width of synthesized bold or italic; 0 for outline fonts
    int32_t tmDigitizedAspectX = 96;
    int32_t tmDigitizedAspectY = 96;
    char tmFirstChar = 32;
    char tmLastChar = char(255);
    char tmDefaultChar = '?';
    char tmBreakChar = ' ';
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmPitchAndFamily = 0;
    uint8_t tmCharSet = 0;
};

// Text alignment: horizontal (left, right, centre) and vertical (top, bottom, baseline).
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;
constexpr uint32_t GDI_ERROR = 0xFFFFFFFF;

// Background modes: TRANSPARENT leaves the glyph cells as they are, OPAQUE
// fills them with the background colour first. Other values draw as TRANSPARENT.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// The font a logical font draws with.
QFont QFontFromLogFont(const LOGFONTA& description);

uint32_t SetTextAlign(HDC dc, uint32_t align);  // the previous alignment, GDI_ERROR on failure
COLORREF SetTextColor(HDC dc, COLORREF colour); // the previous colour, CLR_INVALID on failure
COLORREF SetBkColor(HDC dc, COLORREF colour);   // the previous colour, CLR_INVALID on failure
int SetBkMode(HDC dc, int mode);                // the previous mode, 0 on failure
bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size);
bool GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// Draws the text with its reference point at (x, y) as the alignment places it.
bool TextOutW(HDC dc, int32_t x, int32_t y, const char16_t* text, int count);

} // namespace platform
