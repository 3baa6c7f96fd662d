// The resampler: a platform picture (bitmap, metafile, icon or enhanced
// metafile, given by handle) drawn with high-quality bicubic interpolation
// into a new picture of a given size on a background colour: stretched,
// fitted inside with its proportions, or filling the target.
#pragma once

#include "editing/PixelImage.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/types.h"

#include <cstdint>
#include <optional>

namespace resizeimge {

// Picture kinds as the platform's picture objects number them.
constexpr int32_t kBitmap = 1;
constexpr int32_t kMetafile = 2;
constexpr int32_t kIcon = 3;
constexpr int32_t kEnhancedMetafile = 4;

// Starts the GDI+ stand-in around a caller's work; 0 when it did not start.
platform::GdiplusToken StartGdiPlus();
void StopGdiPlus(platform::GdiplusToken token);

// A new width x height picture, or nothing when the handle gives no image of
// that kind or a size is not positive. The source handle stays the caller's.
// A metafile's width or height beyond 16 bits raises the overflow error.
std::optional<PixelImage> ResizePicture(platform::HGDIOBJ handle, int32_t kind, int32_t width, int32_t height,
                                        uint32_t backColour, bool keepAspect, bool fill);

// The same for pixels already in memory (premultiplied blue, green, red, alpha).
std::optional<PixelImage> ResizePixels(const PixelImage& source, int32_t width, int32_t height, uint32_t backColour,
                                       bool keepAspect, bool fill);

} // namespace resizeimge
