/*
 * Builds Huffman tables from each image's own statistics in three steps: counting symbols over the
 * coefficients, merging the two rarest entries until one tree remains to get code lengths, then
 * assigning canonical codes. PrepareTables runs these once for the Y table and once for the table
 * Cb and Cr share, and sums code plus value bits into a size estimate. The counting functions add
 * into a caller-zeroed FrequencyArray, so several components can feed one table.
 * OptimizeHuffmanLengths must run before BuildHuffmanCodes, which reads the BITS and HUFFVAL it
 * fills.
 */
#include "image/codecs/JpegHuffman.h"

#include <algorithm>
#include <limits>

namespace jpeg {
namespace {

// Given a frequency of 1, it claims a code point of the longest length, which is removed
// afterwards, so no real symbol gets the all-ones code.
constexpr int kReservedSymbol = 256;
constexpr int kLargestDcSymbol = 11; // categories of 8-bit samples
constexpr int kLargestAcSymbol = 255;

// Adds count x (code length + value bits) for every counted symbol.
void AddToEstimate(const HuffmanTable& table, const FrequencyArray& frequencies, bool ac, uint64_t& bits) {
    // DC symbols are categories, so the symbol is its own value bit count; AC symbols carry it in
    // the low nibble, so ZRL (0xF0) and EOB (0x00) cost only their code. Entry 256 is not counted.
    for (int symbol = 0; symbol < 256; ++symbol)
        if (frequencies[symbol] > 0)
            bits += uint64_t(frequencies[symbol]) * uint64_t(table.length[symbol] + (ac ? (symbol & 15) : symbol));
}

// False when no symbol was counted or a symbol exceeds largestSymbol.
bool MakeTable(HuffmanTable& table, const FrequencyArray& frequencies, int largestSymbol) {
    OptimizeHuffmanLengths(table, frequencies);
    return BuildHuffmanCodes(table, largestSymbol);
}

} // namespace

// The number of coded symbols, which is also the number of HUFFVAL entries in use.
size_t HuffmanTable::SymbolCount() const {
    size_t count = 0;
    for (uint8_t n : bits) count += n;
    return count;
}

void CountDCFrequencies(const JpegCoefficients& image, int component, FrequencyArray& frequencies) {
    // The predictor restarts at 0 for each component, matching the per-component predictors of the
    // scan, so counting Cb and then Cr into one array gives the symbols the encoder will emit.
    int32_t previous = 0;
    for (size_t mcu = 0; mcu < image.McuCount(); ++mcu) {
        int32_t dc = image.Block(mcu, component)[0];
        ++frequencies[Category(dc - previous)];
        previous = dc;
    }
}

void CountACFrequencies(const JpegCoefficients& image, int component, FrequencyArray& frequencies) {
    for (size_t mcu = 0; mcu < image.McuCount(); ++mcu) {
        const int16_t* block = image.Block(mcu, component);
        uint64_t remaining = image.NonzeroAc(mcu, component);
        int last = 0;
        while (remaining != 0) {
            // Takes the non-zero coefficients in zigzag order through the lowest set bit; bit 0 is
            // clear, so DC is never taken. Example: last = 0, k = 20 gives run 19, counted as one
            // ZRL and then symbol 0x30 + category.
            int k = __builtin_ctzll(remaining);
            remaining &= remaining - 1;
            int run = k - last - 1;
            for (; run > 15; run -= 16) ++frequencies[0xF0];
            ++frequencies[run * 16 + Category(block[k])];
            last = k;
        }
        // An EOB is needed only when the block ends in zeros; a non-zero coefficient 63 ends the
        // block by itself.
        if (last != 63) ++frequencies[0x00];
    }
}

// frequencies is taken by value because the merging below sums and zeroes its entries.
void OptimizeHuffmanLengths(HuffmanTable& table, FrequencyArray frequencies) {
    constexpr int kSymbols = 257;
    // codeSize is each leaf's depth so far; chain links the leaves of one merged subtree into a
    // list ended by -1.
    std::array<int, kSymbols> codeSize{};
    std::array<int, kSymbols> chain;
    chain.fill(-1);
    frequencies[kReservedSymbol] = 1;

    for (;;) {
        // The least and next least non-zero frequencies; on ties the higher
        // symbol counts as the lesser.
        int c1 = -1, c2 = -1;
        int64_t least = std::numeric_limits<int64_t>::max();
        for (int i = 0; i < kSymbols; ++i)
            if (frequencies[i] != 0 && frequencies[i] <= least) {
                least = frequencies[i];
                c1 = i;
            }
        least = std::numeric_limits<int64_t>::max();
        for (int i = 0; i < kSymbols; ++i)
            if (frequencies[i] != 0 && frequencies[i] <= least && i != c1) {
                least = frequencies[i];
                c2 = i;
            }
        // Stops once a single non-zero frequency is left, meaning one tree. With one counted
        // symbol plus the reserved entry, both end at length 1, and removing the reserved code
        // leaves one 1-bit code.
        if (c2 < 0) break;

        // The merged weight stays on c1; every leaf of both subtrees moves one level deeper, and
        // c2's list is appended to the end of c1's.
        frequencies[c1] += frequencies[c2];
        frequencies[c2] = 0;
        ++codeSize[c1];
        while (chain[c1] >= 0) {
            c1 = chain[c1];
            ++codeSize[c1];
        }
        chain[c1] = c2;
        ++codeSize[c2];
        while (chain[c2] >= 0) {
            c2 = chain[c2];
            ++codeSize[c2];
        }
    }

    // A tree of 257 leaves is at most 256 deep.
    std::array<int, kSymbols> countOfSize{};
    int largestSize = 0;
    for (int i = 0; i < kSymbols; ++i)
        if (codeSize[i] > 0) {
            ++countOfSize[codeSize[i]];
            largestSize = std::max(largestSize, codeSize[i]);
        }

    // Fold codes longer than 16 bits: two codes of length i become one of
    // length i - 1 and the prefix of a shorter code j gives room for two of
    // length j + 1.
    for (int i = largestSize; i > 16; --i)
        while (countOfSize[i] > 0) {
            // j is the longest length below i - 1 that still has a code to split.
            int j = i - 2;
            while (j > 1 && countOfSize[j] == 0) --j;
            countOfSize[i] -= 2;
            ++countOfSize[i - 1];
            countOfSize[j + 1] += 2;
            --countOfSize[j];
        }
    // Drop the reserved code point: it is one of the longest codes.
    int longest = std::min(largestSize, 16);
    while (longest > 0 && countOfSize[longest] == 0) --longest;
    // Canonical codes give the longest length's last code point, the all-ones one, to its final
    // symbol, so one fewer code there leaves that point unused.
    --countOfSize[longest];

    for (int i = 0; i < 16; ++i) table.bits[i] = uint8_t(countOfSize[i + 1]);
    size_t next = 0;
    // HUFFVAL lists symbols by their unfolded length; the folded counts in BITS hand out lengths
    // along this order, so frequent symbols keep the short codes. Symbol 256 is left out, matching
    // the code removed above.
    for (int size = 1; size <= largestSize; ++size)
        for (int symbol = 0; symbol < 256; ++symbol)
            if (codeSize[symbol] == size) table.huffval[next++] = uint8_t(symbol);
}

bool BuildHuffmanCodes(HuffmanTable& table, int largestSymbol) {
    table.code.fill(0);
    table.length.fill(0);
    uint32_t code = 0;
    size_t assigned = 0;
    // Codes of one length are consecutive, and each next length starts at twice the code that
    // follows.
    for (int length = 1; length <= 16; ++length) {
        size_t count = table.bits[length - 1];
        // Caps the symbols read at HUFFVAL's 256 entries.
        if (assigned + count > 256) return false;
        for (size_t i = 0; i < count; ++i) {
            int symbol = table.huffval[assigned++];
            // Length 0 marks a symbol not yet assigned, so a second listing is caught here.
            if (symbol > largestSymbol || table.length[symbol] != 0) return false;
            table.length[symbol] = uint8_t(length);
            table.code[symbol] = uint16_t(code++);
        }
        // Example: one 1-bit and two 2-bit codes give 0, 10, 11; the next code 4 reaches 2^2, so
        // the table fails. Any table handing out an all-ones code or overfilling a length is
        // refused.
        if (code >= (1u << length)) return false;
        code <<= 1;
    }
    return assigned > 0;
}

std::optional<JpegHuffmanTables> PrepareTables(const JpegCoefficients& image) {
    JpegHuffmanTables tables;
    uint64_t bits = 0;
    for (int table = 0; table < 2; ++table) {
        // Table 0 serves component 0, table 1 components 1 and 2.
        const int first = table == 0 ? 0 : 1, last = table == 0 ? 0 : 2;

        FrequencyArray frequencies{};
        for (int component = first; component <= last; ++component) CountDCFrequencies(image, component, frequencies);
        if (!MakeTable(tables.dc[table], frequencies, kLargestDcSymbol)) return std::nullopt;
        AddToEstimate(tables.dc[table], frequencies, false, bits);

        // The DC counts are cleared before the AC counts reuse the array.
        frequencies.fill(0);
        for (int component = first; component <= last; ++component) CountACFrequencies(image, component, frequencies);
        if (!MakeTable(tables.ac[table], frequencies, kLargestAcSymbol)) return std::nullopt;
        AddToEstimate(tables.ac[table], frequencies, true, bits);
    }
    // The estimate leaves out stuffed bytes and final padding.
    tables.estimatedBytes = size_t((bits + 7) / 8);
    return tables;
}

} // namespace jpeg
