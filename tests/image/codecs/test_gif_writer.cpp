// The GIF writer: files read back by giflib (exact on exact palettes, indexes
// in range on reduced ones) and described by gifsicle, the layout of the
// header, colour table and transparency, the LZW code stream, the octree
// quantiser, and saves that must fail safely.
#include "image/cDib32.h"
#include "image/codecs/GifLzwEncoder.h"
#include "image/codecs/OctreeQuantizer.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/codecs/cGIFparser_Save.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WriterTestSupport.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace writertest;

namespace {

// What giflib decoded from one saved file. ok stays false unless the stream holds exactly one
// image and a global colour table, and transparentIndex stays -1 when no transparent index is
// read.
struct GifRead {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<Rgba> colours; // the global table
    int transparentIndex = -1;
    std::vector<uint8_t> indexes; // top row first
};

// Decodes from memory through giflib's read callback: DGifOpen stores the Source pointer as
// UserData, and the lambda hands out consecutive slices of the vector.
GifRead ReadWithGiflib(const std::vector<uint8_t>& bytes) {
    struct Source {
        const std::vector<uint8_t>* bytes;
        size_t at;
    } source{&bytes, 0};
    auto reader = [](GifFileType* gif, GifByteType* buffer, int length) {
        Source* s = static_cast<Source*>(gif->UserData);
        // Clamps each request to the bytes still unread, so a truncated stream yields short reads,
        // and finally 0, rather than reading past the vector.
        const int n = int(std::min<size_t>(size_t(length), s->bytes->size() - s->at));
        std::copy(s->bytes->begin() + long(s->at), s->bytes->begin() + long(s->at) + n, buffer);
        s->at += size_t(n);
        return n;
    };
    GifRead read;
    int error = 0;
    GifFileType* gif = DGifOpen(&source, reader, &error);
    if (!gif) return read;
    // Anything other than a single image with a global table leaves read.ok false, which the tests
    // treat as a failed round trip.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 && gif->SColorMap) {
        read.ok = true;
        read.width = gif->SWidth;
        read.height = gif->SHeight;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            read.colours.push_back({c.Red, c.Green, c.Blue, 255});
        }
        GraphicsControlBlock gcb;
        // Only image 0's graphic control block is consulted, because the writer emits a single
        // frame.
        if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) read.transparentIndex = gcb.TransparentColor;
        const SavedImage& image = gif->SavedImages[0];
        // Copies width × height indexes from the first frame, so the check relies on that frame
        // covering the whole logical screen.
        read.indexes.assign(image.RasterBits, image.RasterBits + size_t(read.width) * size_t(read.height));
    }
    // Reached on success and failure alike once DGifOpen succeeded, so the handle is always
    // released.
    DGifCloseFile(gif, &error);
    return read;
}

// Saves to memory only, since the path is empty, and fails the test if the writer refuses. On
// input, adaptive picks the reduction method: true for the octree, false for the fixed palette. On
// output it says whether a reduced palette was needed.
std::vector<uint8_t> Save(const cDib32& image, bool& adaptive, uint8_t tolerance = 128) {
    ByteArray out;
    EXPECT_TRUE(cGIFparser::SaveAsGIF(image, "", out, adaptive, tolerance));
    return out.bytes;
}

// The colour a pixel should be written in: transparent below the tolerance,
// else its straight colour.
Rgba Expected(const cDib32& image, int x, int y, uint8_t tolerance) {
    // The c.a == 0 test keeps fully clear pixels transparent even at tolerance 0; with tolerance
    // 128, alpha 127 is dropped and 128 kept.
    Rgba c = StraightPixel(image, x, y);
    if (c.a == 0 || c.a < tolerance) return {0, 0, 0, 0};
    c.a = 255;
    return c;
}

class GifWriter : public ::testing::Test {
protected:
    // Codecs are registered once for the whole suite, while each test gets a fresh TempDir.
    static void SetUpTestSuite() { RegisterCodecs(); }
    fixtures::TempDir dir_;
};

TEST_F(GifWriter, ExactPalettesReadBackExactly) {
    struct Case {
        const char* name;
        int width, height;
        PixelFunction pixel;
        size_t tableSize;
        int transparentIndex;
    };
    // tableSize is the power-of-two global table the writer should pick, and transparentIndex is
    // -1 for none. In "transparent pixels", 7 of the 21 pixels satisfy (x + y) % 3 == 0, which
    // leaves 14 distinct opaque colours; the transparent slot follows them at index 14, and 15
    // entries round up to 16. "wide and varied" has 40 × 3 × 2 = 240 distinct colours, so the
    // exact palette still fits in 256.
    const Case cases[] = {
        {"two colours", 5, 4,
         [](int x, int) {
             return x % 2 ? Rgba{255, 0, 0} : Rgba{0, 0, 255};
         },
         4, -1},
        {"256 colours", 16, 16,
         [](int x, int y) {
             return Rgba{uint8_t(x * 16), uint8_t(y * 16), 7};
         },
         256, -1},
        {"transparent pixels", 7, 3,
         [](int x, int y) {
             return (x + y) % 3 == 0 ? Rgba{0, 0, 0, 0} : Rgba{uint8_t(x * 30), 9, uint8_t(y)};
         },
         16, 14},
        {"tolerance splits partial alpha", 4, 1,
         [](int x, int) {
             return Rgba{200, 100, 50, x == 0 ? uint8_t(127) : x == 1 ? uint8_t(128) : uint8_t(255)};
         },
         4, 2},
        {"everything transparent", 3, 2,
         [](int, int) {
             return Rgba{0, 0, 0, 0};
         },
         4, 0},
        {"wide and varied", 1000, 3,
         [](int x, int y) {
             return Rgba{uint8_t(x % 40), uint8_t(y), uint8_t(x / 500)};
         },
         256, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDib32 image;
        MakeImage(image, c.width, c.height, c.pixel);
        bool adaptive = true;
        const std::string path = dir_.file("exact.gif");
        // The stream argument is a throwaway object; only the file written to path is read back.
        ASSERT_TRUE(cGIFparser::SaveAsGIF(image, path, *std::make_unique<ByteArray>(), adaptive, 128));
        EXPECT_FALSE(adaptive) << "the exact palette was used";
        const GifRead read = ReadWithGiflib(fixtures::ReadFile(path));
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.colours.size(), c.tableSize);
        EXPECT_EQ(read.transparentIndex, c.transparentIndex);
        // gifsicle gives an independent description, which is searched for the "WxH" size and,
        // when expected, "transparent N".
        const std::vector<uint8_t> info = fixtures::Capture("gifsicle --info " + fixtures::Quote(path));
        const std::string infoText(info.begin(), info.end());
        EXPECT_NE(infoText.find(std::to_string(c.width) + "x" + std::to_string(c.height)), std::string::npos)
            << infoText;
        if (c.transparentIndex >= 0) {
            EXPECT_NE(infoText.find("transparent " + std::to_string(c.transparentIndex)), std::string::npos)
                << infoText;
        }
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const Rgba want = Expected(image, x, y, 128);
                const uint8_t index = read.indexes[size_t(y) * size_t(c.width) + size_t(x)];
                // Every transparent pixel must use exactly the transparent index, and every opaque
                // pixel must avoid it and match its table colour exactly.
                if (want.a == 0) {
                    ASSERT_EQ(index, c.transparentIndex) << x << "," << y;
                } else {
                    ASSERT_NE(index, c.transparentIndex) << x << "," << y;
                    ASSERT_EQ(read.colours[index], want) << x << "," << y;
                }
            }
    }
}

TEST_F(GifWriter, LayoutOfSmallFiles) {
    cDib32 image;
    MakeImage(image, 2, 1, [](int x, int) { return x ? Rgba{1, 2, 3} : Rgba{3, 2, 1}; });
    bool adaptive = true;
    const std::vector<uint8_t> bytes = Save(image, adaptive);
    // Header check: 0x81 sets the global-table flag with a size field of 1, meaning 2^(1+1) = 4
    // entries. The two colours are padded with two black entries, and the header ends with the
    // image descriptor at 0,0 sized 2×1 and an LZW minimum code size of 2.
    const std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x81, 0, 0,
                                       // ascending by red + green x 256 + blue x 65536
                                       3, 2, 1, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2};
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(head.size())), head);
    // A zero-length sub-block ends the pixel data, and 0x3B is the GIF trailer.
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes.back(), 0x3B);

    // Transparency adds the graphic control extension naming the last entry.
    MakeImage(image, 2, 1, [](int x, int) { return x ? Rgba{1, 2, 3} : Rgba{0, 0, 0, 0}; });
    // adaptive came back false from the first save, but the exact palette is still used, because
    // the flag only chooses how to reduce when reduction is needed.
    const std::vector<uint8_t> withAlpha = Save(image, adaptive);
    const std::vector<uint8_t> gce = {0x21, 0xF9, 0x04, 0x01, 0, 0, 1, 0};
    // The 13-byte header plus the 4 × 3 table put the extension at offset 25. Its flag byte 0x01
    // marks transparency, followed by delay 0 and transparent index 1.
    EXPECT_EQ(std::vector<uint8_t>(withAlpha.begin() + 25, withAlpha.begin() + 33), gce);
    // Table entry 1 starts at 13 + 3 = 16.
    EXPECT_EQ(std::vector<uint8_t>(withAlpha.begin() + 16, withAlpha.begin() + 19),
              (std::vector<uint8_t>{255, 255, 255}))
        << "the transparent slot is written as white";
}

TEST_F(GifWriter, ReducedPalettes) {
    struct Case {
        const char* name;
        bool adaptive;
        PixelFunction pixel;
        size_t maxEntries;
        int transparentIndex;   // -2: some entry, named by the extension
        bool blackSlot = false; // the transparent entry is an added black one
    };
    const PixelFunction withHoles = [](int x, int y) { return (x * y) % 7 == 3 ? Rgba{0, 0, 0, 0} : Noise(x, y); };
    const PixelFunction partial = [](int x, int y) {
        Rgba c = Noise(x, y);
        c.a = uint8_t(x * 4 + 1);
        return c;
    };
    // Noise over 60×40 pixels needs a reduced palette. A transparentIndex of -2 accepts whichever
    // index the extension names, and "fixed, transparent" expects 248, the 249th entry.
    const Case cases[] = {
        {"octree", true, Noise, 256, -1},
        {"octree, transparent", true, withHoles, 256, -2},
        {"octree, partial alpha", true, partial, 256, -2, true},
        {"fixed", false, Noise, 256, -1},
        {"fixed, transparent", false, withHoles, 256, 248, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDib32 image;
        MakeImage(image, 60, 40, c.pixel);
        bool adaptive = c.adaptive;
        const GifRead read = ReadWithGiflib(Save(image, adaptive));
        EXPECT_TRUE(adaptive) << "a reduced palette was used";
        ASSERT_TRUE(read.ok);
        EXPECT_LE(read.colours.size(), c.maxEntries);
        if (c.transparentIndex != -2) {
            EXPECT_EQ(read.transparentIndex, c.transparentIndex);
        }
        std::set<int> used;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const int index = read.indexes[size_t(y) * 60 + size_t(x)];
                const bool transparent = Expected(image, x, y, 128).a == 0;
                // The check runs both ways: a pixel uses the transparent index if and only if it
                // falls below the tolerance. In "partial", alpha is x × 4 + 1, so columns 0 to 31
                // (alpha 1 to 125) are transparent.
                ASSERT_EQ(index == read.transparentIndex, transparent) << x << "," << y;
                used.insert(index);
            }
        // Since std::set is ordered, checking its last element proves every used index lies inside
        // the table.
        EXPECT_LT(*used.rbegin(), int(read.colours.size()));
        if (c.blackSlot) {
            ASSERT_GE(read.transparentIndex, 0);
            EXPECT_EQ(read.colours[size_t(read.transparentIndex)], (Rgba{0, 0, 0}));
        }
        EXPECT_GT(used.size(), 100u) << "the reduced palette is put to use";
    }
    // The fixed palette: cube, greys, black, and with transparency a 249th entry.
    cDib32 image;
    MakeImage(image, 60, 40, withHoles);
    bool adaptive = false;
    const GifRead read = ReadWithGiflib(Save(image, adaptive));
    ASSERT_EQ(read.colours.size(), 256u);
    // The cube steps by 51 with blue varying fastest, so entry 1 is (0,0,51) and entry 5 × 36 + 5
    // × 6 + 5 = 215 is white. Greys run from 216 to 246 in steps of 8 (8 up to 8 + 30 × 8 = 248),
    // leaving 247 for black.
    EXPECT_EQ(read.colours[1], (Rgba{0, 0, 51}));
    EXPECT_EQ(read.colours[215], (Rgba{255, 255, 255}));
    EXPECT_EQ(read.colours[216], (Rgba{8, 8, 8}));
    EXPECT_EQ(read.colours[246], (Rgba{248, 248, 248}));
}

TEST(GifOctree, MergesWithinTheLimit) {
    // Red 0 and 1 share a leaf after six splits: one entry, their weighted average.
    std::vector<int32_t> keys = {0x000000 | 10 << 8, 0x000001 | 10 << 8, 0x000001 | 10 << 8, -1};
    // The three keys weigh red 0 once and red 1 twice, so the weighted red is 2/3, which the
    // expected entry shows as 0, with green 10 kept.
    std::optional<std::vector<int32_t>> palette = OctreeQuantizer().BuildPalette(keys, 256, 6);
    ASSERT_TRUE(palette);
    EXPECT_EQ(*palette, std::vector<int32_t>{0 + 10 * 256});

    keys.clear();
    // Multiplying by 7919 and masking to 24 bits scatters 300 keys across the colour space. Each
    // limit must be respected yet more than half used.
    for (int i = 0; i < 300; ++i) keys.push_back((i * 7919) & 0xFFFFFF);
    for (int limit : {256, 255, 16, 8}) {
        palette = OctreeQuantizer().BuildPalette(keys, limit, 6);
        ASSERT_TRUE(palette);
        EXPECT_LE(palette->size(), size_t(limit)) << limit;
        EXPECT_GT(palette->size(), size_t(limit) / 2) << limit;
    }
}

// Decodes a GIF code stream (sub-blocks) into its codes, following the code
// width the way a decoder does.
std::vector<int> DecodeCodes(const std::vector<uint8_t>& blocks, int minCodeSize, std::vector<int>* widths) {
    std::vector<uint8_t> data;
    size_t at = 0;
    // A zero length byte is the block terminator, and parsing also stops if the buffer ends first.
    while (at < blocks.size() && blocks[at] != 0) {
        EXPECT_LE(blocks[at], 254) << "sub-blocks hold at most 254 bytes";
        data.insert(data.end(), blocks.begin() + long(at) + 1, blocks.begin() + long(at) + 1 + blocks[at]);
        at += 1 + blocks[at];
    }
    std::vector<int> codes;
    const int clear = 1 << minCodeSize;
    int size = minCodeSize + 1, next = clear + 2;
    bool first = true;
    size_t bit = 0;
    // Only whole codes are read, so the padding bits in the final byte are ignored.
    while (bit + size_t(size) <= data.size() * 8) {
        int code = 0;
        // GIF packs codes least significant bit first across byte boundaries.
        for (int i = 0; i < size; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        codes.push_back(code);
        widths->push_back(size);
        if (code == clear) {
            // A clear code resets the decoder's width and its next free code. With minCodeSize 2,
            // clear is 4, end is 5, width is 3 and next is 6.
            size = minCodeSize + 1, next = clear + 2, first = true;
            continue;
        }
        if (code == clear + 1) break;
        // The first code after a clear adds no table entry. After that, each code adds one, and
        // the width grows when next reaches 2^size. Once 4096 entries exist, the width stays at 12
        // until the next clear.
        if (!first && next < 4096) {
            ++next;
            if (next == (1 << size) && size < 12) ++size;
        }
        first = false;
    }
    return codes;
}

TEST(GifLzw, CodeStream) {
    std::vector<int> widths;
    std::vector<uint8_t> out;
    GifLzwEncoder().Encode(std::vector<uint8_t>{3}, 2, out);
    // A single pixel encodes as clear 4, the pixel 3 and end 5, all three bits wide.
    EXPECT_EQ(DecodeCodes(out, 2, &widths), (std::vector<int>{4, 3, 5}));
    EXPECT_EQ(widths, (std::vector<int>{3, 3, 3}));

    // A long run of one colour: codes grow in width; full sub-blocks say 254.
    out.clear();
    widths.clear();
    // A run of one value makes each code one pixel longer than the one before, so n codes cover
    // about n(n + 1)/2 pixels. For 200000 pixels, n is about 632 and next stays under 1024, which
    // caps the width at 10 and never fills the table.
    GifLzwEncoder().Encode(std::vector<uint8_t>(200000, 1), 2, out);
    EXPECT_EQ(out[0], 254);
    const std::vector<int> codes = DecodeCodes(out, 2, &widths);
    EXPECT_EQ(codes.back(), 5);
    EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), 10);

    // Varied data fills the table: a 12-bit clear code, then narrow codes again.
    out.clear();
    widths.clear();
    std::vector<uint8_t> noise(200000);
    uint32_t seed = 1;
    // A linear congruential generator whose top byte gives noise that defeats LZW and forces the
    // table to fill.
    for (uint8_t& v : noise) v = uint8_t((seed = seed * 1103515245 + 12345) >> 24);
    GifLzwEncoder().Encode(noise, 8, out);
    const std::vector<int> noiseCodes = DecodeCodes(out, 8, &widths);
    size_t clears = 0;
    // Index 0, the leading clear at width 9, is skipped. Each mid-stream clear must arrive at 12
    // bits, and the code after it drops back to 8 + 1 = 9.
    for (size_t i = 1; i < noiseCodes.size(); ++i)
        if (noiseCodes[i] == 256) {
            ++clears;
            EXPECT_EQ(widths[i], 12);
            EXPECT_EQ(widths[i + 1], 9);
        }
    EXPECT_GT(clears, 0u);
    EXPECT_LT(*std::max_element(noiseCodes.begin(), noiseCodes.end()), 4096);
    // The last sub-block's length byte counts the bytes after it.
    size_t at = 0, last = 0;
    while (at < out.size()) last = at, at += 1 + out[at];
    EXPECT_EQ(at, out.size());
    EXPECT_EQ(out[last], out.size() - last - 1);
}

TEST_F(GifWriter, FailedSavesLeaveTheTargetAlone) {
    const std::string path = dir_.file("kept.gif");
    fixtures::WriteFile(path, {1, 2, 3});
    ByteArray out;
    bool adaptive = true;
    cDib32 wide;
    // 65536 does not fit the 16-bit width field, so the save must be refused.
    ASSERT_TRUE(wide.InitializeDIB(65536, 1));
    EXPECT_FALSE(cGIFparser::SaveAsGIF(wide, path, out, adaptive, 128));
    cDib32 empty;
    EXPECT_FALSE(cGIFparser::SaveAsGIF(empty, path, out, adaptive, 128));
    EXPECT_EQ(fixtures::ReadFile(path), (std::vector<uint8_t>{1, 2, 3}));

    cDib32 image;
    MakeImage(image, 3, 3, Noise);
    out.bytes = {7};
    EXPECT_FALSE(cGIFparser::SaveAsGIF(image, dir_.file("no/such/folder.gif"), out, adaptive, 128));
    EXPECT_EQ(out.bytes, std::vector<uint8_t>{7});
    // The directory still holds only kept.gif, so a failed save leaves no partial or temporary
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);

    // A colour byte above its alpha is taken as full intensity.
    ASSERT_TRUE(image.InitializeDIB(1, 1));
    // The bytes are B, G, R, A with alpha 128. Blue 10 straightens to 10 × 255 / 128 ≈ 19, while
    // green 250 and red 200 exceed the alpha and come out as 255. Tolerance 0 keeps this
    // half-alpha pixel opaque.
    const uint8_t held[4] = {10, 250, 200, 128};
    std::copy(held, held + 4, image.BitsPointer());
    const GifRead read = ReadWithGiflib(Save(image, adaptive, 0));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.colours[read.indexes[0]], (Rgba{255, 255, 19}));

    // Through the image object.
    MakeImage(image, 4, 4, Noise);
    EXPECT_TRUE(image.SaveToFile_GIF(path, true, 128, false));
    EXPECT_TRUE(ReadWithGiflib(fixtures::ReadFile(path)).ok);
    EXPECT_TRUE(image.SaveToStream_GIF(out));
    // The stream save must produce the same bytes as the file just written.
    EXPECT_EQ(out.bytes, fixtures::ReadFile(path));
}

} // namespace
