// The bounds-checked readers of either byte order, the little-endian
// writers, and the PNG signature test.
#include "platform/big_endian.h"
#include "platform/little_endian.h"
#include "platform/png_signature.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// Five bytes: a 16-bit read has room at positions 0 to 3 and a 32-bit read only at 0 and 1, which
// is where the cases switch to std::nullopt.
const std::vector<uint8_t> kBytes = {0x12, 0x34, 0x56, 0x78, 0x9A};

TEST(ByteOrder, ReadsBothOrdersAndRefusesReadsPastTheEnd) {
    struct Case {
        size_t pos;
        std::optional<uint16_t> le16, be16;
        std::optional<uint32_t> le32, be32;
    };
    // At position 1, little-endian takes 0x34 as the low byte and 0x56 as the high one, giving
    // 0x5634, while big-endian gives 0x3456. The largest size_t must be refused too, though adding
    // the width to it wraps around.
    const Case cases[] = {
        {0, 0x3412, 0x1234, 0x78563412u, 0x12345678u},
        {1, 0x5634, 0x3456, 0x9A785634u, 0x3456789Au},
        {3, 0x9A78, 0x789A, std::nullopt, std::nullopt},
        {4, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {5, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {size_t(-1), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadLE16(kBytes, c.pos), c.le16) << c.pos;
        EXPECT_EQ(ReadBE16(kBytes, c.pos), c.be16) << c.pos;
        EXPECT_EQ(ReadLE32(kBytes, c.pos), c.le32) << c.pos;
        EXPECT_EQ(ReadBE32(kBytes, c.pos), c.be32) << c.pos;
    }
}

TEST(ByteOrder, LittleEndianWritersPutTheLowByteFirstWhereTheReadersFindIt) {
    std::vector<uint8_t> appended;
    // Appends add their bytes at the end, low byte first, so 0x3412 adds 0x12 and then 0x34.
    AppendLE16(appended, 0x3412);
    AppendLE32(appended, 0x9A785634u);
    AppendLE16(appended, 0xFFFF);
    EXPECT_EQ(appended, (std::vector<uint8_t>{0x12, 0x34, 0x34, 0x56, 0x78, 0x9A, 0xFF, 0xFF}));

    // Stores write exactly their bytes into room already made, nothing around them.
    std::vector<uint8_t> stored(8, 0xEE);
    // The 0xEE filler left at indexes 0 and 7 shows that each store touches only its own two or
    // four bytes.
    StoreLE16(&stored[1], 0xBEEF);
    StoreLE32(&stored[3], 0x01020304u);
    EXPECT_EQ(stored, (std::vector<uint8_t>{0xEE, 0xEF, 0xBE, 0x04, 0x03, 0x02, 0x01, 0xEE}));
    EXPECT_EQ(ReadLE16(stored, 1), 0xBEEF);
    EXPECT_EQ(ReadLE32(stored, 3), 0x01020304u);
}

TEST(ByteOrder, PngSignatureNeedsAllEightBytes) {
    std::vector<uint8_t> png(kPngSignature.begin(), kPngSignature.end());
    // Bytes after the eight signature bytes do not matter, but seven bytes alone, or one changed
    // byte, are no match.
    EXPECT_TRUE(StartsWithPngSignature(png));
    png.push_back(0);
    EXPECT_TRUE(StartsWithPngSignature(png));
    EXPECT_FALSE(StartsWithPngSignature(std::span(png).first(7)));
    png[3] = 'g';
    EXPECT_FALSE(StartsWithPngSignature(png));
}

} // namespace
