// The font handle and the logical font a context selects: the parts of the
// drawing calls that the object table keeps too.
#pragma once

#include <cstdint>

namespace platform {

struct HFONT__ {
    int unused;
};
using HFONT = HFONT__*;

// A logical font as the ANSI calls describe it (60 bytes).
struct LOGFONTA {
    int32_t lfHeight = 0; // negative: character height in pixels; positive: cell height
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;  // tenths of a degree
    int32_t lfOrientation = 0; // tenths of a degree
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};
static_assert(sizeof(LOGFONTA) == 60);

} // namespace platform
