// Checks a JPEG file without decoding it and reads what the image object
// needs: frame size, colour space and the file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdfwriter {

struct JpegInfo {
    int32_t Width = 0;
    int32_t Height = 0;
    std::string ColorSpace;
    int32_t BitsPerComponent = 8;
    // An Adobe APP14 marker: its writers store CMYK inverted, 0 for full ink.
    bool AdobeMarker = false;
    std::vector<char> Data;
};

enum class JpegVerdict {
    Accepted,
    NotJpeg,       // shorter than 250 bytes, or cannot be opened
    BadMarker,     // no FF D8 at the start or no FF D9 at the end
    BadUnits,      // APP0 density units other than 0, 1, 2
    NoFrame,       // no usable frame header before the image data
    BadComponents, // a component count other than 1, 3 or 4
};

struct JpegProbeResult {
    JpegVerdict Verdict = JpegVerdict::NotJpeg;
    int Value = 0; // the offending units byte or component count
    JpegInfo Info;
};

// Walks the marker segments from the start of image to the start of scan.
// A segment cut short by the end of the file is an input-past-end error.
JpegProbeResult ProbeJpegBytes(std::vector<char> bytes);

JpegProbeResult ProbeJpegFile(const std::string& path);

} // namespace pdfwriter
