/*
 * Encodes a cDib32 as a baseline JPEG with one interleaved scan. SaveJPG rejects images with no
 * handle or a side outside 1 to 65535 and turns the quality into luminance and chrominance
 * quantisation tables. EncodeFile samples the image into coefficients with those tables and the
 * fill colour, builds Huffman tables from the coefficients, then writes the markers, tables and
 * scan in order. The finished bytes replace the named file, or the output stream when no name is
 * given.
 */
#include "image/codecs/cJPGWriter.h"

#include "image/codecs/JpegHuffman.h"
#include "image/codecs/JpegMarkers.h"
#include "image/codecs/JpegQuantization.h"
#include "image/codecs/JpegSampling.h"
#include "image/codecs/JpegScan.h"

#include "image/cDib32.h"
#include "platform/kernel/safe_file_write.h"

#include <new>
#include <optional>
#include <vector>

namespace {

// SOF0 holds each side in 16 bits, so the uint16 casts in EncodeFile are exact only after
// SaveJPG's check.
constexpr int32_t kLargestSide = 65535;

// Everything but the scan data: SOI, APP0, 2 DQT, SOF0, 4 DHT, SOS, EOI.
constexpr size_t kHeaderBytes = 2 + 18 + 2 * 69 + 19 + 4 * (21 + 256) + 14 + 2;

std::optional<std::vector<uint8_t>> EncodeFile(const cDib32& host, const jpeg::QuantTables& quant,
                                               platform::COLORREF fill) {
    using namespace jpeg;
    JpegCoefficients coefficients;
    if (!SampleImage(host, fill, MakeQuantLayout(PrepareQuantTable(quant.luminance)),
                     MakeQuantLayout(PrepareQuantTable(quant.chrominance)), coefficients))
        return std::nullopt;
    // The Huffman tables come from the sampled coefficients, so they can only be built, and their
    // DHT segments written, after sampling.
    std::optional<JpegHuffmanTables> huffman = PrepareTables(coefficients);
    if (!huffman) return std::nullopt;

    std::vector<uint8_t> file;
    // A first guess only: the writer grows the buffer whenever it must.
    file.reserve(kHeaderBytes + huffman->estimatedBytes + huffman->estimatedBytes / 8);
    WriteMarker(file, kStartOfImage);
    WriteAPP0(file);
    WriteDQT(file, 0, quant.luminance);
    WriteDQT(file, 1, quant.chrominance);
    WriteSOF0(file, uint16_t(host.Width()), uint16_t(host.Height()));
    for (int table = 0; table < 2; ++table) {
        WriteDHT(file, table, false, huffman->dc[table]);
        WriteDHT(file, table, true, huffman->ac[table]);
    }
    EncodeScanInterleaved(coefficients, *huffman, file);
    WriteMarker(file, kEndOfImage);
    return file;
}

} // namespace

bool cJPGWriter::SaveJPG(const std::string& Filename, ByteArray& outStream, const cDib32& host, uint8_t Quality,
                         platform::COLORREF TransFillColor) {
    if (host.Handle() == nullptr || host.Width() <= 0 || host.Height() <= 0 || host.Width() > kLargestSide ||
        host.Height() > kLargestSide)
        return false;
    std::optional<jpeg::QuantTables> quant = jpeg::SetQuality(Quality);
    if (!quant) return false;
    try {
        std::optional<std::vector<uint8_t>> file = EncodeFile(host, *quant, TransFillColor);
        if (!file) return false;
        if (!Filename.empty()) return ReplaceFileContents(Filename, *file);
        outStream = ByteArray(std::move(*file), 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
