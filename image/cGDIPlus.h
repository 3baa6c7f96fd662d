// The one bridge through which the image layer reaches GDI+: start-up and
// shut-down, decoding any picture GDI+ reads, encoding PNG and JPEG.
#pragma once

#include "image/ByteArray.h"
#include "image/GdiToken.h"
#include "image/PixelViews.h"

#include "platform/gdiplus/gdiplus.h"
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <string>

// The bridge works on the pixels of an image (32 bits a pixel, premultiplied,
// bottom-up, as the image object holds them), never on the image object.

class cGDIPlus {
public:
    cGDIPlus() = default;
    ~cGDIPlus();
    cGDIPlus(const cGDIPlus&) = delete;
    cGDIPlus& operator=(const cGDIPlus&) = delete;

    // True when GDI+ can be used. The trial start-up lands in `gdiToken`; it
    // is shut down again unless `KeepToken` hands it to the caller.
    bool isGDIplusOk(GdiToken& gdiToken, bool KeepToken);
    bool SaveToPNG(const std::string& Filename, ByteArray& outStream, const ByteView& pixels, GdiToken GlobalToken);
    // `Quality` is clamped to 30..100 for the encoder.
    bool SaveToJPG(const std::string& Filename, ByteArray& outStream, const ByteView& pixels, int32_t Quality,
                   platform::COLORREF TransFillColor, GdiToken GlobalToken);

    // Draws the source rectangle of the pixels into the device context, scaled
    // to the destination rectangle (negative sizes mirror), turned by `Angle`
    // degrees about the destination's centre, at `Opacity` percent, through a
    // grey formula and a lightness shift.
    bool RenderImage(const ByteView& pixels, platform::HDC destinationDC, float Angle, int32_t Opacity, int32_t dstx,
                     int32_t dsty, int32_t dstwidth, int32_t dstheight, int32_t srcx, int32_t srcy, int32_t srcwidth,
                     int32_t srcheight, bool highQuality, int32_t grayScale, GdiToken GlobalToken,
                     float LightAdjustment);

    // Decodes the file (or `inStream` when `Filename` is empty) and draws the
    // picture at its own size onto the device context that `surfaceFor`
    // makes for that size (nullptr when it cannot). False, without asking
    // for a surface, when GDI+ cannot decode the picture.
    using SurfaceMaker = std::function<platform::HDC(int32_t width, int32_t height)>;
    bool LoadImage(const std::string& Filename, const ByteArray& inStream, const SurfaceMaker& surfaceFor,
                   GdiToken GlobalToken);
    bool StartupShutdown(GdiToken& token, bool shutDown);

    // The rotate-flip code now applied to the bitmap wrapper (0 when there is none).
    int32_t WrapperOrientation() const { return orientation_; }
    bool HasWrapper() const { return wrapper_ != nullptr; }

private:
    // The start-up rule: a caller's token or our own, else start GDI+ now.
    bool EnsureStarted(GdiToken GlobalToken, bool probeExport);
    bool CreateWrapper(const ByteView& pixels);
    int32_t GetEncoderClsid(const std::string& mimeType, platform::CLSID& clsid);
    void RotateFlip(int32_t wanted);
    // Writes the wrapper to the file, or into `outStream` when `Filename` is empty.
    bool SaveWrapper(const std::string& Filename, ByteArray& outStream, const platform::CLSID& clsid,
                     const platform::EncoderParameters* parameters);
    static bool StreamToArray(platform::IStream* stream, ByteArray& out);
    static platform::IStream* ArrayToStream(const ByteArray& bytes, int64_t start);

    platform::GpBitmap* wrapper_ = nullptr;
    GdiToken ownToken_ = 0;
    int32_t orientation_ = 0;
};
