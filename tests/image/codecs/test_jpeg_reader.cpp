/*
 * Checks the JPEG reader against the platform's picture loader on JPEG files made once per suite
 * with ImageMagick's convert: each picture must come out with equal size, type, alpha and pixel
 * bytes either way. The reader's slot in the codec table is emptied for a scope to force the
 * platform path. Other tests feed the reader undecodable bytes, which must leave the host image
 * without a handle, and drive the platform decoder with an allocator that hands out no memory.
 */
#include "image/codecs/JpegReader.h"

#include "CodecSlots.h"
#include "image/ImageConstants.h"
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"
#include "platform/decoders/jpeg_decoder.h"
#include "tests/support/ExifSegment.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// JPEG files of the kinds cameras, scanners and other programs write, made
// by ImageMagick from one picture.
struct JpegCase {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<JpegCase> MakeJpegCases() {
    // The folder lives only while this function runs; each file is read into memory before it
    // goes.
    const fixtures::TempDir dir;
    const std::string picture = "-seed 7 -size 67x45 plasma:fractal -quality 92";
    const struct {
        const char* name;
        const char* options;
    } made[] = {{"4:2:0", ""},
                {"4:4:4", "-sampling-factor 1x1"},
                {"grey", "-colorspace Gray"},
                {"progressive", "-interlace Plane"},
                {"cmyk", "-colorspace CMYK"}};
    std::vector<JpegCase> cases;
    for (const auto& m : made) {
        // Files are named by index because the case names hold colons and spaces.
        const std::string file = dir.file(std::string("case") + std::to_string(cases.size()) + ".jpg");
        EXPECT_TRUE(fixtures::RunCommand("convert " + picture + " " + m.options + " " + file)) << m.name;
        cases.push_back({m.name, fixtures::ReadFile(file)});
    }
    // A copy, not a reference: the push_backs below can reallocate cases and would leave a
    // reference to its first element dangling.
    const std::vector<uint8_t> plain = cases.front().bytes;
    // Each pair is an EXIF orientation value and whether its segment is written little-endian, so
    // both byte orders are covered.
    for (const auto& [orientation, little] : {std::pair{3, true}, {5, false}, {6, true}, {8, false}})
        cases.push_back({"orientation " + std::to_string(orientation),
                         fixtures::WithSegment(plain, fixtures::ExifSegment(uint16_t(orientation), little))});
    // Cut in the middle of its scan: the decoder warns and gives what it has.
    cases.push_back({"cut short", std::vector<uint8_t>(plain.begin(), plain.begin() + plain.size() * 2 / 3)});
    return cases;
}

// Empties the JPEG reader's slot for a scope, so pictures take the way
// through the platform's picture loader.
class WithoutJpegReader {
public:
    // std::exchange puts nullptr in the slot and keeps the former value, which the destructor
    // restores even when an assertion leaves the scope early.
    WithoutJpegReader() : kept_(std::exchange(codecSlots().jpegStream, nullptr)) {}
    ~WithoutJpegReader() { codecSlots().jpegStream = kept_; }
    // Copying is deleted so that only one object restores the slot.
    WithoutJpegReader(const WithoutJpegReader&) = delete;
    WithoutJpegReader& operator=(const WithoutJpegReader&) = delete;

private:
    decltype(CodecSlots::jpegStream) kept_;
};

class JpegReaderTest : public ::testing::Test {
protected:
    // The files are made once for the whole suite because each needs a convert run; the heap
    // vector lives until TearDownTestSuite.
    static void SetUpTestSuite() { cases = new std::vector<JpegCase>(MakeJpegCases()); }
    static void TearDownTestSuite() { delete cases; }
    // Runs before each test so the slot holds the reader again.
    void SetUp() override { RegisterCodecs(); }
    static inline std::vector<JpegCase>* cases = nullptr;
};

} // namespace

TEST_F(JpegReaderTest, HoldsWhatThePictureLoaderHeld) {
    for (const JpegCase& c : *cases) {
        SCOPED_TRACE(c.name);
        cDib32 direct, loaded;
        // Loaded first with the reader in its slot, then again inside the scope below through the
        // platform's loader.
        ASSERT_TRUE(direct.LoadPicture_Stream(ByteArray(c.bytes)));
        {
            WithoutJpegReader pictureLoader;
            ASSERT_TRUE(loaded.LoadPicture_Stream(ByteArray(c.bytes)));
        }
        ASSERT_EQ(direct.Width(), loaded.Width());
        ASSERT_EQ(direct.Height(), loaded.Height());
        EXPECT_EQ(direct.ImageType(), ImageTypes::Opaque);
        EXPECT_EQ(direct.ImageType(), loaded.ImageType());
        EXPECT_EQ(direct.Alpha(), loaded.Alpha());
        // Compares width × height × 4 bytes, four per pixel, so every pixel must match byte for
        // byte.
        EXPECT_EQ(std::memcmp(direct.BitsPointer(), loaded.BitsPointer(), size_t(direct.Width()) * direct.Height() * 4),
                  0);
    }
}

TEST_F(JpegReaderTest, DeclinesWhatItCannotDecodeAndLeavesTheHostEmpty) {
    const std::vector<uint8_t>& jpeg = cases->front().bytes;
    const std::vector<std::vector<uint8_t>> refused = {
        {'B', 'M', 0, 0, 0, 0},                                 // another format
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 3),   // the start marker alone
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 120), // headers without a frame
        [&] {
            auto b = jpeg;
            b[2] = 0x00;
            return b;
        }(), // no marker after the start
    };
    for (size_t i = 0; i < refused.size(); ++i) {
        cDib32 host;
        // The host gets a 4 × 4 image first, so the check below shows that a refusal also clears
        // what the host held.
        ASSERT_TRUE(host.InitializeDIB(4, 4));
        EXPECT_FALSE(JpegReader::LoadStream(refused[i], host)) << "case " << i;
        EXPECT_EQ(host.Handle(), nullptr) << "case " << i;
    }
}

TEST_F(JpegReaderTest, GivesUpWhenNoMemoryIsHandedOut) {
    for (const JpegCase& c : *cases) {
        int askedWidth = 0, askedHeight = 0;
        // The allocator records the size it is asked for and returns null; the decode must then
        // report failure.
        EXPECT_FALSE(platform::DecodeJpegInto(c.bytes, [&](int width, int height) -> uint8_t* {
            askedWidth = width;
            askedHeight = height;
            return nullptr;
        })) << c.name;
        // The size asked for is the picture as shown: turned pictures swap it.
        const bool turned = c.name == "orientation 5" || c.name == "orientation 6" || c.name == "orientation 8";
        // The pictures are 67 × 45; EXIF orientations 5 to 8 transpose the picture while 3 only
        // turns it half round, so only the named cases swap. The cut-short file still asks for the
        // full size, as its headers are whole.
        EXPECT_EQ(askedWidth, turned ? 45 : 67) << c.name;
        EXPECT_EQ(askedHeight, turned ? 67 : 45) << c.name;
    }
}
