/*
 * Resizes a platform picture, given by handle, into a new pixel image of the requested size on a
 * background colour. Bitmaps and icons are loaded into a cDib32, turned to top-down rows and
 * resampled bicubically through ResizePixels. Windows and enhanced metafiles are instead played
 * straight into a 32-bit DIB section, at the scale LayoutResample works out. Both roads start from
 * an image filled with the background, so anything the layout leaves uncovered keeps that colour.
 */
#include "editing/resizeimge.h"

#include "editing/Bicubic.h"
#include "editing/ResampleLayout.h"
#include "image/ImageError.h"
#include "image/cDib32.h"
#include "platform/gdi/gdi.h"
#include "platform/ole/metafile_handles.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace resizeimge {

namespace {

// An icon is matched by exclusion: any object type other than a bitmap or either metafile kind
// passes, and an unknown kind matches nothing.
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

// A metafile is drawn at the target's size, not scaled from pixels drawn at
// its own: a Windows metafile laid out in a box of the target's size, an
// enhanced one at its own proportions, the layout's source rectangle
// stretched over its target rectangle.
std::optional<PixelImage> ResizeMetafile(const platform::MetafileDrawing& drawing, int32_t kind, int32_t width,
                                         int32_t height, uint32_t backColour, bool keepAspect, bool fill) {
    // A Windows metafile gets the target's own size as its source size, so the layout maps the
    // whole box; an enhanced one uses its format's pixel size.
    const int32_t sourceWidth = kind == kMetafile ? width : drawing.Format().pixelWidth;
    const int32_t sourceHeight = kind == kMetafile ? height : drawing.Format().pixelHeight;
    const auto layout = LayoutResample(sourceWidth, sourceHeight, width, height, keepAspect, fill);
    if (!layout) return std::nullopt;
    const double scaleX = double(layout->target.width) / layout->source.width;
    const double scaleY = double(layout->target.height) / layout->source.height;
    // The origin is shifted so the source rectangle lands on the target rectangle. For example,
    // source x 10 and width 100 mapped to target x 0 and width 50 gives a scale of 0.5 and an
    // origin of -5, and the whole drawing plays at half its width.
    const auto x = int32_t(std::lround(layout->target.x - layout->source.x * scaleX));
    const auto y = int32_t(std::lround(layout->target.y - layout->source.y * scaleY));
    const auto cx = std::lround(sourceWidth * scaleX), cy = std::lround(sourceHeight * scaleY);
    // The play size must be positive and fit the int32_t that Play takes.
    if (cx < 1 || cy < 1 || cx > INT32_MAX || cy > INT32_MAX) return std::nullopt;

    platform::BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB rows top-down, matching PixelImage, so the plain memcpy in
    // each direction lines up.
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const platform::HBITMAP target =
        platform::CreateDIBSection(nullptr, &info, platform::DIB_RGB_COLORS, &bits, nullptr, 0);
    if (target == nullptr) return std::nullopt;
    PixelImage out = PixelImage::Filled(width, height, backColour);
    // The background's fourth byte is kept here so it can be restored after playing.
    const uint8_t fourthByte = out.bytes[3];
    std::memcpy(bits, out.bytes.data(), out.bytes.size());
    const platform::HDC dc = platform::CreateCompatibleDC(nullptr);
    const platform::HGDIOBJ previous = platform::SelectObject(dc, target);
    const bool drawn = drawing.Play(dc, x, y, int32_t(cx), int32_t(cy));
    platform::SelectObject(dc, previous);
    platform::DeleteDC(dc);
    // When playing fails, out keeps the plain background fill instead of the DIB's contents.
    if (drawn) std::memcpy(out.bytes.data(), bits, out.bytes.size());
    platform::DeleteObject(target);
    // What the drawing painted has its fourth byte cleared; it becomes the background's.
    for (size_t i = 3; i < out.bytes.size(); i += 4) out.bytes[i] = fourthByte;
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
    // This range check runs before the handle check, so an out-of-range metafile size throws even
    // for a null handle.
    if (kind == kMetafile && (width < -32768 || width > 32767 || height < -32768 || height > 32767))
        throw ImageError(ImageError::Overflow, "Overflow");
    if (!handle || !HandleIsOfKind(handle, kind)) return std::nullopt;
    if (kind == kMetafile || kind == kEnhancedMetafile) {
        const auto drawing = platform::MetafileOfHandle(handle);
        if (!drawing) return std::nullopt;
        return ResizeMetafile(*drawing, kind, width, height, backColour, keepAspect, fill);
    }
    cDib32 image;
    // A load that yields zero width or height gives nothing rather than resampling an empty
    // source.
    if (!image.LoadPicture_ByHandle(handle) || image.Width() <= 0 || image.Height() <= 0) return std::nullopt;
    return ResizePixels(TopDownPixels(image), width, height, backColour, keepAspect, fill);
}

} // namespace resizeimge
