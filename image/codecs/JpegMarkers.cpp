/*
 * Appends JPEG marker segments to a byte buffer; the segment writers emit 0xFF and the marker
 * code, then a big-endian length that counts itself and the payload but not the marker, then the
 * payload. The caller chooses the order of segments.
 */
#include "image/codecs/JpegMarkers.h"

namespace jpeg {
namespace {

// Writes the low 16 bits of value, high byte first.
void PutWord(std::vector<uint8_t>& out, size_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

} // namespace

void WriteMarker(std::vector<uint8_t>& out, uint8_t code) {
    out.push_back(0xFF);
    out.push_back(code);
}

void WriteAPP0(std::vector<uint8_t>& out) {
    static constexpr uint8_t kSegment[] = {0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                                           0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    out.insert(out.end(), std::begin(kSegment), std::end(kSegment));
}

void WriteDQT(std::vector<uint8_t>& out, int tableNumber, const QuantTable& table) {
    WriteMarker(out, 0xDB);
    // 2 length bytes, 1 byte of precision and table number (precision 0, meaning 8-bit, while
    // tableNumber < 16), then 64 entries.
    PutWord(out, 2 + 1 + table.size());
    out.push_back(uint8_t(tableNumber));
    out.insert(out.end(), table.begin(), table.end());
}

void WriteSOF0(std::vector<uint8_t>& out, uint16_t width, uint16_t height) {
    WriteMarker(out, 0xC0);
    // 2 length bytes, precision, height, width and component count make 8; each component adds id,
    // sampling factors (0x11 is 1x1) and table number.
    PutWord(out, 8 + 3 * kComponents);
    out.push_back(8);
    PutWord(out, height);
    PutWord(out, width);
    out.push_back(kComponents);
    for (int component = 0; component < kComponents; ++component) {
        out.push_back(uint8_t(component + 1));
        out.push_back(0x11);
        out.push_back(component == 0 ? 0 : 1);
    }
}

void WriteDHT(std::vector<uint8_t>& out, int tableNumber, bool ac, const HuffmanTable& table) {
    const size_t symbols = table.SymbolCount();
    WriteMarker(out, 0xC4);
    PutWord(out, 2 + 1 + table.bits.size() + symbols);
    // Class in the high nibble (1 for AC), table number in the low one.
    out.push_back(uint8_t(tableNumber | (ac ? 0x10 : 0x00)));
    out.insert(out.end(), table.bits.begin(), table.bits.end());
    out.insert(out.end(), table.huffval.begin(), table.huffval.begin() + symbols);
}

void WriteSOS(std::vector<uint8_t>& out) {
    WriteMarker(out, 0xDA);
    // 2 length bytes, component count and three closing bytes make 6; each component adds its id
    // and DC/AC table selectors, 0x00 for Y and 0x11 for Cb and Cr.
    PutWord(out, 2 * kComponents + 6);
    out.push_back(kComponents);
    for (int component = 0; component < kComponents; ++component) {
        out.push_back(uint8_t(component + 1));
        out.push_back(component == 0 ? 0x00 : 0x11);
    }
    out.push_back(0);  // spectral selection start
    out.push_back(63); // spectral selection end
    out.push_back(0);  // no successive approximation
}

} // namespace jpeg
