// Start-up tokens, bitmaps over caller pixels, orientation, bounds and the
// export table.
#include "platform/gdiplus/gdiplus.h"

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace platform {

namespace {

// Converters on several threads start and shut down GDI+ each on their own.
struct StartupState {
    // Guards both fields below; every reader and writer takes it.
    std::mutex mutex;
    // Tokens handed out and not yet shut down; GDI+ counts as started while any remain.
    std::set<GdiplusToken> active;
    // Each start-up takes the value after the last one given, so tokens differ from one another.
    GdiplusToken next = 0x5D1A0000;
};

// Built on first use, as a function-local static.
StartupState& startupState() {
    static StartupState state;
    return state;
}

} // namespace

// True while any start-up token is outstanding, read under the mutex.
bool gdiplus_detail::Started() {
    StartupState& state = startupState();
    const std::lock_guard lock(state.mutex);
    return !state.active.empty();
}

// The token is zeroed before the version check, so a refused start-up leaves 0 in it.
GpStatus GdiplusStartup(GdiplusToken* token, const GdiplusStartupInput* input, void*) {
    if (!token || !input) return InvalidParameter;
    *token = 0;
    if (input->GdiplusVersion != 1) return InvalidParameter;
    StartupState& state = startupState();
    const std::lock_guard lock(state.mutex);
    *token = ++state.next;
    state.active.insert(*token);
    return Ok;
}

// An unknown or already shut-down token erases nothing; tokens from other threads keep GDI+
// started.
void GdiplusShutdown(GdiplusToken token) {
    StartupState& state = startupState();
    const std::lock_guard lock(state.mutex);
    state.active.erase(token);
}

// The bitmap stores the caller's scan0 pointer and stride, not a copy of the pixels.
GpStatus GdipCreateBitmapFromScan0(int32_t width, int32_t height, int32_t stride, int32_t format, uint8_t* scan0,
                                   GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    // Checked after *bitmap is cleared, so every refusal leaves it null.
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    // Only views over existing 32-bit premultiplied rows are made here.
    if (format != PixelFormat32bppPARGB || !scan0 || width <= 0 || height <= 0 ||
        std::abs(int64_t(stride)) < int64_t(width) * 4)
        return InvalidParameter;
    // The check above uses only the stride's size, in 64 bits, so a negative stride passes too;
    // width 100 needs a stride size of at least 400.
    auto* image = new GpImage;
    image->width = width;
    image->height = height;
    image->scan0 = scan0;
    image->stride = stride;
    *bitmap = image;
    return Ok;
}

// Deletes the image object itself.
GpStatus GdipDisposeImage(GpImage* image) {
    if (!image) return InvalidParameter;
    delete image;
    return Ok;
}

// Only mirroring is tracked: each flip toggles a flag, so the same flip twice restores the image,
// and a half turn is both flips at once.
GpStatus GdipImageRotateFlip(GpImage* image, int32_t rotateFlip) {
    if (!image) return InvalidParameter;
    switch (rotateFlip) {
    case RotateNoneFlipNone: return Ok;
    case Rotate180FlipNone:
        image->mirroredX = !image->mirroredX;
        image->mirroredY = !image->mirroredY;
        return Ok;
    case RotateNoneFlipX: image->mirroredX = !image->mirroredX; return Ok;
    case RotateNoneFlipY: image->mirroredY = !image->mirroredY; return Ok;
    // Other values from 1 to 7 are reported as not implemented, and values outside that range as
    // invalid.
    default: return rotateFlip > 0 && rotateFlip < 8 ? NotImplemented : InvalidParameter;
    }
}

// Width and height as stored; flips leave them unchanged, and the unit is always pixels.
GpStatus GdipGetImageBounds(GpImage* image, RectF* bounds, int32_t* unit) {
    if (!image || !bounds || !unit) return InvalidParameter;
    *bounds = RectF{0, 0, float(image->width), float(image->height)};
    *unit = UnitPixel;
    return Ok;
}

const GUID EncoderQuality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

// Maps each exported name to its function for lookup by name; built once on the first call, with
// the thread-safe start-up of a function-local static.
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
        {"GdipSetInterpolationMode", reinterpret_cast<FARPROC>(&GdipSetInterpolationMode)},
        {"GdipCreateImageAttributes", reinterpret_cast<FARPROC>(&GdipCreateImageAttributes)},
        {"GdipDisposeImageAttributes", reinterpret_cast<FARPROC>(&GdipDisposeImageAttributes)},
        {"GdipSetImageAttributesColorMatrix", reinterpret_cast<FARPROC>(&GdipSetImageAttributesColorMatrix)},
        {"GdipRotateWorldTransform", reinterpret_cast<FARPROC>(&GdipRotateWorldTransform)},
        {"GdipTranslateWorldTransform", reinterpret_cast<FARPROC>(&GdipTranslateWorldTransform)},
    };
    return exports;
}

} // namespace platform
