// Enhanced metafiles: their structure checked before any library sees them,
// turned into a vector drawing by libemf2svg, and played into a device
// context's 32-bit bitmap. Windows metafiles are recognised and not played:
// the library at hand for them (libwmf) frames its drawing by what is
// painted, not by the picture's own bounds.
#pragma once

#include "platform/gdi/gdi.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace platform {

struct MetafileFormat {
    bool enhanced = false;
    int32_t himetricWidth = 0;  // hundredths of a millimetre
    int32_t himetricHeight = 0;
    int32_t pixelWidth = 0;     // at 96 pixels an inch
    int32_t pixelHeight = 0;
};

// True when the bytes start like a Windows metafile (placeable or plain).
bool LooksLikeWindowsMetafile(std::span<const uint8_t> bytes);
bool LooksLikeEnhancedMetafile(std::span<const uint8_t> bytes);

// The metafile's size when its header and every record length lie inside
// the bytes, no more records than the header counts come before its end
// record, and its picture fits the image object's size limit; empty otherwise.
std::optional<MetafileFormat> CheckEnhancedMetafile(std::span<const uint8_t> bytes);

// A checked metafile ready to play: its drawing as SVG.
class MetafileDrawing {
public:
    MetafileDrawing(MetafileFormat format, QByteArray svg) : format_(format), svg_(std::move(svg)) {}
    const MetafileFormat& Format() const { return format_; }
    const QByteArray& Svg() const { return svg_; }

    // Plays the whole drawing stretched over (x, y, cx, cy) of the 32-bit
    // bitmap selected into `dc`. Every pixel it paints gets its colour over
    // what was there and a fourth byte of 0, as the platform's drawing leaves
    // it; untouched pixels keep all four bytes.
    bool Play(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy) const;

private:
    MetafileFormat format_;
    QByteArray svg_;
};

// Checks and converts enhanced metafile bytes; null when either step fails.
std::shared_ptr<const MetafileDrawing> LoadEnhancedMetafile(std::span<const uint8_t> bytes);

} // namespace platform
