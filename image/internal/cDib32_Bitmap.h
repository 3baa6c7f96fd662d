// The bitmap file format: reading BMP data (handing every other kind of bytes
// to the platform's picture loader), converting picture objects and bitmap
// handles into an image, and writing BMP files and streams.
#pragma once

#include "image/ByteArray.h"

#include "platform/types.h"

#include <cstdint>
#include <span>
#include <string>

class cDib32;
namespace platform {
class Picture;
}

namespace cBMPparser {

// True when the host was filled from the bytes.
bool LoadStream(std::span<const uint8_t> stream, cDib32& cHost);

// Draws a picture object (or, when `stdPic` is null, copies a bitmap handle)
// into the host.
bool ConvertstdPicTo32bpp(const platform::Picture* stdPic, platform::HBITMAP Handle, cDib32& cHost, int32_t bitCount);

// Writes the host as BMP to `Filename`, or to `outStream` when the name is empty.
bool SaveAsBMP(cDib32& cHost, const std::string& Filename, ByteArray& outStream, bool Keep32bppFormat,
               platform::COLORREF TransparentFillColor);

// Hundredths of a millimetre to screen pixels, halves to even; raises an
// overflow error when the value times 1440 leaves the signed 32-bit range.
int32_t HimetricToPixels(int32_t value, bool horizontal);

} // namespace cBMPparser
