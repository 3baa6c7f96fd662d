#include "image/codecs/PngInflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Deflate(const Bytes& raw, int level, int strategy) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy);
    Bytes out(deflateBound(&z, uLong(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// zlib's inflation into a buffer of `limit` bytes; empty optional when it refuses.
std::optional<Bytes> ZlibInflate(const Bytes& stream, size_t limit) {
    Bytes out(limit);
    uLongf size = uLongf(limit);
    if (uncompress(out.data(), &size, stream.data(), uLong(stream.size())) != Z_OK) return std::nullopt;
    out.resize(size);
    return out;
}

Bytes Sample(const std::string& kind, size_t size) {
    std::mt19937 random(7);
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        if (kind == "random") data[i] = uint8_t(random());
        else if (kind == "text") data[i] = uint8_t("the quick brown fox jumps over the lazy dog "[random() % 44]);
        else if (kind == "runs") data[i] = uint8_t((i / 300) * 17);
        else data[i] = uint8_t((i % 97) ^ (i / 1000)); // scanline-like
    }
    return data;
}

struct ZlibCase {
    const char* kind;
    int level;
    int strategy;
};

class InflaterAgainstZlib : public ::testing::TestWithParam<ZlibCase> {};

TEST_P(InflaterAgainstZlib, DecodesWhatZlibEncodes) {
    const ZlibCase& c = GetParam();
    for (size_t size : {size_t(0), size_t(1), size_t(1000), size_t(200000)}) {
        const Bytes raw = Sample(c.kind, size);
        const Bytes stream = Deflate(raw, c.level, c.strategy);
        Bytes out(size + 50, 0xEE);
        ASSERT_TRUE(PngInflater::Inflate(out, stream)) << c.kind << " " << size;
        EXPECT_TRUE(std::equal(raw.begin(), raw.end(), out.begin()));
        // Bytes the stream did not produce are 0.
        EXPECT_EQ(std::count(out.begin() + long(size), out.end(), 0), 50);
        if (size > 0) {
            Bytes tooSmall(size - 1);
            EXPECT_FALSE(PngInflater::Inflate(tooSmall, stream));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BlockTypes, InflaterAgainstZlib,
                         ::testing::Values(ZlibCase{"text", 0, Z_DEFAULT_STRATEGY},   // stored
                                           ZlibCase{"text", 9, Z_FIXED},              // fixed Huffman
                                           ZlibCase{"text", 9, Z_DEFAULT_STRATEGY},   // dynamic Huffman
                                           ZlibCase{"random", 9, Z_DEFAULT_STRATEGY}, // mostly stored
                                           ZlibCase{"random", 1, Z_HUFFMAN_ONLY}, ZlibCase{"runs", 6, Z_RLE},
                                           ZlibCase{"scanlines", 6, Z_FILTERED}, ZlibCase{"scanlines", 9, Z_FIXED}));

// Writes DEFLATE bits: fields least significant bit first, Huffman codes
// most significant bit first.
class BitWriter {
public:
    BitWriter() : bytes_{0x78, 0x01} {}
    BitWriter& Field(unsigned value, int bits) {
        for (int i = 0; i < bits; ++i) Bit((value >> i) & 1);
        return *this;
    }
    BitWriter& Code(unsigned code, int bits) {
        for (int i = bits - 1; i >= 0; --i) Bit((code >> i) & 1);
        return *this;
    }
    BitWriter& Bytes_(const Bytes& data) {
        used_ = 0;
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    Bytes bytes() const { return bytes_; }

private:
    void Bit(unsigned bit) {
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() |= uint8_t(bit << used_);
        used_ = (used_ + 1) % 8;
    }
    Bytes bytes_;
    int used_ = 0;
};

Bytes StoredBlock(uint16_t len, uint16_t nlen, const Bytes& data) {
    return BitWriter()
        .Field(1, 1)
        .Field(0, 2)
        .Bytes_({uint8_t(len), uint8_t(len >> 8), uint8_t(nlen), uint8_t(nlen >> 8)})
        .Bytes_(data)
        .bytes();
}

// A final fixed block: literal 'x', then a match of `length` code `lengthCode`
// at distance code `distCode`, then the end of the block.
Bytes FixedMatch(bool withLiteral, unsigned lengthCode8, int distCode) {
    BitWriter w;
    w.Field(1, 1).Field(1, 2);
    if (withLiteral) w.Code(0x30 + 'x', 8);
    w.Code(lengthCode8, 8).Code(unsigned(distCode), 5).Code(0, 7);
    return w.bytes();
}

// A final dynamic block holding "AA" whose distance code has `distLength`
// (0: no distance codes, 1: a single one-bit code).
Bytes DynamicWithSparseDistances(unsigned distLength) {
    BitWriter w;
    w.Field(1, 1).Field(2, 2).Field(0, 5).Field(0, 5).Field(14, 4); // 257 literal codes, 1 distance code, 18 lengths
    // Code-length code: 18 -> "0", 0 -> "10", 1 -> "11".
    const unsigned order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int i = 0; i < 18; ++i) w.Field(order[i] == 18 ? 1 : (order[i] == 0 || order[i] == 1) ? 2 : 0, 3);
    w.Code(0, 1).Field(65 - 11, 7);     // zeros for symbols 0..64
    w.Code(3, 2);                       // 'A': length 1
    w.Code(0, 1).Field(138 - 11, 7);    // zeros for 66..203
    w.Code(0, 1).Field(52 - 11, 7);     // zeros for 204..255
    w.Code(3, 2);                       // end of block: length 1
    w.Code(distLength ? 3 : 2, 2);      // the one distance length
    w.Code(0, 1).Code(0, 1).Code(1, 1); // 'A', 'A', end of block
    Bytes stream = w.bytes();
    const uint8_t text[] = {'A', 'A'};
    const uint32_t check = uint32_t(adler32(adler32(0, nullptr, 0), text, 2));
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(uint8_t(check >> shift));
    return stream;
}

TEST(Inflater, StoredBlockChecksItsLengths) {
    Bytes out(5);
    EXPECT_TRUE(PngInflater::Inflate(out, StoredBlock(5, 0xFFFA, {1, 2, 3, 4, 5})));
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5}));
    EXPECT_FALSE(PngInflater::Inflate(out, StoredBlock(5, 0xFFFB, {1, 2, 3, 4, 5})));
    Bytes small(4);
    EXPECT_FALSE(PngInflater::Inflate(small, StoredBlock(5, 0xFFFA, {1, 2, 3, 4, 5}))); // past the limit
    EXPECT_FALSE(PngInflater::Inflate(out, StoredBlock(5, 0xFFFA, {1, 2, 3})));         // past the input
}

TEST(Inflater, RefusesBlockTypeThree) {
    Bytes out(4);
    EXPECT_FALSE(PngInflater::Inflate(out, BitWriter().Field(1, 1).Field(3, 2).Field(0, 16).bytes()));
}

TEST(Inflater, MatchesRepeatAndMayNotReachBeforeTheOutput) {
    Bytes out(300);
    // Length code 285 (258 bytes) at distance 1 repeats the literal.
    ASSERT_TRUE(PngInflater::Inflate(out, FixedMatch(true, 0xC5, 0)));
    EXPECT_EQ(std::count(out.begin(), out.begin() + 259, 'x'), 259);
    EXPECT_EQ(std::count(out.begin() + 259, out.end(), 0), 300 - 259);
    EXPECT_FALSE(PngInflater::Inflate(out, FixedMatch(false, 0xC5, 0)));
    // Length codes 286 and 287 copy nothing, but their distance is still read.
    std::fill(out.begin(), out.end(), 0);
    ASSERT_TRUE(PngInflater::Inflate(out, FixedMatch(true, 0xC6, 0)));
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(out[1], 0);
    // Copying nothing reads no byte, so even a distance before the output is no fault.
    out.assign(out.size(), 0xEE);
    ASSERT_TRUE(PngInflater::Inflate(out, FixedMatch(false, 0xC6, 0)));
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), long(out.size()));
}

TEST(Inflater, AcceptsTheSparseDistanceCodesZlibAccepts) {
    for (unsigned distLength : {0u, 1u}) {
        const Bytes stream = DynamicWithSparseDistances(distLength);
        const auto reference = ZlibInflate(stream, 10);
        ASSERT_TRUE(reference.has_value()) << distLength;
        Bytes out(2);
        ASSERT_TRUE(PngInflater::Inflate(out, stream)) << distLength;
        EXPECT_EQ(out, *reference);
        EXPECT_EQ(out, (Bytes{'A', 'A'}));
    }
}

TEST(Inflater, IgnoresTheZlibWrapper) {
    const Bytes raw = Sample("text", 5000);
    Bytes stream = Deflate(raw, 9, Z_DEFAULT_STRATEGY);
    stream.back() ^= 0xFF; // Adler-32 damaged
    stream[0] = 0;         // header damaged
    Bytes out(raw.size());
    ASSERT_TRUE(PngInflater::Inflate(out, stream));
    EXPECT_EQ(out, raw);
}

TEST(Inflater, TruncatedStreamsFailCleanly) {
    const Bytes raw = Sample("scanlines", 20000);
    const Bytes stream = Deflate(raw, 9, Z_DEFAULT_STRATEGY);
    Bytes out(raw.size());
    for (size_t cut = 0; cut + 4 < stream.size(); cut += 97) {
        const Bytes shortStream(stream.begin(), stream.begin() + long(cut));
        EXPECT_FALSE(PngInflater::Inflate(out, shortStream)) << cut;
    }
}

} // namespace
