#include "image/codecs/PngInflater.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace PngInflater {
namespace {

constexpr int kMaxCodeLength = 15;
constexpr int kMaxLitLenSymbols = 288;
constexpr int kMaxDistSymbols = 32;
constexpr int kCodeLengthSymbols = 19;
constexpr int kEndOfBlock = 256;

// Length symbols 257..287; 286 and 287 give a length of 0.
constexpr std::array<uint16_t, 31> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27, 31,
                                                  35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258, 0,  0};
constexpr std::array<uint8_t, 31> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                                  3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 0, 0};
// Distance symbols 0..31; 30 and 31 reach 65536 bytes back.
constexpr std::array<uint32_t, 32> kDistBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
                                                49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
                                                2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<uint8_t, 32> kDistExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr std::array<uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// A canonical Huffman code: a direct table for codes of up to kFastBits bits
// (indexed by the next input bits, which arrive in reversed code order) and
// canonical counts and sorted symbols for the longer codes.
struct HuffmanTable {
    static constexpr int kFastBits = 10;
    static constexpr uint16_t kSymbolMask = 0x1FF;
    static constexpr int kLengthShift = 9;
    // symbol | length << 9; length 0 sends the look-up to the slow path.
    std::array<uint16_t, 1 << kFastBits> fast{};
    std::array<uint16_t, kMaxCodeLength + 1> count{};
    std::array<uint16_t, kMaxLitLenSymbols> sorted{};

    // False for an over-subscribed code, and for an incomplete one unless it
    // is a single code of one bit or has no codes at all (the deflate format
    // allows those; a look-up of a missing code then fails).
    bool Build(const uint8_t* lengths, int symbols, bool allowSparse) {
        count.fill(0);
        for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
        count[0] = 0;
        int left = 1;
        int longest = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            left = left * 2 - count[len];
            if (left < 0) return false;
            if (count[len]) longest = len;
        }
        if (left > 0 && !(allowSparse && longest <= 1)) return false;

        std::array<uint16_t, kMaxCodeLength + 2> offset{};
        for (int len = 1; len <= kMaxCodeLength; ++len) offset[len + 1] = uint16_t(offset[len] + count[len]);
        std::array<uint16_t, kMaxCodeLength + 1> nextCode{};
        for (int len = 1, code = 0; len <= kMaxCodeLength; ++len) {
            code = (code + count[len - 1]) << 1;
            nextCode[len] = uint16_t(code);
        }
        fast.fill(0);
        for (int s = 0; s < symbols; ++s) {
            const int len = lengths[s];
            if (!len) continue;
            sorted[offset[len]++] = uint16_t(s);
            const unsigned code = nextCode[len]++;
            if (len > kFastBits) continue;
            unsigned reversed = 0;
            for (int i = 0; i < len; ++i) reversed |= ((code >> i) & 1u) << (len - 1 - i);
            const uint16_t entry = uint16_t(s | (len << kLengthShift));
            for (unsigned index = reversed; index < fast.size(); index += 1u << len) fast[index] = entry;
        }
        return true;
    }
};

const HuffmanTable& FixedLitLen() {
    static const HuffmanTable table = [] {
        std::array<uint8_t, kMaxLitLenSymbols> lengths{};
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.end(), 8);
        HuffmanTable t;
        t.Build(lengths.data(), kMaxLitLenSymbols, false);
        return t;
    }();
    return table;
}

const HuffmanTable& FixedDist() {
    static const HuffmanTable table = [] {
        std::array<uint8_t, kMaxDistSymbols> lengths{};
        lengths.fill(5);
        HuffmanTable t;
        t.Build(lengths.data(), kMaxDistSymbols, false);
        return t;
    }();
    return table;
}

class Decoder {
public:
    Decoder(std::span<uint8_t> output, std::span<const uint8_t> input)
        : outStart_(output.data()), out_(output.data()), outEnd_(output.data() + output.size()),
          in_(input.data() + std::min<size_t>(2, input.size())), inEnd_(input.data() + input.size()) {}

    bool Run() {
        bool final = false;
        while (!final) {
            Refill();
            final = TakeBits(1) != 0;
            const unsigned type = TakeBits(2);
            if (Overrun()) return false;
            bool ok = false;
            switch (type) {
            case 0: ok = StoredBlock(); break;
            case 1: ok = HuffmanBlock(FixedLitLen(), FixedDist()); break;
            case 2: ok = DynamicBlock(); break;
            default: return false;
            }
            if (!ok) return false;
        }
        std::memset(out_, 0, size_t(outEnd_ - out_)); // clears what fast copies wrote ahead
        return true;
    }

private:
    // Keeps at least 56 bits pending. Past the end of the input the missing
    // bits read as 0; they are counted, so that taking them as a field
    // (TakeBits) fails while a code may still end on them.
    void Refill() {
        if (inEnd_ - in_ >= 8) {
            uint64_t word;
            std::memcpy(&word, in_, 8);
            bits_ |= word << count_;
            in_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56) {
            if (in_ < inEnd_) bits_ |= uint64_t(*in_++) << count_;
            else padding_ += 8;
            count_ += 8;
        }
    }

    unsigned TakeBits(unsigned n) {
        const unsigned value = unsigned(bits_ & ((uint64_t(1) << n) - 1));
        bits_ >>= n;
        count_ -= n;
        return value;
    }
    bool Overrun() const { return count_ < padding_; }
    void DropCodeBits(unsigned n) {
        bits_ >>= n;
        count_ -= n;
        padding_ = std::min(padding_, count_);
    }

    // The next symbol of `table`, or -1 for a code the table does not hold.
    int Decode(const HuffmanTable& table) {
        const uint16_t entry = table.fast[bits_ & ((1u << HuffmanTable::kFastBits) - 1)];
        if (const unsigned len = entry >> HuffmanTable::kLengthShift) {
            DropCodeBits(len);
            return entry & HuffmanTable::kSymbolMask;
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            code |= int((bits_ >> (len - 1)) & 1);
            const int count = table.count[len];
            if (code - first < count) {
                DropCodeBits(unsigned(len));
                return table.sorted[index + code - first];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

    bool StoredBlock() {
        // Back to the byte boundary; whole pending bytes return to the input.
        TakeBits(count_ & 7);
        const size_t pendingBytes = count_ > padding_ ? (count_ - padding_) / 8 : 0;
        in_ -= pendingBytes;
        bits_ = 0;
        count_ = 0;
        padding_ = 0;
        if (inEnd_ - in_ < 4) return false;
        const unsigned len = platform::LoadLE16(in_);
        const unsigned nlen = platform::LoadLE16(in_ + 2);
        in_ += 4;
        if (len != (~nlen & 0xFFFFu)) return false;
        if (size_t(inEnd_ - in_) < len || size_t(outEnd_ - out_) < len) return false;
        std::memcpy(out_, in_, len);
        in_ += len;
        out_ += len;
        return true;
    }

    bool DynamicBlock() {
        Refill();
        const int hlit = int(TakeBits(5)) + 257;
        const int hdist = int(TakeBits(5)) + 1;
        const int hclen = int(TakeBits(4)) + 4;
        std::array<uint8_t, kCodeLengthSymbols> codeLengthLengths{};
        for (int i = 0; i < hclen; ++i) {
            Refill();
            codeLengthLengths[kCodeLengthOrder[size_t(i)]] = uint8_t(TakeBits(3));
        }
        if (Overrun()) return false;
        HuffmanTable codeLengthCode;
        if (!codeLengthCode.Build(codeLengthLengths.data(), kCodeLengthSymbols, false)) return false;

        std::array<uint8_t, kMaxLitLenSymbols + kMaxDistSymbols> lengths{};
        const int total = hlit + hdist;
        for (int n = 0; n < total;) {
            Refill();
            const int symbol = Decode(codeLengthCode);
            if (symbol < 0) return false;
            if (symbol < 16) {
                lengths[size_t(n++)] = uint8_t(symbol);
                continue;
            }
            uint8_t value = 0;
            int repeat;
            if (symbol == 16) {
                if (n == 0) return false;
                value = lengths[size_t(n - 1)];
                repeat = 3 + int(TakeBits(2));
            } else if (symbol == 17) {
                repeat = 3 + int(TakeBits(3));
            } else {
                repeat = 11 + int(TakeBits(7));
            }
            if (Overrun() || n + repeat > total) return false;
            std::fill_n(lengths.begin() + n, repeat, value);
            n += repeat;
        }
        if (!litLen_.Build(lengths.data(), hlit, true) || !dist_.Build(lengths.data() + hlit, hdist, true))
            return false;
        return HuffmanBlock(litLen_, dist_);
    }

    bool HuffmanBlock(const HuffmanTable& litLen, const HuffmanTable& dist) {
        for (;;) {
            Refill();
            const int symbol = Decode(litLen);
            if (symbol < kEndOfBlock) {
                if (symbol < 0 || out_ == outEnd_) return false;
                *out_++ = uint8_t(symbol);
                continue;
            }
            if (symbol == kEndOfBlock) return true;
            // One refill leaves room for a length (15 + 5 bits) and a
            // distance (15 + 14 bits).
            const size_t lengthIndex = size_t(symbol - 257);
            const size_t length = kLengthBase[lengthIndex] + TakeBits(kLengthExtra[lengthIndex]);
            if (Overrun()) return false;
            const int distSymbol = Decode(dist);
            if (distSymbol < 0) return false;
            const size_t distance = kDistBase[size_t(distSymbol)] + TakeBits(kDistExtra[size_t(distSymbol)]);
            if (Overrun()) return false;
            // Length symbols 286 and 287 copy nothing, so their distance reads no byte.
            if (length == 0) continue;
            if (distance > size_t(out_ - outStart_) || length > size_t(outEnd_ - out_)) return false;
            CopyMatch(length, distance);
        }
    }

    // Copies `length` bytes from `distance` back; an overlapping copy repeats
    // the bytes it has just written.
    void CopyMatch(size_t length, size_t distance) {
        constexpr size_t kChunk = 16;
        const uint8_t* from = out_ - distance;
        if (distance >= kChunk && size_t(outEnd_ - out_) >= length + kChunk) {
            // Whole chunks, possibly writing a little ahead of the match;
            // later output or the final clearing overwrites that.
            uint8_t* to = out_;
            for (size_t done = 0; done < length; done += kChunk, to += kChunk, from += kChunk)
                std::memcpy(to, from, kChunk);
            out_ += length;
        } else if (distance == 1) {
            std::memset(out_, *from, length);
            out_ += length;
        } else {
            // The repeated pattern doubles with every copy.
            while (length) {
                const size_t n = std::min(size_t(out_ - from), length);
                std::memcpy(out_, from, n);
                out_ += n;
                length -= n;
            }
        }
    }

    uint8_t* const outStart_;
    uint8_t* out_;
    uint8_t* const outEnd_;
    const uint8_t* in_;
    const uint8_t* const inEnd_;
    uint64_t bits_ = 0;
    unsigned count_ = 0;
    unsigned padding_ = 0;
    HuffmanTable litLen_;
    HuffmanTable dist_;
};

} // namespace

bool Inflate(std::span<uint8_t> output, std::span<const uint8_t> input) {
    Decoder decoder(output, input);
    return decoder.Run();
}

} // namespace PngInflater
