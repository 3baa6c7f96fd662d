#include "editing/resizeimge.h"

#include "editing/Bicubic.h"
#include "editing/ResampleLayout.h"
#include "image/ImageError.h"
#include "image/cDib32.h"
#include "platform/gdi/gdi.h"

#include <cstring>

namespace resizeimge {

namespace {

bool HandleIsOfKind(platform::HGDIOBJ handle, int32_t kind) {
    const uint32_t type = platform::GetObjectType(handle);
    switch (kind) {
    case kBitmap: return type == platform::OBJ_BITMAP;
    case kMetafile: return type == platform::OBJ_METAFILE;
    case kIcon:
        return type != platform::OBJ_BITMAP && type != platform::OBJ_METAFILE && type != platform::OBJ_ENHMETAFILE;
    case kEnhancedMetafile: return type == platform::OBJ_ENHMETAFILE;
    default: return false;
    }
}

// The image's pixels top row first (the image object keeps them bottom-up).
PixelImage TopDownPixels(const cDib32& image) {
    PixelImage out(image.Width(), image.Height());
    const size_t rowBytes = size_t(image.Width()) * 4;
    for (int32_t y = 0; y < image.Height(); ++y)
        std::memcpy(out.At(0, y), image.BitsPointer() + size_t(image.Height() - 1 - y) * rowBytes, rowBytes);
    return out;
}

} // namespace

platform::GdiplusToken StartGdiPlus() {
    platform::GdiplusToken token = 0;
    const platform::GdiplusStartupInput input; // version 1, no callback, nothing suppressed
    platform::GdiplusStartup(&token, &input, nullptr);
    return token;
}

void StopGdiPlus(platform::GdiplusToken token) { platform::GdiplusShutdown(token); }

std::optional<PixelImage> ResizePixels(const PixelImage& source, int32_t width, int32_t height, uint32_t backColour,
                                       bool keepAspect, bool fill) {
    const auto layout = LayoutResample(source.width, source.height, width, height, keepAspect, fill);
    if (!layout) return std::nullopt;
    PixelImage out = PixelImage::Filled(width, height, backColour);
    DrawBicubic(source, layout->source, out, layout->target);
    return out;
}

std::optional<PixelImage> ResizePicture(platform::HGDIOBJ handle, int32_t kind, int32_t width, int32_t height,
                                        uint32_t backColour, bool keepAspect, bool fill) {
    if (kind == kMetafile && (width < -32768 || width > 32767 || height < -32768 || height > 32767))
        throw ImageError(ImageError::Overflow, "Overflow");
    if (!handle || !HandleIsOfKind(handle, kind)) return std::nullopt;
    cDib32 image;
    if (!image.LoadPicture_ByHandle(handle) || image.Width() <= 0 || image.Height() <= 0) return std::nullopt;
    return ResizePixels(TopDownPixels(image), width, height, backColour, keepAspect, fill);
}

} // namespace resizeimge
