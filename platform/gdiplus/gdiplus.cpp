// Start-up tokens, bitmaps over caller pixels, orientation, bounds, drawing
// into a device context, and the export table.
#include "platform/gdiplus/gdiplus.h"

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace platform {

struct GpGraphics {
    HDC dc = nullptr;
};

namespace {

struct StartupState {
    std::set<GdiplusToken> active;
    GdiplusToken next = 0x5D1A0000;
};

StartupState& startupState() {
    static StartupState state;
    return state;
}

} // namespace

bool gdiplus_detail::Started() { return !startupState().active.empty(); }

GpStatus GdiplusStartup(GdiplusToken* token, const GdiplusStartupInput* input, void*) {
    if (!token || !input) return InvalidParameter;
    *token = 0;
    if (input->GdiplusVersion != 1) return InvalidParameter;
    StartupState& state = startupState();
    *token = ++state.next;
    state.active.insert(*token);
    return Ok;
}

void GdiplusShutdown(GdiplusToken token) { startupState().active.erase(token); }

GpStatus GdipCreateBitmapFromScan0(int32_t width, int32_t height, int32_t stride, int32_t format, uint8_t* scan0,
                                   GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    // Only views over existing 32-bit premultiplied rows are made here.
    if (format != PixelFormat32bppPARGB || !scan0 || width <= 0 || height <= 0 ||
        std::abs(int64_t(stride)) < int64_t(width) * 4)
        return InvalidParameter;
    auto* image = new GpImage;
    image->width = width;
    image->height = height;
    image->scan0 = scan0;
    image->stride = stride;
    *bitmap = image;
    return Ok;
}

GpStatus GdipDisposeImage(GpImage* image) {
    if (!image) return InvalidParameter;
    delete image;
    return Ok;
}

GpStatus GdipImageRotateFlip(GpImage* image, int32_t rotateFlip) {
    if (!image) return InvalidParameter;
    switch (rotateFlip) {
    case RotateNoneFlipNone:
        return Ok;
    case Rotate180FlipNone:
        image->mirroredX = !image->mirroredX;
        image->mirroredY = !image->mirroredY;
        return Ok;
    case RotateNoneFlipX:
        image->mirroredX = !image->mirroredX;
        return Ok;
    case RotateNoneFlipY:
        image->mirroredY = !image->mirroredY;
        return Ok;
    default:
        return rotateFlip > 0 && rotateFlip < 8 ? NotImplemented : InvalidParameter;
    }
}

GpStatus GdipGetImageBounds(GpImage* image, RectF* bounds, int32_t* unit) {
    if (!image || !bounds || !unit) return InvalidParameter;
    *bounds = RectF{0, 0, float(image->width), float(image->height)};
    *unit = UnitPixel;
    return Ok;
}

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    if (GetObjectType(dc) != OBJ_MEMDC && GetObjectType(dc) != OBJ_DC) return InvalidParameter;
    *graphics = new GpGraphics{dc};
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
    if (!graphics) return InvalidParameter;
    delete graphics;
    return Ok;
}

GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int32_t dstx, int32_t dsty, int32_t dstwidth,
                                int32_t dstheight, int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight,
                                int32_t srcUnit, const void* imageAttributes, void*, void*) {
    if (!graphics || !image || srcUnit != UnitPixel) return InvalidParameter;
    if (dstwidth != srcwidth || dstheight != srcheight || imageAttributes) return NotImplemented;

    DIBSECTION target;
    const HGDIOBJ bitmap = GetCurrentObject(graphics->dc, OBJ_BITMAP);
    if (GetObjectA(bitmap, int(sizeof target), &target) != int(sizeof target) || !target.dsBm.bmBits ||
        target.dsBm.bmBitsPixel != 32)
        return NotImplemented;
    const int32_t targetWidth = target.dsBm.bmWidth;
    const int32_t targetHeight = std::abs(target.dsBmih.biHeight);
    const bool topDown = target.dsBmih.biHeight < 0;
    auto* targetBits = static_cast<uint8_t*>(target.dsBm.bmBits);

    // Clip the rectangle to the image and to the target.
    int64_t left = std::max<int64_t>({0, -int64_t(srcx), -int64_t(dstx)});
    int64_t top = std::max<int64_t>({0, -int64_t(srcy), -int64_t(dsty)});
    int64_t right = std::min<int64_t>({int64_t(srcwidth), int64_t(image->width) - srcx, int64_t(targetWidth) - dstx});
    int64_t bottom =
        std::min<int64_t>({int64_t(srcheight), int64_t(image->height) - srcy, int64_t(targetHeight) - dsty});
    for (int64_t y = top; y < bottom; ++y) {
        const uint8_t* source = image->ViewRow(int32_t(srcy + y));
        const int64_t targetRow = topDown ? dsty + y : targetHeight - 1 - (dsty + y);
        uint8_t* out = targetBits + targetRow * target.dsBm.bmWidthBytes;
        for (int64_t x = left; x < right; ++x) {
            const int64_t sourceX = image->mirroredX ? image->width - 1 - (srcx + x) : srcx + x;
            std::memcpy(out + (dstx + x) * 4, source + sourceX * 4, 4);
        }
    }
    return Ok;
}

const GUID EncoderQuality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

const std::map<std::string, FARPROC>& GdiplusExports() {
    static const std::map<std::string, FARPROC> exports = {
        {"GdiplusStartup", reinterpret_cast<FARPROC>(&GdiplusStartup)},
        {"GdiplusShutdown", reinterpret_cast<FARPROC>(&GdiplusShutdown)},
        {"GdipCreateBitmapFromScan0", reinterpret_cast<FARPROC>(&GdipCreateBitmapFromScan0)},
        {"GdipDisposeImage", reinterpret_cast<FARPROC>(&GdipDisposeImage)},
        {"GdipImageRotateFlip", reinterpret_cast<FARPROC>(&GdipImageRotateFlip)},
        {"GdipGetImageBounds", reinterpret_cast<FARPROC>(&GdipGetImageBounds)},
        {"GdipLoadImageFromFile", reinterpret_cast<FARPROC>(&GdipLoadImageFromFile)},
        {"GdipLoadImageFromStream", reinterpret_cast<FARPROC>(&GdipLoadImageFromStream)},
        {"GdipGetImageEncodersSize", reinterpret_cast<FARPROC>(&GdipGetImageEncodersSize)},
        {"GdipGetImageEncoders", reinterpret_cast<FARPROC>(&GdipGetImageEncoders)},
        {"GdipSaveImageToFile", reinterpret_cast<FARPROC>(&GdipSaveImageToFile)},
        {"GdipSaveImageToStream", reinterpret_cast<FARPROC>(&GdipSaveImageToStream)},
        {"GdipCreateFromHDC", reinterpret_cast<FARPROC>(&GdipCreateFromHDC)},
        {"GdipDeleteGraphics", reinterpret_cast<FARPROC>(&GdipDeleteGraphics)},
        {"GdipDrawImageRectRectI", reinterpret_cast<FARPROC>(&GdipDrawImageRectRectI)},
    };
    return exports;
}

} // namespace platform
