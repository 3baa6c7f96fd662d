/*
 * Tests ProbeJpegBytes and ProbeJpegFile, which walk a JPEG's marker segments to find the frame's
 * size and component count and return a verdict, the refused value, and on success the whole input
 * as data. Segments builds minimal inputs differing only in the density unit byte, the component
 * count and whether a frame is present, so each refusal can be produced alone. A segment header
 * cut off by the end of the data is the one case that throws instead of returning a verdict.
 */
#include "pdf/JpegProbe.h"

#include "pdf/PDFError.h"
#include "tests/support/PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdfwriter;
using namespace pdftest;

namespace {

std::vector<char> Bytes(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

// A byte layout that is only marker segments: SOI, APP0, an optional frame
// header, SOS, filler up to 250 bytes, EOI.
std::string Segments(int units, int components, bool frame = true) {
    std::string jpeg = "\xFF\xD8";
    jpeg +=
        std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01", 11) + char(units) + std::string("\x00\x48\x00\x48\x00\x00", 6);
    if (frame)
        jpeg +=
            std::string("\xFF\xC0\x00\x0B\x08\x00\x20\x00\x40", 9) + char(components) + std::string("\x01\x11\x00", 3);
    jpeg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    // Zero filler brings the data to 260 bytes before the end marker, 262 in all, the size an
    // accepted result's data must have.
    jpeg += std::string(260 - jpeg.size(), '\0');
    jpeg += "\xFF\xD9";
    return jpeg;
}

} // namespace

TEST(JpegProbeTest, ReadsFrameSizeAndColourSpace) {
    JpegProbeResult result = ProbeJpegBytes(Bytes(Segments(1, 3)));
    ASSERT_EQ(result.Verdict, JpegVerdict::Accepted);
    EXPECT_EQ(result.Info.Width, 64);
    EXPECT_EQ(result.Info.Height, 32);
    EXPECT_EQ(result.Info.ColorSpace, "DeviceRGB");
    EXPECT_EQ(result.Info.Data.size(), 262u);
    // One component maps to gray and four to CMYK, whatever the density unit.
    EXPECT_EQ(ProbeJpegBytes(Bytes(Segments(0, 1))).Info.ColorSpace, "DeviceGray");
    EXPECT_EQ(ProbeJpegBytes(Bytes(Segments(2, 4))).Info.ColorSpace, "DeviceCMYK");
}

// Value carries the offending unit or component count, and 0 for refusals without one. Bytes after
// the end marker and a first byte that is not a marker are both bad markers, while data cut to a
// dozen bytes is not taken as JPEG at all.
TEST(JpegProbeTest, RefusalsCarryTheirReason) {
    struct Case {
        std::string Bytes;
        JpegVerdict Verdict;
        int Value;
    } cases[] = {
        {Segments(3, 3), JpegVerdict::BadUnits, 3},
        {Segments(1, 2), JpegVerdict::BadComponents, 2},
        {Segments(1, 3, false), JpegVerdict::NoFrame, 0},
        {Segments(1, 3) + "x", JpegVerdict::BadMarker, 0},
        {"x" + Segments(1, 3).substr(1), JpegVerdict::BadMarker, 0},
        {Segments(1, 3).substr(0, 10) + "\xFF\xD9", JpegVerdict::NotJpeg, 0},
    };
    for (const Case& c : cases) {
        JpegProbeResult result = ProbeJpegBytes(Bytes(c.Bytes));
        EXPECT_EQ(result.Verdict, c.Verdict) << c.Bytes.size();
        EXPECT_EQ(result.Value, c.Value);
    }
}

TEST(JpegProbeTest, ScanStopsAtTheImageData) {
    // Entropy-coded bytes that look like a frame header after the scan
    // start must not count.
    std::string jpeg = Segments(1, 3);
    size_t scan = jpeg.find("\xFF\xDA");
    std::string fake = std::string("\xFF\xC0\x00\x0B\x08\x01\x00\x01\x00\x07", 10);
    // The fake header sits just past the scan segment's header, in the filler; taking it would
    // change the width.
    jpeg.replace(scan + 10, fake.size(), fake);
    JpegProbeResult result = ProbeJpegBytes(Bytes(jpeg));
    ASSERT_EQ(result.Verdict, JpegVerdict::Accepted);
    EXPECT_EQ(result.Info.Width, 64);
}

TEST(JpegProbeTest, SegmentCutShortByTheEndIsAnError) {
    // A segment length that jumps to the last bytes, then a header that
    // would be read past the end.
    std::string jpeg = "\xFF\xD8";
    // The length 0xF8 covers its own two bytes plus the 0xF6 filler, so the walk lands on a frame
    // marker with only part of its length before the end marker.
    jpeg += std::string("\xFF\xFE\x00\xF8", 4) + std::string(0xF6, 'c');
    jpeg += "\xFF\xC0\x00";
    jpeg += "\xFF\xD9";
    try {
        ProbeJpegBytes(Bytes(jpeg));
        FAIL() << "read past the end";
    } catch (const PDFError& e) {
        EXPECT_EQ(e.Number, PDFErrors::InputPastEnd);
    }
}

TEST(JpegProbeTest, FillBytesBeforeAMarkerAreSkipped) {
    std::string jpeg = Segments(1, 3);
    // Extra 0xFF bytes before a marker are padding to be passed over, not a refusal.
    jpeg.insert(2, "\xFF\xFF\xFF");
    JpegProbeResult result = ProbeJpegBytes(Bytes(jpeg));
    EXPECT_EQ(result.Verdict, JpegVerdict::Accepted);
}

// Encoder output made through MakeJpeg, including gray, CMYK and progressive files, must be
// accepted with the right size and colour space and its bytes kept whole. A missing file and a
// folder are refused as NotJpeg rather than throwing.
TEST(JpegProbeTest, RealEncoderOutput) {
    fixtures::TempDir dir;
    struct Case {
        const char* Options;
        const char* ColorSpace;
    } cases[] = {{"", "DeviceRGB"},
                 {"-colorspace Gray", "DeviceGray"},
                 {"-colorspace CMYK", "DeviceCMYK"},
                 {"-interlace JPEG", "DeviceRGB"}};
    int n = 0;
    for (const Case& c : cases) {
        fs::path file = MakeJpeg(dir / ("p" + std::to_string(n++) + ".jpg"), 120, 80, c.Options);
        JpegProbeResult result = ProbeJpegFile(file.string());
        ASSERT_EQ(result.Verdict, JpegVerdict::Accepted) << c.Options;
        EXPECT_EQ(result.Info.Width, 120);
        EXPECT_EQ(result.Info.Height, 80);
        EXPECT_EQ(result.Info.ColorSpace, c.ColorSpace);
        EXPECT_EQ(std::string(result.Info.Data.begin(), result.Info.Data.end()), fixtures::ReadText(file));
    }
    EXPECT_EQ(ProbeJpegFile((dir / "missing.jpg").string()).Verdict, JpegVerdict::NotJpeg);
    EXPECT_EQ(ProbeJpegFile(dir.path().string()).Verdict, JpegVerdict::NotJpeg);
}
