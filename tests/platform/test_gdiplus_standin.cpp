// The GDI+ stand-in: presence as a library, start-up tokens, bitmaps viewed
// through orientations, encoders, decoding, memory streams.
#include "tests/support/Fixtures.h"

#include "platform/gdiplus/gdiplus.h"
#include "platform/kernel/dynlib.h"
#include "platform/kernel/kernel.h"

#include <QImage>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace platform;
using fixtures::Quote;
using fixtures::RunCommand;

namespace {

// Fixture that starts the library before each test and shuts it down after, so every TEST_F body
// runs with one start-up token held; the plain TEST cases below manage start-up themselves.
class GdiplusStandIn : public ::testing::Test {
protected:
    GdiplusToken token = 0;
    void SetUp() override {
        const GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    }
    void TearDown() override { GdiplusShutdown(token); }

    // Finds an encoder's CLSID by MIME type: the size query gives the encoder count and the byte
    // size the list needs, the list is filled into a byte buffer viewed as an ImageCodecInfo
    // array, and the first entry whose MimeType matches wins.
    static CLSID EncoderFor(const std::u16string& mimeType) {
        uint32_t count = 0, size = 0;
        EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
        std::vector<uint8_t> buffer(size + sizeof(ImageCodecInfo));
        auto* encoders = reinterpret_cast<ImageCodecInfo*>(buffer.data());
        EXPECT_EQ(GdipGetImageEncoders(count, size, encoders), Ok);
        for (uint32_t i = 0; i < count; ++i)
            if (encoders[i].MimeType == mimeType) return encoders[i].Clsid;
        // With no match the test is marked failed but keeps running, and an empty CLSID is
        // returned.
        ADD_FAILURE() << "no encoder";
        return CLSID{};
    }

    // Encodes through a memory stream and returns the bytes.
    static std::vector<uint8_t> SaveToBytes(GpImage* image, const CLSID& encoder,
                                            const EncoderParameters* parameters = nullptr) {
        IStream* stream = nullptr;
        // The stream owns its memory block (second argument true), so releasing it frees the
        // block; the bytes are therefore copied out before Release.
        EXPECT_EQ(CreateStreamOnHGlobal(nullptr, true, &stream), S_OK);
        EXPECT_EQ(GdipSaveImageToStream(image, stream, &encoder, parameters), Ok);
        HGLOBAL block = nullptr;
        EXPECT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
        const auto* memory = static_cast<const uint8_t*>(GlobalLock(block));
        // GlobalSize gives the number of bytes written, not a rounded-up capacity, as the memory
        // stream test below checks with 13 bytes.
        std::vector<uint8_t> bytes(memory, memory + GlobalSize(block));
        GlobalUnlock(block);
        stream->Release();
        return bytes;
    }

    // The parameter set stores a pointer to value rather than a copy, so the caller's variable
    // must stay alive until the save that uses the result has finished.
    static EncoderParameters Quality(uint32_t& value) {
        EncoderParameters parameters;
        parameters.Count = 1;
        parameters.Parameter[0].Guid = EncoderQuality;
        parameters.Parameter[0].NumberOfValues = 1;
        parameters.Parameter[0].Type = EncoderParameterValueTypeLong;
        parameters.Parameter[0].Value = &value;
        return parameters;
    }
};

TEST(GdiplusLibrary, PresentFromTheStartAndAbsentOnRequest) {
    HMODULE module = LoadLibraryA("GDIPLUS.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "GdiplusStartup"), reinterpret_cast<FARPROC>(&GdiplusStartup));
    EXPECT_EQ(GetProcAddress(module, "GdipSaveImageToFile"), reinterpret_cast<FARPROC>(&GdipSaveImageToFile));
    EXPECT_EQ(GetProcAddress(module, "GdipNoSuchCall"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));

    // While marked absent the load fails; clearing the mark makes it loadable again.
    SetLibraryAbsentForTesting("gdiplus.dll", true);
    EXPECT_EQ(LoadLibraryA("gdiplus.dll"), nullptr);
    SetLibraryAbsentForTesting("gdiplus.dll", false);
    EXPECT_NE(LoadLibraryA("gdiplus.dll"), nullptr);
}

// Start-ups are counted: calls fail with GdiplusNotInitialized until one start-up succeeds and
// again once every token has been shut down; each token is nonzero and distinct.
TEST(GdiplusLibrary, CallsNeedAStartedLibrary) {
    uint32_t count = 0, size = 0;
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), GdiplusNotInitialized);

    const GdiplusStartupInput input;
    GdiplusToken first = 0, second = 0;
    ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    GdiplusShutdown(first);
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok) << "one start-up is still running";
    // While the library runs, exactly two encoders are reported.
    EXPECT_EQ(count, 2u);
    GdiplusShutdown(second);
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), GdiplusNotInitialized);

    // A version other than the default is refused with InvalidParameter, and the token is zeroed
    // even on failure, so 77 becomes 0.
    GdiplusStartupInput wrongVersion;
    wrongVersion.GdiplusVersion = 2;
    GdiplusToken token = 77;
    EXPECT_EQ(GdiplusStartup(&token, &wrongVersion, nullptr), InvalidParameter);
    EXPECT_EQ(token, 0u);
}

// Each orientation is read back through a PNG encode and decode, and the source buffer must be
// unchanged afterwards, since rotate-flip only changes how the pixels are viewed.
TEST_F(GdiplusStandIn, OrientationsViewThePixelsWithoutRewritingThem) {
    // A 3 x 2 picture: pixel value 10 * row + column in the blue byte.
    std::vector<uint8_t> pixels(3 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = &pixels[(y * 3 + x) * 4];
            p[0] = uint8_t(10 * y + x), p[1] = 0, p[2] = 0, p[3] = 255;
        }
    const std::vector<uint8_t> original = pixels;

    struct Case {
        int32_t code;
        int expected[2][3];
    };
    // Worked case: under Rotate180FlipNone the shown pixel (0,0) is the stored pixel (2,1), value
    // 10 * 1 + 2 = 12, and shown (2,1) is stored (0,0), value 0.
    const Case cases[] = {
        {RotateNoneFlipNone, {{0, 1, 2}, {10, 11, 12}}},
        {Rotate180FlipNone, {{12, 11, 10}, {2, 1, 0}}},
        {RotateNoneFlipX, {{2, 1, 0}, {12, 11, 10}}},
        {RotateNoneFlipY, {{10, 11, 12}, {0, 1, 2}}},
    };
    for (const Case& c : cases) {
        GpBitmap* bitmap = nullptr;
        // A stride of 12 bytes is exactly 3 pixels of 4 bytes.
        ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 12, PixelFormat32bppPARGB, pixels.data(), &bitmap), Ok);
        ASSERT_EQ(GdipImageRotateFlip(bitmap, c.code), Ok);
        const std::vector<uint8_t> png = SaveToBytes(bitmap, EncoderFor(u"image/png"));
        const QImage decoded = QImage::fromData(png.data(), int(png.size()));
        ASSERT_EQ(decoded.size(), QSize(3, 2)) << c.code;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(qBlue(decoded.pixel(x, y)), c.expected[y][x]) << c.code;
        EXPECT_EQ(pixels, original) << c.code;
        EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
    }

    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 12, PixelFormat32bppPARGB, pixels.data(), &bitmap), Ok);
    EXPECT_EQ(GdipImageRotateFlip(bitmap, 1), NotImplemented) << "quarter turns are not offered";
    GdipDisposeImage(bitmap);
    // A stride of 8 bytes holds only two of the three 4-byte pixels in a row.
    EXPECT_EQ(GdipCreateBitmapFromScan0(3, 2, 8, PixelFormat32bppPARGB, pixels.data(), &bitmap), InvalidParameter)
        << "a stride shorter than a row";
    // An unsupported pixel format code is refused the same way.
    EXPECT_EQ(GdipCreateBitmapFromScan0(3, 2, 12, 0x0022009, pixels.data(), &bitmap), InvalidParameter);
}

// Saving to PNG converts premultiplied pixels to straight alpha: red 64 at alpha 128 becomes 64 *
// 255 / 128, about 128, while the fully transparent second pixel keeps alpha 0.
TEST_F(GdiplusStandIn, PngKeepsStraightAlpha) {
    // Premultiplied (blue 0, green 0, red 64, alpha 128) is red 128 straight.
    uint8_t pixels[8] = {0, 0, 64, 128, 0, 0, 0, 0};
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppPARGB, pixels, &bitmap), Ok);
    const std::vector<uint8_t> png = SaveToBytes(bitmap, EncoderFor(u"image/png"));
    GdipDisposeImage(bitmap);
    const QImage decoded = QImage::fromData(png.data(), int(png.size())).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(decoded.pixel(0, 0), qRgba(128, 0, 0, 128));
    EXPECT_EQ(qAlpha(decoded.pixel(1, 0)), 0);
}

// Memory row r has green r * 5, so after the flip the JPEG's top row comes from memory row 47
// (green 235), not row 0 (green 0); the 40 tolerance absorbs JPEG loss. File size must grow with
// quality 30, 70, 100, 4:2:0 subsampling is expected, quality 101 is refused and an unknown
// encoder CLSID fails.
TEST_F(GdiplusStandIn, JpegFollowsTheQualityFromBottomUpRows) {
    // A bottom-up gradient viewed upright through a top-bottom flip.
    const int width = 64, height = 48;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(row) * width + x) * 4];
            p[0] = uint8_t(x * 4), p[1] = uint8_t(row * 5), p[2] = uint8_t((x * row) & 255), p[3] = 255;
        }
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, pixels.data(), &bitmap), Ok);
    ASSERT_EQ(GdipImageRotateFlip(bitmap, RotateNoneFlipY), Ok);
    const CLSID jpeg = EncoderFor(u"image/jpeg");

    std::vector<size_t> sizes;
    for (uint32_t quality : {30u, 70u, 100u}) {
        EncoderParameters parameters = Quality(quality);
        const std::vector<uint8_t> bytes = SaveToBytes(bitmap, jpeg, &parameters);
        tjhandle decoder = tjInitDecompress();
        int w = 0, h = 0, subsampling = -1, colourspace = 0;
        ASSERT_EQ(tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &w, &h, &subsampling, &colourspace), 0);
        std::vector<uint8_t> decoded(size_t(w) * h * 4);
        // TJPF_BGRX puts green at byte 1 of the first pixel, which is what decoded[1] reads.
        ASSERT_EQ(tjDecompress2(decoder, bytes.data(), bytes.size(), decoded.data(), w, 0, h, TJPF_BGRX, 0), 0);
        tjDestroy(decoder);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_EQ(subsampling, TJSAMP_420);
        // Top row of the JPEG is the last row in memory: green 47 * 5.
        EXPECT_NEAR(decoded[1], 235, 40) << quality; // not 0, the first row in memory
        sizes.push_back(bytes.size());
    }
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], sizes[2]);

    uint32_t tooHigh = 101;
    EncoderParameters parameters = Quality(tooHigh);
    IStream* stream = nullptr;
    // The same stream takes both failing saves before it is released.
    CreateStreamOnHGlobal(nullptr, true, &stream);
    EXPECT_EQ(GdipSaveImageToStream(bitmap, stream, &jpeg, &parameters), InvalidParameter);
    const CLSID unknown = {1, 2, 3, {4}};
    EXPECT_NE(GdipSaveImageToStream(bitmap, stream, &unknown, nullptr), Ok);
    stream->Release();
    GdipDisposeImage(bitmap);
}

// ImageMagick's built-in rose image is written in each format and must load with width 70 (the
// icon is forced to 32 by 32); TGA and a 300-byte file of 0x5A bytes must be refused, and a
// missing path reports FileNotFound.
TEST_F(GdiplusStandIn, DecodesWhatGdiplusReadsAndDeclinesTga) {
    fixtures::TempDir dir;
    struct Case {
        const char* name;
        const char* args;
        bool readable;
    };
    const Case cases[] = {
        {"a.bmp", "rose:", true},  {"a.gif", "rose:", true}, {"a.jpg", "rose:", true},
        {"a.png", "rose:", true},  {"a.tif", "rose:", true}, {"a.ico", "rose: -resize 32x32!", true},
        {"a.tga", "rose:", false}, {"noise.png", "", false},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        // An empty args string selects the raw noise file instead of a convert run.
        if (*c.args) ASSERT_TRUE(RunCommand(std::string("convert ") + c.args + " " + Quote(path))) << c.name;
        else fixtures::WriteFile(path, std::vector<uint8_t>(300, 0x5A));
        GpImage* image = nullptr;
        const GpStatus status = GdipLoadImageFromFile(Utf8ToUtf16(path).c_str(), &image);
        EXPECT_EQ(status == Ok, c.readable) << c.name;
        // Refused files leave image null and skip the bounds check.
        if (!image) continue;
        RectF bounds;
        int32_t unit = 0;
        EXPECT_EQ(GdipGetImageBounds(image, &bounds, &unit), Ok);
        EXPECT_EQ(unit, UnitPixel);
        EXPECT_EQ(bounds.Width, std::string(c.name) == "a.ico" ? 32 : 70) << c.name;
        GdipDisposeImage(image);
    }
    GpImage* image = nullptr;
    EXPECT_EQ(GdipLoadImageFromFile(u"/no/such/file.png", &image), FileNotFound);
}

// Bitwise CRC-32 as PNG stores after each chunk: start from all ones, for each input bit shift
// right and XOR in 0xEDB88320 when the dropped bit was 1 (0u - 1 is an all-ones mask), then
// invert.
uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A header promising far more pixels than its compressed data can produce must be refused before
// decoding, while a genuinely extreme but valid file still loads.
TEST_F(GdiplusStandIn, PngDataMustBeAbleToHoldThePixelsItsHeaderStates) {
    fixtures::TempDir dir;
    const std::string path = dir.file("black.png");
    // One bit a pixel, all black, at the strongest compression: as close to
    // deflate's limit as real files come, and it must still load.
    ASSERT_TRUE(RunCommand("convert -size 4000x4000 xc:black -depth 1 -type bilevel -define png:compression-level=9 " +
                           Quote(path)));
    std::vector<uint8_t> bytes = fixtures::ReadFile(path);
    // The raw 1-bit data is 4000 * 4000 / 8 = 2,000,000 bytes, so a file under 10,000 bytes is
    // compressed better than 200 to 1.
    ASSERT_LT(bytes.size(), size_t(4000 * 4000 / 8 / 200)) << "the fixture should be highly compressed";
    GpImage* image = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(Utf8ToUtf16(path).c_str(), &image), Ok);
    RectF bounds;
    int32_t unit = 0;
    EXPECT_EQ(GdipGetImageBounds(image, &bounds, &unit), Ok);
    EXPECT_EQ(bounds.Width, 4000);
    GdipDisposeImage(image);

    // The same data under a header claiming 4000 x 400000 pixels.
    ASSERT_EQ(std::memcmp(&bytes[12], "IHDR", 4), 0);
    const uint32_t height = 400000;
    // After the 8-byte signature come the chunk length (bytes 8 to 11), the type IHDR (12 to 15),
    // width (16 to 19) and height (20 to 23), all big-endian; the height is overwritten with
    // 400000.
    for (int i = 0; i < 4; ++i) bytes[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
    // The CRC covers the 4 type bytes plus the 13 IHDR data bytes, 17 in all, and is stored
    // big-endian right after them at byte 29.
    const uint32_t crc = Crc32(&bytes[12], 17);
    for (int i = 0; i < 4; ++i) bytes[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    const std::string tall = dir.file("tall.png");
    fixtures::WriteFile(tall, bytes);
    image = nullptr;
    EXPECT_EQ(GdipLoadImageFromFile(Utf8ToUtf16(tall).c_str(), &image), UnknownImageFormat);
    EXPECT_EQ(image, nullptr);
}

// Like the PNG test, but the GIF's first image descriptor is enlarged until its data cannot fill
// it.
TEST_F(GdiplusStandIn, GifDataMustBeAbleToFillItsFirstImage) {
    fixtures::TempDir dir;
    const std::string path = dir.file("black.gif");
    ASSERT_TRUE(RunCommand("convert -size 3000x2000 xc:black " + Quote(path)));
    std::vector<uint8_t> bytes = fixtures::ReadFile(path);
    GpImage* image = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(Utf8ToUtf16(path).c_str(), &image), Ok) << "extreme but real compression loads";
    GdipDisposeImage(image);

    // The same data under an image descriptor claiming 60000 x 60000 pixels.
    const auto separator = std::find(bytes.begin() + 13, bytes.end(), uint8_t(0x2C));
    ASSERT_NE(separator, bytes.end());
    // Width sits 5 bytes past the separator and height 7, each little-endian, so 0x60, 0xEA gives
    // 0xEA60 = 60000 for both.
    for (size_t at : {size_t(5), size_t(7)}) separator[at] = 0x60, separator[at + 1] = 0xEA;
    const std::string vast = dir.file("vast.gif");
    fixtures::WriteFile(vast, bytes);
    image = nullptr;
    EXPECT_EQ(GdipLoadImageFromFile(Utf8ToUtf16(vast).c_str(), &image), UnknownImageFormat);
    EXPECT_EQ(image, nullptr);
}

// Saving over a 3-byte junk file yields a PNG that ImageMagick's identify accepts; saving to a
// directory path or into a missing directory fails, and the directory is left in place.
TEST_F(GdiplusStandIn, FileSavesReplaceWholeOrNotAtAll) {
    fixtures::TempDir dir;
    uint8_t pixels[16] = {};
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, pixels, &bitmap), Ok);
    const CLSID png = EncoderFor(u"image/png");

    const std::string target = dir.file("picture.png");
    fixtures::WriteFile(target, {1, 2, 3});
    EXPECT_EQ(GdipSaveImageToFile(bitmap, Utf8ToUtf16(target).c_str(), &png, nullptr), Ok);
    EXPECT_TRUE(RunCommand("identify " + Quote(target) + " >/dev/null"));

    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_NE(GdipSaveImageToFile(bitmap, Utf8ToUtf16(dir.file("folder")).c_str(), &png, nullptr), Ok);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
    EXPECT_NE(GdipSaveImageToFile(bitmap, Utf8ToUtf16(dir.file("missing/x.png")).c_str(), &png, nullptr), Ok);
    GdipDisposeImage(bitmap);
}

// An owned stream grows with each write: 5 then 8 bytes leave a 13-byte block holding the whole
// text.
TEST(MemoryStreams, GrowWhenOwnedAndHandBackTheirBlock) {
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, true, &stream), S_OK);
    const char text[] = "hello, stream";
    uint32_t written = 0;
    ASSERT_EQ(stream->Write(text, 5, &written), S_OK);
    ASSERT_EQ(stream->Write(text + 5, 8, &written), S_OK);
    HGLOBAL block = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    ASSERT_EQ(GlobalSize(block), 13u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), text, 13), 0);
    GlobalUnlock(block);
    stream->Release();

    // A block the stream does not own is read as it is and never grown.
    HGLOBAL own = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(own), "abcd", 4);
    GlobalUnlock(own);
    // With ownership false the stream neither frees nor grows the block: a read of 8 returns the 4
    // bytes present, a write at the end reports STG_E_MEDIUMFULL, and the caller frees the block
    // after Release.
    ASSERT_EQ(CreateStreamOnHGlobal(own, false, &stream), S_OK);
    char read[8] = {};
    uint32_t count = 0;
    EXPECT_EQ(stream->Read(read, 8, &count), S_OK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(read, 4), "abcd");
    EXPECT_EQ(stream->Write(text, 1, &written), STG_E_MEDIUMFULL);
    stream->Release();
    EXPECT_EQ(GlobalSize(own), 4u);
    GlobalFree(own);
}

// The braced text parses to EncoderQuality; empty text, missing braces, a non-hex digit G and a
// plus in place of a hyphen each give CO_E_CLASSSTRING.
TEST(MemoryStreams, ClsidFromString) {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromString(u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}", &clsid), S_OK);
    EXPECT_EQ(clsid, EncoderQuality);
    for (const char16_t* bad : {u"", u"1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB", u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EG}",
                                u"{1D5BE4B5+FA4A-452D-9CDD-5DB35105E7EB}"})
        EXPECT_EQ(CLSIDFromString(bad, &clsid), CO_E_CLASSSTRING);
}

} // namespace
