#include "image/codecs/JpegScan.h"

#include "image/codecs/JpegBitWriter.h"
#include "image/codecs/JpegMarkers.h"

namespace jpeg {
namespace {

// Upper bound of the bytes one coded block adds: a DC code with its value,
// 63 AC codes with values (16 + 16 bits each even for coefficients no 8-bit
// image produces), three ZRLs and an EOB; byte stuffing can double them, and
// up to 4 bytes of earlier bits may go out with them.
constexpr size_t kMaxBlockBits = 32 + 63 * 32 + 3 * 16 + 16;
constexpr size_t kMaxBlockBytes = 2 * ((kMaxBlockBits + 7) / 8) + 4;

// The code of `symbol` followed by the low `category` bits of the value
// (of value - 1 when negative).
inline void PutSymbolAndValue(JpegBitWriter& writer, const HuffmanTable& table, int symbol, int category,
                              int32_t value) {
    uint32_t valueBits = uint32_t(value < 0 ? value - 1 : value) & ((1u << category) - 1);
    writer.PutBits((uint32_t(table.code[symbol]) << category) | valueBits, table.length[symbol] + category);
}

void EncodeBlock(JpegBitWriter& writer, const int16_t* block, uint64_t nonzeroAc, int32_t& previousDc,
                 const HuffmanTable& dcTable, const HuffmanTable& acTable) {
    int32_t difference = block[0] - previousDc;
    previousDc = block[0];
    int category = Category(difference);
    PutSymbolAndValue(writer, dcTable, category, category, difference);

    int last = 0;
    while (nonzeroAc != 0) {
        int k = __builtin_ctzll(nonzeroAc);
        nonzeroAc &= nonzeroAc - 1;
        int run = k - last - 1;
        for (; run > 15; run -= 16) writer.PutBits(acTable.code[0xF0], acTable.length[0xF0]);
        category = Category(block[k]);
        PutSymbolAndValue(writer, acTable, run * 16 + category, category, block[k]);
        last = k;
    }
    if (last != 63) writer.PutBits(acTable.code[0x00], acTable.length[0x00]);
}

} // namespace

void EncodeScanInterleaved(const JpegCoefficients& image, const JpegHuffmanTables& tables, std::vector<uint8_t>& out) {
    WriteSOS(out);
    JpegBitWriter writer(out);
    int32_t previousDc[kComponents] = {};
    for (size_t mcu = 0; mcu < image.McuCount(); ++mcu) {
        writer.Reserve(kComponents * kMaxBlockBytes);
        for (int component = 0; component < kComponents; ++component) {
            const int table = component == 0 ? 0 : 1;
            EncodeBlock(writer, image.Block(mcu, component), image.NonzeroAc(mcu, component), previousDc[component],
                        tables.dc[table], tables.ac[table]);
        }
    }
    writer.FlushBits();
}

} // namespace jpeg
