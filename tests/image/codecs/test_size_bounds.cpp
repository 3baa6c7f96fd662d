// Files that claim more pixels than their data could fill are refused on
// every road the load dispatch takes, before the claimed picture is made;
// the densest legitimate files of each format, and large real pictures,
// still load.
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"

#include "tests/support/AllocationWatch.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/PngTestSupport.h"

#include "platform/decoders/bmp_decoder.h"
#include "platform/decoders/gif_decoder.h"
#include "platform/decoders/jpeg_decoder.h"
#include "platform/decoders/tiff_decoder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/gdiplus_ole.h"
#include "platform/image_limits.h"
#include "platform/kernel/dynlib.h"
#include "platform/little_endian.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The size a file claims and the data it holds are built apart, so the same
// data can claim a legitimate size or one just past what it could fill.
struct Claim {
    uint32_t width, height;
};

std::vector<uint8_t> Bmp24(Claim claim, size_t pixelBytes) {
    std::vector<uint8_t> out{'B', 'M'};
    platform::AppendLE32(out, uint32_t(54 + pixelBytes));
    platform::AppendLE32(out, 0);
    platform::AppendLE32(out, 54);
    platform::AppendLE32(out, 40);
    platform::AppendLE32(out, claim.width);
    platform::AppendLE32(out, claim.height);
    platform::AppendLE16(out, 1);
    platform::AppendLE16(out, 24);
    out.resize(54 + pixelBytes, 0);
    return out;
}

// Run-length TGA, 24 bits: each row as runs of at most 128 pixels.
std::vector<uint8_t> TgaRuns(Claim claim, size_t dropBytes) {
    std::vector<uint8_t> out{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    platform::AppendLE16(out, uint16_t(claim.width));
    platform::AppendLE16(out, uint16_t(claim.height));
    out.insert(out.end(), {24, 0});
    for (uint32_t y = 0; y < claim.height; ++y)
        for (uint32_t x = 0; x < claim.width; x += 128)
            out.insert(out.end(), {uint8_t(0x80 | (std::min(claim.width - x, 128u) - 1)), 9, 9, 9});
    out.resize(out.size() - dropBytes);
    return out;
}

// A run-length TGA whose header claims `claim` over the runs of one row.
std::vector<uint8_t> TgaClaimingVast(Claim claim) {
    std::vector<uint8_t> out = TgaRuns({claim.width, 1}, 0);
    out[14] = uint8_t(claim.height);
    out[15] = uint8_t(claim.height >> 8);
    return out;
}

// An icon file of one entry (its directory saying 256 x 256) holding `image`.
std::vector<uint8_t> Icon(const std::vector<uint8_t>& image) {
    std::vector<uint8_t> out{0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0};
    platform::AppendLE32(out, uint32_t(image.size()));
    platform::AppendLE32(out, 22);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// A bitmap header as icons hold them (height counting the mask's rows too).
std::vector<uint8_t> IconBitmap(Claim claim, size_t pixelBytes) {
    std::vector<uint8_t> out;
    platform::AppendLE32(out, 40);
    platform::AppendLE32(out, claim.width);
    platform::AppendLE32(out, claim.height * 2);
    platform::AppendLE16(out, 1);
    platform::AppendLE16(out, 32);
    out.resize(40 + pixelBytes, 0);
    return out;
}

std::vector<uint8_t> Gif(Claim claim, const std::vector<uint8_t>& lzw) {
    std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    platform::AppendLE16(out, uint16_t(claim.width));
    platform::AppendLE16(out, uint16_t(claim.height));
    out.insert(out.end(), {0x80, 0, 0, 255, 255, 255, 0, 0, 0, 0x2C, 0, 0, 0, 0}); // index 0 is white
    platform::AppendLE16(out, uint16_t(claim.width));
    platform::AppendLE16(out, uint16_t(claim.height));
    out.push_back(0);
    out.insert(out.end(), lzw.begin(), lzw.end());
    out.push_back(0x3B);
    return out;
}

std::vector<uint8_t> GreyPng(Claim claim, const std::vector<uint8_t>& compressed) {
    return pngtest::PngBuilder().Header(claim.width, claim.height, 8, 0).Chunk("IDAT", compressed).End().bytes();
}

// A small PNG whose text chunk states 1.3 GB of data and holds a few bytes.
std::vector<uint8_t> PngWithTextClaimingAGigabyte() {
    std::vector<uint8_t> out = pngtest::PngBuilder().Header(8, 8, 8, 6).bytes();
    pngtest::PutBig32(out, 0x51000000);
    for (const char c : std::string("tEXtdate:create")) out.push_back(uint8_t(c));
    out.resize(out.size() + 100, 0);
    return out;
}

// A little-endian TIFF of one strip: grey, `bits` a pixel, `compression` as
// TIFF numbers it, the strip's bytes as given.
std::vector<uint8_t> Tiff(Claim claim, uint16_t bits, uint16_t compression, const std::vector<uint8_t>& strip) {
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    constexpr uint16_t kShort = 3, kLong = 4;
    constexpr uint32_t kDataStart = 8 + 2 + 9 * 12 + 4;
    const Entry entries[] = {
        {256, kLong, claim.width},  {257, kLong, claim.height}, {258, kShort, bits},
        {259, kShort, compression}, {262, kShort, 1},           {273, kLong, kDataStart},
        {277, kShort, 1},           {278, kLong, claim.height}, {279, kLong, uint32_t(strip.size())},
    };
    std::vector<uint8_t> out{'I', 'I', 42, 0, 8, 0, 0, 0};
    platform::AppendLE16(out, 9);
    for (const Entry& e : entries) {
        platform::AppendLE16(out, e.tag);
        platform::AppendLE16(out, e.type);
        platform::AppendLE32(out, 1);
        platform::AppendLE32(out, e.value);
    }
    platform::AppendLE32(out, 0);
    out.insert(out.end(), strip.begin(), strip.end());
    return out;
}

// PackBits: every 128 equal bytes as one two-byte run.
std::vector<uint8_t> PackBitsZeros(size_t count) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < count; i += 128) out.insert(out.end(), {0x81, 0});
    return out;
}

// The height that makes `width` columns claim one row more than `fileBytes`
// bytes could fill at `mostPerByte` pixels a byte.
uint32_t HeightPastTheBound(uint32_t width, size_t fileBytes, uint64_t mostPerByte) {
    return uint32_t(uint64_t(fileBytes) * mostPerByte / width + 1);
}

bool Loads(const std::vector<uint8_t>& bytes, cDib32& image) { return image.LoadPicture_Stream(ByteArray(bytes)); }

// An 8 x 8 JPEG whose frame header then claims `claim`: its one block of data
// stands for 64 pixels, and the decoder would make the rest up.
std::vector<uint8_t> JpegClaiming(Claim claim) {
    cDib32 source;
    EXPECT_TRUE(source.InitializeDIB(8, 8));
    ByteArray saved;
    EXPECT_TRUE(source.SaveToStream_JPG(saved, 50));
    std::vector<uint8_t> jpeg = saved.bytes;
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = uint8_t(claim.height >> 8);
            jpeg[i + 6] = uint8_t(claim.height);
            jpeg[i + 7] = uint8_t(claim.width >> 8);
            jpeg[i + 8] = uint8_t(claim.width);
            break;
        }
    return jpeg;
}

// An 8-bit run-length BMP of two colours (black, white) holding `runs`.
std::vector<uint8_t> RunLengthBmp(Claim claim, const std::vector<uint8_t>& runs) {
    constexpr uint32_t kPixelsAt = 14 + 40 + 8;
    std::vector<uint8_t> out{'B', 'M'};
    platform::AppendLE32(out, uint32_t(kPixelsAt + runs.size()));
    platform::AppendLE32(out, 0);
    platform::AppendLE32(out, kPixelsAt);
    platform::AppendLE32(out, 40);
    platform::AppendLE32(out, claim.width);
    platform::AppendLE32(out, claim.height);
    platform::AppendLE16(out, 1);
    platform::AppendLE16(out, 8);
    platform::AppendLE32(out, 1); // RLE8
    out.resize(14 + 32, 0);
    platform::AppendLE32(out, 2); // colours used
    platform::AppendLE32(out, 0);
    out.insert(out.end(), {0, 0, 0, 0, 255, 255, 255, 0});
    out.insert(out.end(), runs.begin(), runs.end());
    return out;
}

// White rows as a writer stores them: runs of 255 pixels, each row ended.
std::vector<uint8_t> WhiteRuns(Claim claim) {
    std::vector<uint8_t> runs;
    for (uint32_t y = 0; y < claim.height; ++y) {
        for (uint32_t x = 0; x < claim.width; x += 255)
            runs.insert(runs.end(), {uint8_t(std::min(claim.width - x, 255u)), 1});
        runs.insert(runs.end(), {0, 0});
    }
    runs.insert(runs.end(), {0, 1});
    return runs;
}

// Whether the GDI+ stand-in decodes the bytes from a memory stream.
bool GdiplusDecodes(const std::vector<uint8_t>& bytes) {
    platform::GdiplusToken token = 0;
    const platform::GdiplusStartupInput input;
    EXPECT_EQ(platform::GdiplusStartup(&token, &input, nullptr), platform::Ok);
    platform::IStream* stream = nullptr;
    EXPECT_EQ(platform::CreateStreamOnHGlobal(nullptr, true, &stream), platform::S_OK);
    uint32_t written = 0;
    stream->Write(bytes.data(), uint32_t(bytes.size()), &written);
    platform::GpImage* image = nullptr;
    const bool decoded = platform::GdipLoadImageFromStream(stream, &image) == platform::Ok;
    if (image) platform::GdipDisposeImage(image);
    stream->Release();
    platform::GdiplusShutdown(token);
    return decoded;
}

// A GIF of `size` bytes with the given logical screen and a first image at
// (0, `top`) of `image` pixels, whose LZW data is cut short.
std::vector<uint8_t> GifOnScreen(Claim screen, uint16_t top, Claim image, size_t size) {
    std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    platform::AppendLE16(out, uint16_t(screen.width));
    platform::AppendLE16(out, uint16_t(screen.height));
    out.insert(out.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C, 0, 0});
    platform::AppendLE16(out, top);
    platform::AppendLE16(out, uint16_t(image.width));
    platform::AppendLE16(out, uint16_t(image.height));
    out.push_back(0);
    const auto lzw = giftest::ClearCodeLzw(std::vector<uint8_t>(4000, 1), 2);
    out.insert(out.end(), lzw.begin(), lzw.end());
    out.resize(size, 0);
    return out;
}

class SizeBounds : public ::testing::Test {
protected:
    void SetUp() override { RegisterCodecs(); }
    void TearDown() override { platform::SetLibraryAbsentForTesting("gdiplus.dll", false); }
};

TEST_F(SizeBounds, DensestFilesLoadAndOneRowMoreIsRefused) {
    struct Case {
        const char* name;
        Claim claim;
        std::function<std::vector<uint8_t>()> legitimate;
        // The same data claiming the least size past what it could fill.
        std::function<std::vector<uint8_t>()> overclaiming;
        uint8_t blue; // of every pixel of the legitimate picture
    };
    const Claim bmp{333, 100};
    const size_t bmpPixels = 1000 * 99 + 999; // the last row without its padding
    const Claim tga{300, 200};
    const Claim gif{4096, 4096}; // enough for the LZW table to fill
    const auto lzw = giftest::DensestLzw(uint64_t(gif.width) * gif.height, 2);
    const Claim png{2000, 2000};
    const auto zeros = pngtest::PngBuilder::Compress(std::vector<uint8_t>(size_t(png.width + 1) * png.height, 0));
    const Claim tif{2048, 1024};
    const auto rawBits = std::vector<uint8_t>(size_t(tif.width / 8) * tif.height, 0);
    const auto deflated = pngtest::PngBuilder::Compress(std::vector<uint8_t>(size_t(tif.width) * tif.height, 0));
    const auto packed = PackBitsZeros(size_t(tif.width) * tif.height);

    const Case cases[] = {
        {"uncompressed BMP", bmp, [&] { return Bmp24(bmp, bmpPixels); }, [&] { return Bmp24(bmp, bmpPixels - 1); }, 0},
        {"run-length TGA", tga, [&] { return TgaRuns(tga, 0); }, [&] { return TgaRuns(tga, 1); }, 9},
        {"GIF", gif, [&] { return Gif(gif, lzw); },
         [&] {
             const size_t bytes = Gif(gif, lzw).size();
             return Gif({gif.width, HeightPastTheBound(gif.width, bytes, platform::kLzwMostPerByte)}, lzw);
         },
         255},
        {"PNG", png, [&] { return GreyPng(png, zeros); },
         [&] {
             const size_t bytes = GreyPng(png, zeros).size();
             return GreyPng({png.width, HeightPastTheBound(png.width, bytes, platform::kDeflateMostPerByte)}, zeros);
         },
         0},
        {"uncompressed TIFF", tif, [&] { return Tiff(tif, 1, 1, rawBits); },
         [&] {
             const size_t bytes = Tiff(tif, 1, 1, rawBits).size();
             return Tiff({tif.width, HeightPastTheBound(tif.width, bytes, platform::kRawMostPixelsPerByte)}, 1, 1,
                         rawBits);
         },
         0},
        {"Deflate TIFF", tif, [&] { return Tiff(tif, 8, 8, deflated); },
         [&] {
             const size_t bytes = Tiff(tif, 8, 8, deflated).size();
             const uint64_t most = platform::kDeflateMostPerByte * platform::kRawMostPixelsPerByte;
             return Tiff({tif.width, HeightPastTheBound(tif.width, bytes, most)}, 8, 8, deflated);
         },
         0},
        {"PackBits TIFF", tif, [&] { return Tiff(tif, 8, 32773, packed); },
         [&] {
             const size_t bytes = Tiff(tif, 8, 32773, packed).size();
             const uint64_t most = platform::kPackBitsMostPerByte * platform::kRawMostPixelsPerByte;
             return Tiff({tif.width, HeightPastTheBound(tif.width, bytes, most)}, 8, 32773, packed);
         },
         0},
    };
    for (const bool withGdiplus : {true, false}) {
        platform::SetLibraryAbsentForTesting("gdiplus.dll", !withGdiplus);
        for (const Case& c : cases) {
            const std::string road = std::string(c.name) + (withGdiplus ? " with GDI+" : " without GDI+");
            // TIFF is read by GDI+ alone.
            const bool readable = withGdiplus || std::string(c.name).find("TIFF") == std::string::npos;
            cDib32 image;
            EXPECT_EQ(Loads(c.legitimate(), image), readable) << road;
            if (readable) {
                EXPECT_EQ(image.Width(), int32_t(c.claim.width)) << road;
                EXPECT_EQ(image.Height(), int32_t(c.claim.height)) << road;
                const size_t lastPixel = size_t(image.Height()) * size_t(image.scanWidth()) - 4;
                EXPECT_EQ(image.BitsPointer()[0], c.blue) << road << ": first stored pixel";
                EXPECT_EQ(image.BitsPointer()[lastPixel], c.blue) << road << ": last stored pixel";
            }
            EXPECT_FALSE(Loads(c.overclaiming(), image)) << road;
        }
    }
}

TEST_F(SizeBounds, DataToSizeArithmeticHasNoRoomAtTheEdge) {
    struct Case {
        uint64_t needed, dataBytes, mostPerByte;
        bool fits;
    };
    const Case cases[] = {
        {0, 0, 8, true},
        {8, 1, 8, true},
        {9, 1, 8, false},
        {2731, 1, 2731, true},
        {2732, 1, 2731, false},
        {2731ull * 1000, 1000, 2731, true},
        {2731ull * 1000 + 1, 1000, 2731, false},
        {UINT64_MAX, UINT32_MAX, 8256, false}, // no overflow makes a vast claim fit
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DataCanFill(c.needed, c.dataBytes, c.mostPerByte), c.fits)
            << c.needed << " from " << c.dataBytes;
}

TEST_F(SizeBounds, TruncatedJpegStillLoadsAsFarAsItGoes) {
    // JPEG has no data-to-size bound: a file cut short keeps loading.
    std::vector<uint8_t> jpeg;
    {
        cDib32 source;
        ASSERT_TRUE(source.InitializeDIB(64, 64));
        for (int32_t i = 0; i < 64 * 64 * 4; ++i) source.BitsPointer()[i] = uint8_t(i % 4 == 3 ? 255 : i * 7);
        ByteArray saved;
        ASSERT_TRUE(source.SaveToStream_JPG(saved, 90));
        jpeg = saved.bytes;
    }
    jpeg.resize(jpeg.size() * 2 / 3);
    cDib32 image;
    ASSERT_TRUE(Loads(jpeg, image));
    EXPECT_EQ(image.Width(), 64);
    EXPECT_EQ(image.Height(), 64);
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(SizeBounds, SmallGifClaimingAVastScreenIsRefusedWithLittleMemory) {
    // 643 bytes: a logical screen of 185 million pixels and a small first
    // image whose data stops short.
    std::vector<uint8_t> gif{'G', 'I', 'F', '8', '9', 'a'};
    platform::AppendLE16(gif, 16000);
    platform::AppendLE16(gif, 11600);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C, 0, 0, 0, 0});
    platform::AppendLE16(gif, 100);
    platform::AppendLE16(gif, 100);
    gif.push_back(0);
    const auto lzw = giftest::ClearCodeLzw(std::vector<uint8_t>(100 * 100, 1), 2);
    gif.insert(gif.end(), lzw.begin(), lzw.end());
    gif.resize(643);

    const long before = PeakKilobytes();
    cDib32 image;
    EXPECT_FALSE(Loads(gif, image));
    EXPECT_LT(PeakKilobytes() - before, 16 * 1024) << "kilobytes taken for a 643-byte file";
}

TEST_F(SizeBounds, SmallFilesClaimingVastPicturesTakeLittleMemory) {
    const Claim vast{20000, 20000};
    const std::vector<std::vector<uint8_t>> files = {
        Bmp24(vast, 200),
        Gif(vast, giftest::ClearCodeLzw(std::vector<uint8_t>(300, 0), 2)),
        GreyPng(vast, pngtest::PngBuilder::Compress(std::vector<uint8_t>(20001, 0))),
        Tiff(vast, 8, 1, std::vector<uint8_t>(300, 0)),
        Tiff(vast, 8, 8, pngtest::PngBuilder::Compress(std::vector<uint8_t>(20000, 0))),
        Tiff(vast, 8, 32773, PackBitsZeros(20000)),
        TgaClaimingVast(vast),
        Icon(IconBitmap(vast, 300)),
        Icon(GreyPng(vast, pngtest::PngBuilder::Compress(std::vector<uint8_t>(20001, 0)))),
        PngWithTextClaimingAGigabyte(),
        Icon(PngWithTextClaimingAGigabyte()),
    };
    const long before = PeakKilobytes();
    for (const bool withGdiplus : {true, false}) {
        platform::SetLibraryAbsentForTesting("gdiplus.dll", !withGdiplus);
        for (size_t i = 0; i < files.size(); ++i) {
            cDib32 image;
            EXPECT_FALSE(Loads(files[i], image)) << i;
        }
    }
    EXPECT_LT(PeakKilobytes() - before, 16 * 1024) << "kilobytes taken for files of a few hundred bytes";
}

TEST_F(SizeBounds, HundredMegapixelPictureStillLoads) {
    // A horizontal grey ramp of 12500 x 8000, each row one value ahead of the last.
    const Claim panorama{12500, 8000};
    std::vector<uint8_t> rows(size_t(panorama.width + 1) * panorama.height, 1);
    for (uint32_t y = 0; y < panorama.height; ++y) {
        uint8_t* row = rows.data() + size_t(y) * (panorama.width + 1);
        row[0] = 1; // Sub filter: each byte adds to the one on its left
        row[1] = uint8_t(y);
    }
    const auto png = GreyPng(panorama, pngtest::PngBuilder::Compress(rows));
    rows = {};
    cDib32 image;
    ASSERT_TRUE(Loads(png, image));
    ASSERT_EQ(image.Width(), 12500);
    ASSERT_EQ(image.Height(), 8000);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{12499, 0}, std::pair{777, 7999}}) {
        const uint8_t* pixel = image.BitsPointer() + size_t(7999 - y) * image.scanWidth() + size_t(x) * 4;
        EXPECT_EQ(pixel[0], uint8_t(x + y)) << x << "," << y;
    }
}

TEST_F(SizeBounds, BlankPagesAtTheStrongestCompressionStillLoad) {
    // The bounds leave room for the densest files other programs write:
    // white pages of 12 megapixels.
    const Claim page{4000, 3000};
    fixtures::TempDir dir;
    fixtures::WriteFile(dir / "black.pbm", [&] {
        const std::string header = "P4\n4000 3000\n";
        std::vector<uint8_t> bytes(header.begin(), header.end());
        bytes.resize(bytes.size() + size_t(page.width / 8) * page.height, 0);
        return bytes;
    }());
    fixtures::WriteFile(dir / "white.pgm", [&] {
        const std::string header = "P5\n4000 3000\n255\n";
        std::vector<uint8_t> bytes(header.begin(), header.end());
        bytes.resize(bytes.size() + size_t(page.width) * page.height, 255);
        return bytes;
    }());
    const std::string pbm = dir.file("black.pbm"), pgm = dir.file("white.pgm");
    ASSERT_TRUE(
        fixtures::RunCommand("cjpeg -grayscale -progressive -quality 10 -outfile " + dir.file("p.jpg") + " " + pgm));
    ASSERT_TRUE(
        fixtures::RunCommand("cjpeg -grayscale -optimize -quality 10 -outfile " + dir.file("o.jpg") + " " + pgm));
    ASSERT_TRUE(fixtures::RunCommand("convert " + pbm + " -compress Group4 " + dir.file("fax.tif"))); // a bit a row
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool gdiplusOnly;
    };
    const Case cases[] = {
        {"progressive grey JPEG", fixtures::ReadFile(dir / "p.jpg"), false},
        {"optimized grey JPEG", fixtures::ReadFile(dir / "o.jpg"), false}, // 2 bits a block
        {"run-length BMP", RunLengthBmp(page, WhiteRuns(page)), false},
        {"fax TIFF", fixtures::ReadFile(dir / "fax.tif"), true},
    };
    for (const bool withGdiplus : {true, false}) {
        platform::SetLibraryAbsentForTesting("gdiplus.dll", !withGdiplus);
        for (const Case& c : cases) {
            cDib32 image;
            const bool readable = withGdiplus || !c.gdiplusOnly;
            ASSERT_EQ(Loads(c.file, image), readable) << c.name << (withGdiplus ? " with GDI+" : "");
            if (!readable) continue;
            EXPECT_EQ(image.Width(), int32_t(page.width)) << c.name;
            EXPECT_EQ(image.Height(), int32_t(page.height)) << c.name;
            EXPECT_EQ(image.BitsPointer()[0], 255) << c.name << ": white";
        }
    }
}

TEST_F(SizeBounds, EveryRoadRefusesSmallFilesClaimingVastPicturesBeforeAllocating) {
    if (!alloctest::CanWatchHeap()) GTEST_SKIP() << "the sanitizer owns the heap";
    const Claim vast{20000, 20000}; // 400 megapixels, 1.6 GB as 32-bit pixels
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    const std::vector<Case> cases = {
        {"JPEG", JpegClaiming(vast)},
        {"run-length BMP", RunLengthBmp(vast, {255, 1, 0, 1})},
        // A logical screen of no height and a first image of no width, which
        // Qt grows into a canvas of the image's height.
        {"GIF of a 0-high screen", GifOnScreen({2401, 0}, 0, {0, 32256}, 643)},
        {"LZW TIFF", Tiff(vast, 8, 5, std::vector<uint8_t>(300, 0))},
        {"fax TIFF", Tiff({60000, 60000}, 1, 4, std::vector<uint8_t>(300, 0))},
        {"JPEG TIFF", Tiff(vast, 8, 7, JpegClaiming({8, 8}))},
        {"TIFF of an unknown compression", Tiff(vast, 8, 34925, std::vector<uint8_t>(300, 0))},
        {"TIFF of no width", Tiff({0, 20000}, 8, 1, std::vector<uint8_t>(300, 0))},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.file.size(), 1024u) << c.name;
        const std::span<const uint8_t> bytes(c.file);
        for (const bool withGdiplus : {true, false}) {
            platform::SetLibraryAbsentForTesting("gdiplus.dll", !withGdiplus);
            cDib32 image;
            bool loaded = true;
            const int64_t peak = alloctest::PeakHeapBytesDuring([&] { loaded = Loads(c.file, image); });
            EXPECT_FALSE(loaded) << c.name << (withGdiplus ? " with GDI+" : " without GDI+");
            EXPECT_LT(peak, 8 << 20) << c.name << (withGdiplus ? " with GDI+" : " without GDI+");
        }
        // The picture loader's own decoders, as pictures embedded in other
        // files reach them.
        const int64_t peak = alloctest::PeakHeapBytesDuring([&] {
            EXPECT_EQ(platform::DecodeJpeg(bytes), nullptr) << c.name;
            EXPECT_FALSE(platform::DecodeBmpFile(bytes)) << c.name;
            EXPECT_FALSE(platform::DecodeGifFirstImage(bytes)) << c.name;
            EXPECT_TRUE(platform::DecodeTiff(bytes).isNull()) << c.name;
        });
        EXPECT_LT(peak, 8 << 20) << c.name << " through the picture loader's decoders";
    }
    platform::SetLibraryAbsentForTesting("gdiplus.dll", false);
    // Whatever canvas Qt's reader makes of a GIF, it is one the file could
    // fill; the load dispatch reads these itself, as the one small image.
    for (const auto& gif : {GifOnScreen({30000, 1}, 29999, {30000, 1}, 643), // an image far below its screen
                            GifOnScreen({30000, 1}, 0, {1, 30000}, 643)}) {  // a screen one image high
        bool decoded = true;
        const int64_t peak = alloctest::PeakHeapBytesDuring([&] { decoded = GdiplusDecodes(gif); });
        EXPECT_FALSE(decoded);
        EXPECT_LT(peak, 8 << 20);
    }
}

} // namespace
