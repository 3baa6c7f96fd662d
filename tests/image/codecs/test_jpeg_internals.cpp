// The encoder's parts on their own: transform and quantiser against the
// textbook DCT, edge padding, symbol counting, Huffman code lengths and the
// bit writer's stuffing and padding.
#include "tests/support/JpegTestSupport.h"

#include "image/codecs/JpegBitWriter.h"
#include "image/codecs/JpegForwardDct.h"
#include "image/codecs/JpegHuffman.h"
#include "image/codecs/JpegQuantization.h"
#include "image/codecs/JpegSampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace jpeg;
using namespace jpegtest;

namespace {

// Quantiser layout for one of the two tables at a given quality. The dereference relies on quality
// being 1 to 255, since SetQuality(0) returns no value.
QuantLayout LayoutForQuality(uint8_t quality, bool luminance) {
    QuantTables tables = *SetQuality(quality);
    return MakeQuantLayout(PrepareQuantTable(luminance ? tables.luminance : tables.chrominance));
}

// At quality 100 every quantiser is 1, so the quantised output must equal the orthonormal 2-D DCT
// of the samples, rounded to the nearest integer. The tolerance of 0.5 plus 1e-3 allows for that
// rounding plus float error.
TEST(JpegTransform, MatchesTheTextbookDctRoundedAtQuantiserOne) {
    float samples[64];
    for (int i = 0; i < 64; ++i) samples[i] = float(Noise(i, 3, 0)) - 128.0f;
    FloatBlock block;
    for (int row = 0; row < 8; ++row) std::memcpy(&block.v[row][0], samples + row * 8, sizeof(float) * 8);
    ForwardDCT(block);
    int16_t quantised[64];
    QuantizeBlock(block, LayoutForQuality(100, true), quantised);

    for (int u = 0; u < 8; ++u)       // vertical frequency
        for (int v = 0; v < 8; ++v) { // horizontal frequency
            double sum = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    sum += samples[y * 8 + x] * std::cos((2 * y + 1) * u * std::numbers::pi / 16) *
                           std::cos((2 * x + 1) * v * std::numbers::pi / 16);
            // cu and cv are 1/√2 at zero frequency, which makes the exact DC equal to 8 times the
            // mean sample.
            double cu = u == 0 ? std::numbers::sqrt2 / 2 : 1.0, cv = v == 0 ? std::numbers::sqrt2 / 2 : 1.0;
            double exact = sum * cu * cv / 4;
            // quantised is in zigzag order, so kZigzagPosition maps the row-major index u * 8 + v
            // to its place.
            EXPECT_NEAR(quantised[kZigzagPosition[u * 8 + v]], exact, 0.5 + 1e-3) << "u " << u << " v " << v;
        }
}

// Black shifts to -128 in luminance, so its DC is 8 * -128 = -1024, divided by the quality-50
// quantiser and rounded; with q0 = 16 that is -64. Both chroma planes of black are zero after the
// shift, so their DC must be 0 too, which is why their loop starts at z = 0.
TEST(JpegTransform, UniformBlackBlockGivesOnlyALuminanceDc) {
    cDib32 image;
    ASSERT_TRUE(MakeImage(image, 8, 8, [](int, int) { return Opaque(0, 0, 0); }));
    JpegCoefficients coefficients;
    ASSERT_TRUE(SampleImage(image, 0xFFFFFF, LayoutForQuality(50, true), LayoutForQuality(50, false), coefficients));
    ASSERT_EQ(coefficients.McuCount(), 1u);
    const int q0 = SetQuality(50)->luminance[0];
    EXPECT_EQ(coefficients.Block(0, 0)[0], int(std::nearbyint(-1024.0 / q0)));
    for (int component = 0; component < 3; ++component) {
        EXPECT_EQ(coefficients.NonzeroAc(0, component), 0u);
        for (int z = component == 0 ? 1 : 0; z < 64; ++z)
            EXPECT_EQ(coefficients.Block(0, component)[z], 0) << component << " " << z;
    }
}

// A 10 x 10 image is coded as if columns and rows 10..15 repeated its last
// column and row.
TEST(JpegTransform, EdgeBlocksRepeatTheLastColumnAndRow) {
    auto pixel = [](int x, int y) { return Opaque(Noise(x, y, 0), Noise(x, y, 1), Noise(x, y, 2)); };
    cDib32 small, padded;
    ASSERT_TRUE(MakeImage(small, 10, 10, pixel));
    // The 16 x 16 reference clamps coordinates to 9, so its last six columns and rows are explicit
    // copies of column and row 9.
    ASSERT_TRUE(MakeImage(padded, 16, 16, [&](int x, int y) { return pixel(std::min(x, 9), std::min(y, 9)); }));
    JpegCoefficients a, b;
    const QuantLayout lum = LayoutForQuality(70, true), chrom = LayoutForQuality(70, false);
    ASSERT_TRUE(SampleImage(small, 0, lum, chrom, a));
    ASSERT_TRUE(SampleImage(padded, 0, lum, chrom, b));
    // A 10 x 10 image needs ceil(10 / 8) = 2 blocks each way, giving 4 MCUs of one block per
    // component.
    ASSERT_EQ(a.blocksWide, 2);
    ASSERT_EQ(a.blocksHigh, 2);
    for (size_t mcu = 0; mcu < 4; ++mcu)
        for (int component = 0; component < 3; ++component) {
            EXPECT_TRUE(std::equal(a.Block(mcu, component), a.Block(mcu, component) + 64, b.Block(mcu, component)));
            EXPECT_EQ(a.NonzeroAc(mcu, component), b.NonzeroAc(mcu, component));
        }
}

// Covers every accepted quality byte. A table entry of 0 would leave the quantiser dividing by
// zero.
TEST(JpegQuality, EveryQualityGivesQuantisersInRange) {
    EXPECT_FALSE(SetQuality(0).has_value());
    for (int quality = 1; quality <= 255; ++quality) {
        QuantTables tables = *SetQuality(uint8_t(quality));
        for (int z = 0; z < 64; ++z) {
            EXPECT_GE(tables.luminance[z], 1);
            EXPECT_GE(tables.chrominance[z], 1);
        }
    }
}

// One block of the luminance plane with the given non-zero AC coefficients.
JpegCoefficients OneBlock(std::initializer_list<std::pair<int, int16_t>> ac) {
    // Builds coefficients for a single-block image by hand. Every plane gets 64 zeroed
    // coefficients (make_unique of an array value-initialises) and one zeroed mask word. Each
    // listed AC value is then stored at zigzag index z, with bit z set in plane 0's nonzero mask,
    // so mask and values stay in step.
    JpegCoefficients c;
    c.blocksWide = c.blocksHigh = 1;
    for (JpegCoefficients::Plane& plane : c.planes) {
        plane.coefficients = std::make_unique<int16_t[]>(64);
        plane.nonzeroAc = std::make_unique<uint64_t[]>(1);
    }
    for (auto [z, value] : ac) {
        c.planes[0].coefficients[size_t(z)] = value;
        c.planes[0].nonzeroAc[0] |= uint64_t(1) << z;
    }
    return c;
}

// An AC symbol is run << 4 | size: run counts the zeros before a value of category size. 0xF0
// (ZRL) stands for sixteen zeros, and 0x00 (EOB) is sent when only zeros remain.
TEST(JpegSymbols, AcRunsZrlAndEob) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int16_t>> ac;
        std::vector<std::pair<int, int>> expected; // symbol, count
    };
    // Case 2 has zeros at positions 1..20: one ZRL covers 16, then run 4 with 5 (category 3) gives
    // 0x43. Case 3 has 61 zeros between positions 1 and 63, giving three ZRLs and then run 13 with
    // 2, which is 0xD2; no EOB follows position 63. In case 4, the 16 zeros after position 47 are
    // sent as EOB.
    const Case cases[] = {
        {"all zero: EOB only", {}, {{0x00, 1}}},
        {"twenty zeros then 5: ZRL, run 4 size 3, EOB", {{21, 5}}, {{0xF0, 1}, {0x43, 1}, {0x00, 1}}},
        {"last coefficient set: no EOB", {{1, -1}, {63, 2}}, {{0x01, 1}, {0xF0, 3}, {0xD2, 1}}},
        {"sixteen zeros at the end: EOB, no ZRL", {{47, 1}}, {{0xF0, 2}, {0xE1, 1}, {0x00, 1}}},
    };
    for (const Case& c : cases) {
        FrequencyArray counted{};
        CountACFrequencies(OneBlock(c.ac), 0, counted);
        FrequencyArray expected{};
        for (auto [symbol, count] : c.expected) expected[size_t(symbol)] = count;
        EXPECT_EQ(counted, expected) << c.name;
    }
}

// Category is the number of bits in |value|: 255 needs 8, -256 needs 9 and 1024 needs 11.
TEST(JpegSymbols, CategoryIsTheBitLength) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1},   {-1, 1},   {2, 2},     {-3, 2},    {3, 2},
                                         {4, 3}, {255, 8}, {-256, 9}, {1023, 10}, {1024, 11}, {-2047, 11}};
    for (auto [value, category] : cases) EXPECT_EQ(Category(value), category) << value;
}

// Runs the length optimiser on the given counts and requires that building the codes then succeeds
// with 255 as the largest allowed symbol.
HuffmanTable Optimised(std::initializer_list<std::pair<int, int64_t>> counts) {
    FrequencyArray frequencies{};
    for (auto [symbol, count] : counts) frequencies[size_t(symbol)] = count;
    HuffmanTable table;
    OptimizeHuffmanLengths(table, frequencies);
    EXPECT_TRUE(BuildHuffmanCodes(table, 255));
    return table;
}

// JPEG reserves the code made of all 1 bits at any length, so no code of length n may equal 2^n -
// 1.
void ExpectNoAllOnesCode(const HuffmanTable& table) {
    for (int symbol = 0; symbol < 256; ++symbol) {
        if (table.length[symbol] > 0) {
            EXPECT_NE(table.code[symbol], (1u << table.length[symbol]) - 1) << "symbol " << symbol;
        }
    }
}

// bits[1] counts the 2-bit codes. Three equal counts get 00, 01 and 10 in symbol order, leaving 11
// unused.
TEST(JpegHuffmanTables, ThreeEqualSymbolsGetTwoBitCodes) {
    HuffmanTable table = Optimised({{0, 1}, {1, 1}, {2, 1}});
    EXPECT_EQ(table.bits[1], 3);
    EXPECT_EQ(table.SymbolCount(), 3u);
    for (int symbol = 0; symbol < 3; ++symbol) {
        EXPECT_EQ(table.length[symbol], 2);
        EXPECT_EQ(table.code[symbol], symbol);
    }
}

// Fibonacci counts are the worst case for code length. An unlimited Huffman tree over 40 of them
// is 39 levels deep, so the lengths must be folded into the 16 bits JPEG allows.
TEST(JpegHuffmanTables, SkewedCountsAreFoldedToSixteenBits) {
    FrequencyArray fibonacci{};
    int64_t a = 1, b = 1;
    for (int symbol = 0; symbol < 40; ++symbol) {
        fibonacci[size_t(symbol)] = a;
        int64_t next = a + b;
        a = b;
        b = next;
    }
    HuffmanTable table;
    OptimizeHuffmanLengths(table, fibonacci);
    ASSERT_TRUE(BuildHuffmanCodes(table, 255));
    EXPECT_EQ(table.SymbolCount(), 40u);
    for (int symbol = 0; symbol < 40; ++symbol) {
        EXPECT_GE(table.length[symbol], 1);
        EXPECT_LE(table.length[symbol], 16);
    }
    ExpectNoAllOnesCode(table);
    // The most frequent symbol keeps one of the shortest codes.
    EXPECT_EQ(table.length[39], *std::min_element(table.length.begin(), table.length.begin() + 40));
}

// A lone symbol would otherwise get a 1-bit code, and eight equal counts would fill all eight
// 3-bit codes, including 111. Both tables must be shaped to avoid the all-ones code.
TEST(JpegHuffmanTables, SingleSymbolAndFlatCountsAvoidTheAllOnesCode) {
    ExpectNoAllOnesCode(Optimised({{0, 1000}}));
    std::initializer_list<std::pair<int, int64_t>> flat = {{0, 5}, {1, 5}, {2, 5}, {3, 5},
                                                           {4, 5}, {5, 5}, {6, 5}, {7, 5}};
    ExpectNoAllOnesCode(Optimised(flat));
}

// table() stores each (length, count) pair as bits[length - 1] = count and copies the symbol list
// into huffval. Four tables are refused: two 1-bit codes filling the whole code space, a repeated
// symbol, a symbol above the largest allowed, and a table with no codes.
TEST(JpegHuffmanTables, InvalidTablesAreRefused) {
    auto table = [](std::vector<std::pair<int, int>> bits, std::vector<int> values) {
        HuffmanTable t;
        for (auto [length, count] : bits) t.bits[size_t(length - 1)] = uint8_t(count);
        for (size_t i = 0; i < values.size(); ++i) t.huffval[i] = uint8_t(values[i]);
        return t;
    };
    HuffmanTable tooMany = table({{1, 2}}, {0, 1});
    HuffmanTable twice = table({{2, 2}}, {3, 3});
    HuffmanTable aboveLargest = table({{2, 1}}, {12});
    HuffmanTable none = table({}, {});
    HuffmanTable good = table({{2, 2}}, {0, 11});
    EXPECT_FALSE(BuildHuffmanCodes(tooMany, 255));
    EXPECT_FALSE(BuildHuffmanCodes(twice, 255));
    EXPECT_FALSE(BuildHuffmanCodes(aboveLargest, 11));
    EXPECT_FALSE(BuildHuffmanCodes(none, 255));
    EXPECT_TRUE(BuildHuffmanCodes(good, 11));
}

// Each case starts from a vector holding 0xAA, so the writer must append. FlushBits pads the last
// byte with 1 bits, and each 0xFF byte is followed by a stuffed 0x00. For DC -3, the prefix 10
// plus the value bits 00 give 1000, padded to 10001111 = 0x8F. An empty case writes nothing, not
// even a pad byte.
TEST(JpegBits, StuffingAfterFFAndPaddingWithOnes) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, int>> puts;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"seven ones pad to FF, stuffed", {{0x7F, 7}}, {0xFF, 0x00}},
        {"one zero pads to 7F", {{0, 1}}, {0x7F}},
        {"DC -3 as category 2 then bits 00", {{0b10, 2}, {0b00, 2}}, {0x8F}},
        {"a full word of FF bytes", {{0xFFFFFFFF, 32}}, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}},
        {"word with one FF", {{0x12FF3456, 32}, {0xA, 4}}, {0x12, 0xFF, 0x00, 0x34, 0x56, 0xAF}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out = {0xAA};
        JpegBitWriter writer(out);
        writer.Reserve(64);
        for (auto [value, count] : c.puts) writer.PutBits(value, count);
        writer.FlushBits();
        std::vector<uint8_t> expected = {0xAA};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << c.name;
    }
}

} // namespace
