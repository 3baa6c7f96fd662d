// The one bridge through which the image layer reaches GDI+: start-up and
// shut-down, decoding any picture GDI+ reads, encoding PNG and JPEG.
#pragma once

#include "ByteArray.h"
#include "GdiToken.h"

#include "platform/types.h"

#include <cstdint>
#include <string>

class cDib32;

class cGDIPlus {
public:
    cGDIPlus() = default;
    ~cGDIPlus();
    cGDIPlus(const cGDIPlus&) = delete;
    cGDIPlus& operator=(const cGDIPlus&) = delete;

    // True when GDI+ can be used. The trial start-up lands in `gdiToken`; it
    // is shut down again unless `KeepToken` hands it to the caller.
    bool isGDIplusOk(GdiToken& gdiToken, bool KeepToken);
    bool SaveToPNG(const std::string& Filename, ByteArray& outStream, cDib32& cHost, GdiToken GlobalToken);
    bool SaveToJPG(const std::string& Filename, ByteArray& outStream, cDib32& cHost, int32_t Quality,
                   platform::COLORREF TransFillColor, GdiToken GlobalToken);

    // Friend operations of the image layer.
    bool LoadImage(const std::string& Filename, const ByteArray& inStream, cDib32& cHost, GdiToken GlobalToken);
    bool StartupShutdown(GdiToken& token, bool shutDown);

private:
    GdiToken ownToken_ = 0;
};
