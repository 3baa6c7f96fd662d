// The codes an image carries about itself: what it was made from, what its
// alpha channel holds, and what the system it runs on can do.
#pragma once

#include <cstdint>

// Image format codes (ImageType): what the picture was made from.
namespace ImageTypes {
constexpr int32_t None = -1;
constexpr int32_t Blank = 0;
constexpr int32_t Opaque = 1; // bitmap or JPEG, or any picture without transparency
constexpr int32_t Metafile = 2;
constexpr int32_t Icon = 3;
constexpr int32_t EnhMetafile = 4;
constexpr int32_t Cursor = 5;
constexpr int32_t StraightAlpha = 6; // 32-bit source whose alpha was not premultiplied
constexpr int32_t Premultiplied = 7;
constexpr int32_t IconAlpha = 8;
constexpr int32_t Gif = 9;
constexpr int32_t Png = 10; // also anything only GDI+ could decode
constexpr int32_t PngIcon = 11;
constexpr int32_t CursorAlpha = 12;
constexpr int32_t CheckerBoard = 64;
constexpr int32_t Tga = 128;
} // namespace ImageTypes

// Alpha kinds (Alpha).
namespace AlphaKinds {
constexpr int32_t None = 0;    // every pixel opaque
constexpr int32_t Simple = 1;  // every pixel fully transparent or fully opaque
constexpr int32_t Partial = 2; // some pixel has alpha 1..254
} // namespace AlphaKinds

// Capability flags worked out from the operating-system version.
namespace Capabilities {
constexpr uint32_t AlphaBlendOn = 1;
constexpr uint32_t GdiPlusOn = 2;
constexpr uint32_t AlphaBlendNT5 = 8;
constexpr uint32_t AlphaBlend98 = 16;
constexpr uint32_t NoGdiPlus = 32;
constexpr uint32_t WideCalls = 64;
} // namespace Capabilities
