// The image layer's own baseline JPEG encoder: sequential DCT with Huffman
// coding at 8-bit precision in a JFIF 1.01 file, three components (Y, Cb, Cr)
// sampled 1x1, quantisation tables scaled by quality, Huffman tables built
// from each image's own statistics, one interleaved scan without restart
// markers.
#pragma once

#include "image/ByteArray.h"

#include "platform/types.h"

#include <cstdint>
#include <string>

class cDib32;

class cJPGWriter {
public:
    // Encodes `host` and writes the file `Filename`, or, when `Filename` is
    // empty, puts the file's bytes into `outStream` (indexed from 0; left
    // alone otherwise). Pixels that are not fully opaque are blended over
    // `TransFillColor` (0x00BBGGRR).
    //
    // `Quality` 1..100 scales the tables (higher is finer); above 100 every
    // quantiser is 1. Quality 0 has no scale and is refused.
    //
    // Returns False, and leaves an existing file untouched, when the host
    // holds no image, is wider or higher than 65535 pixels (the frame header
    // cannot say so), the quality is 0, memory runs out, or the file cannot
    // be written. A file is replaced by renaming a finished temporary file
    // over it.
    static bool SaveJPG(const std::string& Filename, ByteArray& outStream, const cDib32& host, uint8_t Quality,
                        platform::COLORREF TransFillColor);
};
