// The GDI+ stand-in: the flat GDI+ calls the image layer makes, built into
// the program. The dynamic-library layer presents it as "gdiplus.dll", so the
// layer's probes find it (and tests can make it absent).
//
// Bitmaps lie over a caller's 32-bit premultiplied pixels with a signed row
// stride; rotating or flipping one changes only how its pixels are viewed,
// never the pixels. Decoding reads BMP, GIF, JPEG, PNG, TIFF and ICO; the
// encoders write PNG (straight alpha) and JPEG.
#pragma once

#include "platform/gdiplus/gdiplus_ole.h"
#include "platform/kernel/dynlib.h"
#include "platform/types.h"

#include <cstdint>
#include <map>
#include <string>

namespace platform {

enum GpStatus : int32_t {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    NotImplemented = 6,
    Win32Error = 7,
    FileNotFound = 10,
    UnknownImageFormat = 13,
    GdiplusNotInitialized = 18,
};

using GdiplusToken = uintptr_t;

struct GdiplusStartupInput {
    uint32_t GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    int32_t SuppressBackgroundThread = 0;
    int32_t SuppressExternalCodecs = 0;
};

// Pixel formats and units.
constexpr int32_t PixelFormat32bppPARGB = 0x000E200B;
constexpr int32_t UnitPixel = 2;

// Rotate-flip codes: 0 none, 2 turned 180 degrees, 4 mirrored left-right,
// 6 mirrored top-bottom. The quarter turns (odd codes) are not offered.
constexpr int32_t RotateNoneFlipNone = 0;
constexpr int32_t Rotate180FlipNone = 2;
constexpr int32_t RotateNoneFlipX = 4;
constexpr int32_t RotateNoneFlipY = 6;

struct RectF {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
};

// One encoder's description; the strings lie in the same buffer after the
// descriptions.
struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const char16_t* CodecName = nullptr;
    const char16_t* DllName = nullptr;
    const char16_t* FormatDescription = nullptr;
    const char16_t* FilenameExtension = nullptr;
    const char16_t* MimeType = nullptr;
    uint32_t Flags = 0;
    uint32_t Version = 0;
    uint32_t SigCount = 0;
    uint32_t SigSize = 0;
    const uint8_t* SigPattern = nullptr;
    const uint8_t* SigMask = nullptr;
};

constexpr uint32_t EncoderParameterValueTypeLong = 4;

struct EncoderParameter {
    GUID Guid;
    uint32_t NumberOfValues = 0;
    uint32_t Type = 0;
    void* Value = nullptr;
};

struct EncoderParameters {
    uint32_t Count = 0;
    EncoderParameter Parameter[1];
};

// "{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}": the JPEG quality, 0..100.
extern const GUID EncoderQuality;

struct GpImage;
using GpBitmap = GpImage;
struct GpGraphics;

GpStatus GdiplusStartup(GdiplusToken* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(GdiplusToken token);

GpStatus GdipCreateBitmapFromScan0(int32_t width, int32_t height, int32_t stride, int32_t format, uint8_t* scan0,
                                   GpBitmap** bitmap);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipImageRotateFlip(GpImage* image, int32_t rotateFlip);
GpStatus GdipGetImageBounds(GpImage* image, RectF* bounds, int32_t* unit);

GpStatus GdipLoadImageFromFile(const char16_t* filename, GpImage** image);
GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image);

GpStatus GdipGetImageEncodersSize(uint32_t* count, uint32_t* size);
GpStatus GdipGetImageEncoders(uint32_t count, uint32_t size, ImageCodecInfo* encoders);
GpStatus GdipSaveImageToFile(GpImage* image, const char16_t* filename, const CLSID* encoder,
                             const EncoderParameters* parameters);
GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder,
                               const EncoderParameters* parameters);

// Drawing (gdiplus_graphics.cpp). A graphics object lies over a device
// context's selected 32-bit bitmap, whose pixels are taken as premultiplied.
struct GpImageAttributes;

constexpr int32_t InterpolationModeNearestNeighbor = 5;
constexpr int32_t InterpolationModeHighQualityBicubic = 7;
constexpr int32_t MatrixOrderPrepend = 0;
constexpr int32_t MatrixOrderAppend = 1;
constexpr int32_t ColorAdjustTypeBitmap = 1;

// Output channel c = sum over rows r of input[r] x m[r][c], the inputs being
// red, green, blue, alpha (straight, 0..1) and 1.
struct ColorMatrix {
    float m[5][5] = {};
};

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// Nearest neighbour takes the pixel under each point; the high-quality
// modes interpolate.
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, int32_t mode);
// The world transform maps drawing coordinates to the device: a rotation
// in degrees (clockwise on the screen) or a translation, put before
// (prepend) or after (append) the transform so far.
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, float angle, int32_t order);
GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, float dx, float dy, int32_t order);

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes);
GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes);
// Only the bitmap adjustment with the default flags is offered; the grey
// matrix is accepted and not used, as for those flags.
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, int32_t type, int32_t enable,
                                           const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                                           int32_t flags);

// Draws the source rectangle of the image scaled to the destination
// rectangle through the world transform, over the target's pixels (source
// over). Negative destination sizes mirror; the colour matrix of the
// attributes, when set, applies to every source pixel.
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int32_t dstx, int32_t dsty, int32_t dstwidth,
                                int32_t dstheight, int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight,
                                int32_t srcUnit, const GpImageAttributes* imageAttributes, void* callback,
                                void* callbackData);

// The exports of the stand-in by name, as the dynamic-library layer offers them.
const std::map<std::string, FARPROC>& GdiplusExports();

} // namespace platform
