#include "pdf/JpegProbe.h"

#include "pdf/PDFError.h"

#include <filesystem>
#include <fstream>

namespace pdfwriter {
namespace {

constexpr size_t kSmallestJpeg = 250;

class ByteReader {
public:
    explicit ByteReader(const std::vector<char>& bytes) : bytes_(bytes) {}
    uint8_t Byte(size_t at) const {
        if (at >= bytes_.size()) throw PDFError(PDFErrors::InputPastEnd, "Input past end of file");
        return static_cast<uint8_t>(bytes_[at]);
    }
    unsigned WordBE(size_t at) const { return Byte(at) * 256u + Byte(at + 1); }

private:
    const std::vector<char>& bytes_;
};

// An APP14 segment that starts with the identifier "Adobe".
bool IsAdobeSegment(const ByteReader& in, size_t segment, size_t length) {
    constexpr char kIdentifier[] = "Adobe";
    constexpr size_t kIdentifierLength = sizeof kIdentifier - 1;
    if (length < 2 + kIdentifierLength) return false;
    for (size_t i = 0; i < kIdentifierLength; ++i)
        if (in.Byte(segment + 4 + i) != static_cast<uint8_t>(kIdentifier[i])) return false;
    return true;
}

bool IsFrameHeader(uint8_t marker) {
    // Huffman-coded frames: baseline, extended, progressive, lossless and
    // their differential forms.
    return (marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC5 && marker <= 0xC7);
}

const char* ColorSpaceOf(int components) {
    switch (components) {
    case 1: return "DeviceGray";
    case 3: return "DeviceRGB";
    case 4: return "DeviceCMYK";
    default: return nullptr;
    }
}

} // namespace

JpegProbeResult ProbeJpegBytes(std::vector<char> bytes) {
    JpegProbeResult result;
    const size_t size = bytes.size();
    if (size < kSmallestJpeg) return result;
    ByteReader in(bytes);
    if (in.WordBE(0) != 0xFFD8 || in.WordBE(size - 2) != 0xFFD9) {
        result.Verdict = JpegVerdict::BadMarker;
        return result;
    }
    bool frameSeen = false;
    int components = 0;
    for (size_t p = 2; p < size - 2;) {
        while (in.Byte(p) == 0xFF && in.Byte(p + 1) == 0xFF) ++p; // fill bytes before a marker
        uint8_t lead = in.Byte(p);
        uint8_t marker = in.Byte(p + 1);
        // No header follows the start of scan, and the image data after it
        // holds byte pairs that only look like markers: reading them as
        // segments could take a stray pair for the frame size.
        if (lead == 0xFF && (marker == 0xDA || marker == 0xD9)) break;
        size_t length = in.WordBE(p + 2);
        if (lead == 0xFF && marker == 0xE0) {
            uint8_t units = in.Byte(p + 11);
            if (units > 2) {
                result.Verdict = JpegVerdict::BadUnits;
                result.Value = units;
                return result;
            }
        } else if (lead == 0xFF && marker == 0xEE) {
            result.Info.AdobeMarker |= IsAdobeSegment(in, p, length);
        } else if (lead == 0xFF && IsFrameHeader(marker)) {
            result.Info.Height = static_cast<int32_t>(in.WordBE(p + 5));
            result.Info.Width = static_cast<int32_t>(in.WordBE(p + 7));
            components = in.Byte(p + 9);
            frameSeen = true;
        }
        p += length + 2;
    }
    // Without a frame size the image cannot be sized or shown, and without a
    // known component count it has no colour space: refused, not embedded.
    if (!frameSeen || result.Info.Width == 0 || result.Info.Height == 0) {
        result.Verdict = JpegVerdict::NoFrame;
        return result;
    }
    const char* colorSpace = ColorSpaceOf(components);
    if (!colorSpace) {
        result.Verdict = JpegVerdict::BadComponents;
        result.Value = components;
        return result;
    }
    result.Info.ColorSpace = colorSpace;
    result.Info.Data = std::move(bytes);
    result.Verdict = JpegVerdict::Accepted;
    return result;
}

JpegProbeResult ProbeJpegFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error)) return {};
    std::ifstream in(std::filesystem::path(path), std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::streamoff size = in.tellg();
    if (size < static_cast<std::streamoff>(kSmallestJpeg)) return {};
    std::vector<char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return {};
    return ProbeJpegBytes(std::move(bytes));
}

} // namespace pdfwriter
