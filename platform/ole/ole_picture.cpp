/*
 * Decodes picture bytes into Picture objects, wraps existing handles, and draws pictures.
 * OleLoadPicture picks a decoder by the leading bytes. Bitmap and icon sizes are converted from
 * pixels to hundredths of a millimetre, while metafiles take their size from the drawing's format.
 * A Picture frees its handle when it owns it. Render either plays the metafile, copies a bitmap
 * unscaled, or stretches pixels read back from the handle.
 */
#include "platform/ole/ole_picture.h"

#include "platform/decoders/bmp_decoder.h"
#include "platform/decoders/gif_decoder.h"
#include "platform/decoders/ico_decoder.h"
#include "platform/decoders/jpeg_decoder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/picture_drawing.h"
#include "platform/little_endian.h"
#include "platform/ole/metafile.h"
#include "platform/ole/metafile_handles.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {
namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Refuses sizes under one pixel or past the int32 range, and refuses a converted result of
// INT32_MAX, so that value is never kept as a size.
bool SizeInHimetric(int64_t widthPixels, int64_t heightPixels, int32_t& width, int32_t& height) {
    if (widthPixels < 1 || heightPixels < 1 || widthPixels > INT32_MAX || heightPixels > INT32_MAX) return false;
    width = PixelsToHimetric(int32_t(widthPixels));
    height = PixelsToHimetric(int32_t(heightPixels));
    return width != INT32_MAX && height != INT32_MAX;
}

PicturePtr BitmapPicture(const std::optional<DecodedImage>& image) {
    int32_t width = 0, height = 0;
    if (!image || !SizeInHimetric(image->width, image->height, width, height)) return nullptr;
    HBITMAP bitmap = CreateDibSectionFrom(*image);
    if (bitmap == nullptr) return nullptr;
    return std::make_shared<Picture>(PICTYPE_BITMAP, bitmap, width, height, true);
}

// A handle that OleCreatePictureIndirect refuses is left to its caller, so the decoded bitmap is
// deleted here when wrapping fails.
PicturePtr OwnedBitmapPicture(HBITMAP bitmap) {
    if (!bitmap) return nullptr;
    PicturePtr picture = OleCreatePictureIndirect(PICTYPE_BITMAP, bitmap, true);
    if (!picture) DeleteObject(bitmap);
    return picture;
}

PicturePtr IconPicture(const std::optional<DecodedIcon>& icon) {
    int32_t width = 0, height = 0;
    if (!icon || !SizeInHimetric(icon->colour.width, icon->colour.height, width, height)) return nullptr;
    ICONINFO info;
    info.hbmColor = CreateDibSectionFrom(icon->colour);
    info.hbmMask = CreateDibSectionFrom(icon->mask);
    HICON handle = CreateIconIndirect(&info);
    // The colour and mask bitmaps are deleted whether or not the icon was made; the picture keeps
    // only the icon handle.
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    if (handle == nullptr) return nullptr;
    return std::make_shared<Picture>(PICTYPE_ICON, handle, width, height, true);
}

PicturePtr MetafilePicture(std::shared_ptr<const MetafileDrawing> metafile) {
    return metafile ? std::make_shared<Picture>(std::move(metafile)) : nullptr;
}

// GetIconInfo hands back both bitmaps, which are deleted here. A top-down bitmap's negative height
// is made positive. The sizes are written even when the bitmap cannot be described, but false is
// then returned.
bool IconSize(HICON icon, int64_t& width, int64_t& height) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) return false;
    BITMAP colour{};
    const bool described = GetObjectA(info.hbmColor, sizeof colour, &colour) != 0;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    width = colour.bmWidth;
    height = colour.bmHeight < 0 ? -int64_t(colour.bmHeight) : colour.bmHeight;
    return described;
}

} // namespace

Picture::Picture(int16_t type, HGDIOBJ handle, int32_t himetricWidth, int32_t himetricHeight, bool ownsHandle)
    : type_(type), handle_(handle), width_(himetricWidth), height_(himetricHeight), ownsHandle_(ownsHandle) {}

// The drawing must not be null, because its format supplies the type and size.
Picture::Picture(std::shared_ptr<const MetafileDrawing> metafile, HGDIOBJ handle, bool ownsHandle)
    : type_(metafile->Format().enhanced ? PICTYPE_ENHMETAFILE : PICTYPE_METAFILE), handle_(handle),
      width_(metafile->Format().himetricWidth), height_(metafile->Format().himetricHeight), ownsHandle_(ownsHandle),
      metafile_(std::move(metafile)) {}

// Icons go through DestroyIcon and every other owned handle through DeleteObject. A metafile
// loaded from bytes has no handle to free.
Picture::~Picture() {
    if (!ownsHandle_ || handle_ == nullptr) return;
    if (type_ == PICTYPE_ICON) DestroyIcon(static_cast<HICON>(handle_));
    else DeleteObject(handle_);
}

bool Picture::Render(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t xSrc, int32_t ySrc, int32_t cxSrc,
                     int32_t cySrc) const {
    // Whole and upright means starting at the top edge and running down the full height. For a
    // picture 2646 by 1323 units that is xSrc 0, ySrc 1323, cxSrc 2646, cySrc -1323.
    const bool wholeUpright = xSrc == 0 && ySrc == height_ && cxSrc == width_ && cySrc == -height_;
    if (metafile_) return wholeUpright && metafile_->Play(dc, x, y, cx, cy);
    // If the direct copy fails, drawing falls through to the stretched path.
    if (type_ == PICTYPE_BITMAP && wholeUpright && cx == HimetricToPixelCount(width_) &&
        cy == HimetricToPixelCount(height_) && CopyDibSectionUnscaled(dc, x, y, static_cast<HBITMAP>(handle_)))
        return true;

    std::optional<PixelSource> source;
    if (type_ == PICTYPE_BITMAP) {
        if (auto image = ReadBitmapPixels(static_cast<HBITMAP>(handle_))) source = PixelSource{std::move(*image), {}};
    } else if (type_ == PICTYPE_ICON) {
        source = ReadIconPixels(static_cast<HICON>(handle_));
    }
    if (!source || width_ <= 0 || height_ <= 0 || cxSrc == 0 || cySrc == 0) return false;
    // Picture units to source pixels; picture y runs up from the bottom edge.
    const double toPixelsX = double(source->image.width) / width_;
    const double toPixelsY = double(source->image.height) / height_;
    // With an image 100 pixels high and height_ 2646, toPixelsY is about 0.0378. A ySrc of 2646
    // maps to source row 0, and a cySrc of -2646 maps to a height of +100, so the image comes out
    // upright.
    return DrawPixelsStretched(dc, x, y, cx, cy, *source, xSrc * toPixelsX, (double(height_) - ySrc) * toPixelsY,
                               cxSrc * toPixelsX, -double(cySrc) * toPixelsY);
}

// Metafiles are tested first by their header checks. The other formats are then chosen by leading
// bytes, and bytes matching none give null.
PicturePtr OleLoadPicture(std::span<const uint8_t> bytes) {
    if (LooksLikeEnhancedMetafile(bytes)) return MetafilePicture(LoadEnhancedMetafile(bytes));
    if (LooksLikeWindowsMetafile(bytes)) return MetafilePicture(LoadWindowsMetafile(bytes));
    if (StartsWith(bytes, {'B', 'M'})) return BitmapPicture(DecodeBmpFile(bytes));
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return OwnedBitmapPicture(DecodeJpeg(bytes));
    if (StartsWith(bytes, {'G', 'I', 'F', '8'})) return BitmapPicture(DecodeGifFirstImage(bytes));
    if (StartsWith(bytes, {0, 0, 1, 0})) return IconPicture(DecodeIconFile(bytes));
    return nullptr;
}

// A metafile handle must hold a drawing whose enhanced flag matches the requested type. Any
// failure returns null without freeing the handle, even when ownsHandle is set.
PicturePtr OleCreatePictureIndirect(int16_t type, HGDIOBJ handle, bool ownsHandle) {
    int64_t widthPixels = 0, heightPixels = 0;
    if (type == PICTYPE_BITMAP) {
        BITMAP bitmap{};
        if (GetObjectA(handle, sizeof bitmap, &bitmap) == 0) return nullptr;
        widthPixels = bitmap.bmWidth;
        heightPixels = bitmap.bmHeight < 0 ? -int64_t(bitmap.bmHeight) : bitmap.bmHeight;
    } else if (type == PICTYPE_METAFILE || type == PICTYPE_ENHMETAFILE) {
        auto metafile = MetafileOfHandle(handle);
        if (!metafile || metafile->Format().enhanced != (type == PICTYPE_ENHMETAFILE)) return nullptr;
        return std::make_shared<Picture>(std::move(metafile), handle, ownsHandle);
    } else if (type != PICTYPE_ICON || !IconSize(static_cast<HICON>(handle), widthPixels, heightPixels)) {
        return nullptr;
    }
    int32_t width = 0, height = 0;
    if (!SizeInHimetric(widthPixels, heightPixels, width, height)) return nullptr;
    return std::make_shared<Picture>(type, handle, width, height, ownsHandle);
}

} // namespace platform
