// Windows and enhanced metafiles: their structure checked before any library
// sees them, then played into a device context's 32-bit bitmap (Windows
// metafiles by libwmf's player through our own device, enhanced ones as the
// SVG libemf2svg makes of them).
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class QImage;

namespace platform {

struct MetafileFormat {
    bool enhanced = false;
    int32_t himetricWidth = 0; // hundredths of a millimetre
    int32_t himetricHeight = 0;
    int32_t pixelWidth = 0; // at 96 pixels an inch
    int32_t pixelHeight = 0;
};

// True when the bytes start like a Windows metafile (placeable or plain).
bool LooksLikeWindowsMetafile(std::span<const uint8_t> bytes);
bool LooksLikeEnhancedMetafile(std::span<const uint8_t> bytes);

// The metafile's size when its header, what the header points to and every
// record length up to the end record lie inside the bytes; empty otherwise.
std::optional<MetafileFormat> CheckEnhancedMetafile(std::span<const uint8_t> bytes);

// The size of a placeable metafile from its bounds and units per inch, of a
// plain one from its window extent taken as pixels, when its header and every
// record length lie inside the bytes up to its end record; empty otherwise.
std::optional<MetafileFormat> CheckWindowsMetafile(std::span<const uint8_t> bytes);

// Fills the pixel size from a size in hundredths of a millimetre; false when
// either side is less than half a pixel. A size of more than kMostDrawnPixels
// (or than the image object's limit, if lower), or with a side longer than
// LongestDrawnSide of those, is made smaller in its proportions, in both
// units, until it fits.
bool SetMetafileSizes(int64_t himetricWidth, int64_t himetricHeight, MetafileFormat& format);

// A checked metafile ready to play.
class MetafileDrawing {
public:
    explicit MetafileDrawing(MetafileFormat format) : format_(format) {}
    virtual ~MetafileDrawing() = default;
    const MetafileFormat& Format() const { return format_; }

    // Plays the whole drawing stretched over (x, y, cx, cy) of the 32-bit
    // bitmap selected into `dc`, laid out at that size. Every pixel it paints
    // gets its colour over what was there and a fourth byte of 0, as the
    // platform's drawing leaves it; untouched pixels keep all four bytes.
    bool Play(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy) const;

protected:
    // Draws the whole picture over the whole canvas, which is transparent.
    virtual bool Draw(QImage& canvas) const = 0;

private:
    MetafileFormat format_;
};

// Check and convert metafile bytes; null when either step fails.
std::shared_ptr<const MetafileDrawing> LoadEnhancedMetafile(std::span<const uint8_t> bytes);
std::shared_ptr<const MetafileDrawing> LoadWindowsMetafile(std::span<const uint8_t> bytes);

} // namespace platform
