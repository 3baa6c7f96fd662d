// The own PNG writer: the colour type each kind of image gets, files read back
// exactly by libpng and passed by pngcheck, the row filters, the property
// store's rules and the chunks it writes, and saves that must fail safely.
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/codecs/cPNGwriter.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PngTestSupport.h"
#include "tests/support/WriterTestSupport.h"

#include "platform/kernel/dynlib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

using namespace writertest;

namespace {

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Reads four bytes as a big-endian unsigned value, the byte order of PNG chunk lengths.
uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::vector<Chunk> Chunks(const std::vector<uint8_t>& file) {
    std::vector<Chunk> chunks;
    // Chunks start after the 8-byte signature; each is 4 bytes of length, 4 of type, the data and
    // a 4-byte CRC, hence the step of 12 plus the length. Reading stops when fewer than 12 bytes
    // remain.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = Big32(&file[at]);
        chunks.push_back({std::string(file.begin() + std::ptrdiff_t(at) + 4, file.begin() + std::ptrdiff_t(at) + 8),
                          std::vector<uint8_t>(file.begin() + std::ptrdiff_t(at) + 8,
                                               file.begin() + std::ptrdiff_t(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

std::string ChunkOrder(const std::vector<Chunk>& chunks) {
    std::string order;
    // Types joined by single spaces, such as "IHDR IDAT IEND", so a whole order is compared as one
    // string.
    for (const Chunk& c : chunks) order += (order.empty() ? "" : " ") + c.type;
    return order;
}

std::optional<Chunk> Find(const std::vector<Chunk>& chunks, const std::string& type) {
    // Returns a copy of the first chunk of that type.
    for (const Chunk& c : chunks)
        if (c.type == type) return c;
    return std::nullopt;
}

// The filter type byte of each row, top row first.
std::vector<int> RowFilters(const std::vector<Chunk>& chunks, size_t rowLength, size_t rows) {
    // Each row is one filter byte followed by rowLength bytes.
    std::vector<uint8_t> raw(rows * (rowLength + 1));
    uLongf size = raw.size();
    // Only the first IDAT chunk is inflated, so its data must hold the whole zlib stream.
    const std::optional<Chunk> idat = Find(chunks, "IDAT");
    EXPECT_TRUE(idat);
    if (!idat) return {};
    EXPECT_EQ(uncompress(raw.data(), &size, idat->data.data(), uLong(idat->data.size())), Z_OK);
    std::vector<int> types;
    for (size_t r = 0; r < rows; ++r) types.push_back(raw[r * (rowLength + 1)]);
    return types;
}

// What libpng reports of a file's text, time and background chunks.
struct LibpngMetadata {
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<int> time; // year, month, day, hour, minute, second
    int backgroundIndex = -1;
};

LibpngMetadata ReadMetadataWithLibpng(const std::string& path) {
    LibpngMetadata meta;
    const std::vector<uint8_t> bytes = fixtures::ReadFile(path);
    std::pair<const std::vector<uint8_t>*, size_t> source{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    // libpng reports errors by longjmp back here, where the structures are freed and empty
    // metadata is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &end);
        return LibpngMetadata();
    }
    // A lambda without captures converts to the function pointer libpng takes; it copies from the
    // vector at the offset kept in source and raises a libpng error when the file runs out.
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(png_get_io_ptr(p));
        if (s->second + n > s->first->size()) png_error(p, "short");
        std::copy_n(s->first->data() + s->second, n, out);
        s->second += n;
    });
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    // Text and time chunks after IDAT land in the end info, so both structures are searched.
    for (png_infop part : {info, end}) {
        png_textp texts = nullptr;
        int count = 0;
        png_get_text(png, part, &texts, &count);
        for (int i = 0; i < count; ++i)
            meta.texts.emplace_back(texts[i].key, std::string(texts[i].text, texts[i].text_length));
        png_timep time = nullptr;
        if (png_get_tIME(png, part, &time))
            meta.time = {time->year, time->month, time->day, time->hour, time->minute, time->second};
    }
    png_color_16p background = nullptr;
    // Only the palette index is kept; the tests that read it save palette images.
    if (png_get_bKGD(png, info, &background)) meta.backgroundIndex = background->index;
    png_destroy_read_struct(&png, &info, &end);
    return meta;
}

std::vector<uint8_t> SaveBytes(cPNGwriter& writer, cDib32& image) {
    ByteArray out;
    // An empty path makes the writer save into the ByteArray instead of a file.
    EXPECT_TRUE(writer.SavePNG(image, "", out));
    return out.bytes;
}

// Grey at level v, opaque unless an alpha is given.
Rgba GreyLevel(uint8_t v, uint8_t a = 255) { return {v, v, v, a}; }

class PngWriter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterCodecs(); }
    fixtures::TempDir dir_;
};

TEST_F(PngWriter, ColourTypeFollowsThePixelsAndReadsBackExactly) {
    struct Case {
        const char* name;
        int width, height;
        PixelFunction pixel;
        int colourType;
        std::string transparency; // tRNS data as hex, "-" for none
    };
    auto hex = [](const std::vector<uint8_t>& bytes) {
        std::string out;
        char buf[3];
        for (uint8_t b : bytes) std::snprintf(buf, sizeof buf, "%02x", b), out += buf;
        return out;
    };
    // Expected colour types follow the pixels: up to 256 colours give a palette (3), 257 give RGB
    // (2), opaque or fully transparent greys give grey (0) with a tRNS key, partial alpha on few
    // colours keeps a palette with tRNS, and partial alpha on many colours needs RGBA (6).
    const Case cases[] = {
        {"one colour", 5, 3,
         [](int, int) {
             return Rgba{10, 20, 30};
         },
         3, "-"},
        {"one grey", 5, 3, [](int, int) { return GreyLevel(77); }, 0, "-"},
        {"256 colours", 16, 16,
         [](int x, int y) {
             // x * 16 and y * 16 on a 16 × 16 image give exactly 256 colours.
             return Rgba{uint8_t(x * 16), uint8_t(y * 16), 1};
         },
         3, "-"},
        {"257 colours", 257, 1,
         [](int x, int) {
             // x runs to 256 and its high byte moves into green, so all 257 pixels differ.
             return Rgba{uint8_t(x), uint8_t(x >> 8), 1};
         },
         2, "-"},
        {"grey, black, white, transparent", 3, 2,
         [](int x, int) { return x == 0   ? GreyLevel(0)
                                 : x == 1 ? GreyLevel(255)
                                          : GreyLevel(0, 0); }, 0, "0001"},
        {"grey without black, transparent", 3, 2,
         [](int x, int) { return x == 2 ? GreyLevel(0, 0) : GreyLevel(uint8_t(40 * (x + 1))); }, 0, "0000"},
        {"grey, two partial alphas", 4, 1,
         [](int x, int) { return GreyLevel(uint8_t(x * 60), x < 2 ? uint8_t(100 + x * 50) : 255); }, 3, "9664"},
        // A single partly transparent grey stays a palette entry with its alpha.
        {"grey, one partial alpha", 4, 1, [](int x, int) { return GreyLevel(uint8_t(x * 60), x == 1 ? 128 : 255); }, 3,
         "80"},
        {"many colours, transparent, no blue 0", 40, 10,
         [](int x, int y) {
             // The transparent pixel takes the key (0, 0, 0) in tRNS because no other pixel has
             // blue 0.
             return x == 0 ? Rgba{0, 0, 0, 0} : Rgba{uint8_t(x), uint8_t(y), uint8_t(1 + x + y)};
         },
         2, "000000000000"},
        {"many colours, one alpha 200", 40, 10,
         [](int x, int y) {
             // One pixel at alpha 200 among 400 colours cannot be expressed by a tRNS key, so the
             // file needs RGBA.
             return Rgba{uint8_t(x), uint8_t(y), 3, x == 5 ? uint8_t(200) : uint8_t(255)};
         },
         6, "-"},
        {"noise with partial alpha", 33, 17,
         [](int x, int y) {
             Rgba c = Noise(x, y);
             c.a = uint8_t(x * 7 + y);
             return c;
         },
         6, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDib32 image;
        MakeImage(image, c.width, c.height, c.pixel);
        const std::string path = dir_.file("case.png");
        // With a path given, the output array is a throwaway temporary.
        ASSERT_TRUE(cPNGwriter().SavePNG(image, path, *std::make_unique<ByteArray>()));
        const std::vector<Chunk> chunks = Chunks(fixtures::ReadFile(path));
        ASSERT_FALSE(chunks.empty());
        // Byte 9 of the IHDR data is the colour type: width and height take 4 bytes each, then
        // comes the bit depth.
        EXPECT_EQ(chunks[0].data[9], c.colourType);
        const std::optional<Chunk> trns = Find(chunks, "tRNS");
        EXPECT_EQ(trns ? hex(trns->data) : "-", c.transparency);
        // pngcheck must accept the file; its listing is discarded.
        EXPECT_TRUE(fixtures::RunCommand("pngcheck -v " + fixtures::Quote(path) + " >/dev/null"));
        // libpng's decode must match the image pixel for pixel.
        ExpectStraightEqual(image, pngtest::DecodeWithLibpng(path));
    }
}

TEST_F(PngWriter, PaletteEntriesAreStraightAndTransparentOnesLead) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(3, 1));
    // Premultiplied blue, green, red, alpha: a pixel at alpha 128, a transparent one and an opaque
    // one.
    const uint8_t held[12] = {16, 32, 64, 128, /**/ 0, 0, 0, 0, /**/ 1, 2, 3, 255};
    std::copy(held, held + 12, image.BitsPointer());
    image.Alpha(AlphaKinds::Partial);
    cPNGwriter writer;
    const std::vector<Chunk> chunks = Chunks(SaveBytes(writer, image));
    EXPECT_EQ(ChunkOrder(chunks), "IHDR PLTE tRNS IDAT IEND");
    // Table order is by value as a signed number: 0x80402010, 0xFF030201,
    // 0x00000000; the entries that are not opaque lead in that order.
    EXPECT_EQ(Find(chunks, "PLTE")->data, (std::vector<uint8_t>{127, 63, 31, 0, 0, 0, 3, 2, 1}));
    // tRNS lists 128 and 0 for the first two entries and nothing for the opaque third. The first
    // entry's straight red is 64 × 255 / 128 = 127.5, written 127, so making colours straight
    // rounds down.
    EXPECT_EQ(Find(chunks, "tRNS")->data, (std::vector<uint8_t>{128, 0}));

    // An image said to have no alpha is written opaque: grey rows cannot hold
    // a transparent pixel, so it becomes RGB with white there.
    ASSERT_TRUE(image.InitializeDIB(2, 1));
    // The second pixel is all zero although the image claims no alpha.
    const uint8_t grey[8] = {9, 9, 9, 255, 0, 0, 0, 0};
    std::copy(grey, grey + 8, image.BitsPointer());
    image.Alpha(AlphaKinds::None);
    const std::string path = dir_.file("opaque.png");
    ASSERT_TRUE(writer.SavePNG(image, path, *std::make_unique<ByteArray>()));
    EXPECT_EQ(Chunks(fixtures::ReadFile(path))[0].data[9], 2);
    const fixtures::Decoded decoded = pngtest::DecodeWithLibpng(path);
    EXPECT_EQ(DecodedPixel(decoded, 1, 0), (Rgba{255, 255, 255, 255}));
}

TEST_F(PngWriter, RowFilters) {
    struct Case {
        const char* name;
        int32_t choice;
        PixelFunction pixel;
        int width, height;
        size_t rowLength;
        std::vector<int> types;
    };
    // Nine distinct colours on a 3 × 3 image, so a palette of one byte per pixel.
    const PixelFunction palette = [](int x, int y) { return Rgba{uint8_t(x * 50), uint8_t(y * 70), 9}; };
    const PixelFunction zeros = [](int, int) { return GreyLevel(0); };
    // Alpha x * 9 + y + 1 is never 0 and varies, so the image needs RGBA, four bytes per pixel.
    const PixelFunction translucent = [](int x, int y) {
        Rgba c = Noise(x, y);
        c.a = uint8_t(x * 9 + y + 1);
        return c;
    };
    // The cases show how the Filter choice maps to row filter types: 2 gives Sub (1), 3 Up (2), 4
    // Average (3); 0 and negative choices give Paeth (4); 6 picks per row and gives 1, 4, 4 on an
    // all-black grey image; an out-of-range 7 on a palette image leaves every row at 0. rowLength
    // is one row's bytes without its filter byte: 60 for 20 RGB pixels, 80 for 20 RGBA.
    const Case cases[] = {
        {"out of range on palette", 7, palette, 3, 3, 3, {0, 0, 0}},
        {"negative on RGB", -1, Noise, 20, 15, 60, std::vector<int>(15, 4)},
        {"default on RGBA", 0, translucent, 20, 15, 80, std::vector<int>(15, 4)},
        {"up on one row", 3, Noise, 4, 1, 4, {2}},
        {"average", 4, Noise, 300, 2, 900, {3, 3}},
        {"adaptive on zero rows", 6, zeros, 4, 3, 4, {1, 4, 4}},
        {"fixed sub", 2, Noise, 300, 2, 900, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDib32 image;
        MakeImage(image, c.width, c.height, c.pixel);
        cPNGwriter writer;
        ASSERT_TRUE(writer.PropertySet(PngProperties::Filter, c.choice, ""));
        const std::string path = dir_.file("filtered.png");
        ASSERT_TRUE(writer.SavePNG(image, path, *std::make_unique<ByteArray>()));
        EXPECT_EQ(RowFilters(Chunks(fixtures::ReadFile(path)), c.rowLength, size_t(c.height)), c.types);
        ExpectStraightEqual(image, pngtest::DecodeWithLibpng(path));
    }
    // Every filter choice on the same varied RGB image decodes to the same pixels.
    cDib32 image;
    // The left 20 columns are noise and the rest a smooth ramp, so every row mixes both kinds of
    // pixel.
    MakeImage(image, 37, 23, [](int x, int y) { return x < 20 ? Noise(x, y) : Rgba{uint8_t(x * 3), uint8_t(y), 7}; });
    // Choices 0 to 6 must all decode back to the same pixels, whatever filter bytes they write.
    for (int32_t choice = 0; choice <= 6; ++choice) {
        cPNGwriter writer;
        writer.PropertySet(PngProperties::Filter, choice, "");
        const std::string path = dir_.file("choice.png");
        ASSERT_TRUE(writer.SavePNG(image, path, *std::make_unique<ByteArray>()));
        ExpectStraightEqual(image, pngtest::DecodeWithLibpng(path));
    }
}

TEST(PngPaeth, PredictorTieOrder) {
    // With p = a + b − c, the nearest wins and ties go to a, then b: (1, 5, 1) gives p = 5, which
    // b equals; (3, 7, 9) gives p = 1, nearest a at 2 away; (100, 200, 150) gives p = 150, which c
    // equals, a and b being 50 away.
    EXPECT_EQ(cPNGwriter::PaethPredictor(10, 10, 10), 10);
    EXPECT_EQ(cPNGwriter::PaethPredictor(1, 5, 1), 5);
    EXPECT_EQ(cPNGwriter::PaethPredictor(5, 1, 1), 5);
    EXPECT_EQ(cPNGwriter::PaethPredictor(3, 7, 9), 3);
    EXPECT_EQ(cPNGwriter::PaethPredictor(100, 200, 150), 150);
}

TEST(PngProperties, KeywordAndTextRules) {
    struct KeywordCase {
        std::string in, out;
        int32_t id;
    };
    // Refused keywords come back empty with 0, standard ones matched regardless of case give their
    // identifier, and accepted custom ones give -1. The 80-character keyword is cut to 79, and
    // inner runs of spaces collapse while edge spaces go.
    const KeywordCase keywords[] = {
        {"", "", 0},
        {std::string(80, 'k'), std::string(79, 'k'), -1},
        {"  two   words  ", "two words", -1},
        {"title", "title", 1},
        {"COMMENT", "COMMENT", 512},
        {"bad\x7f", "", 0},
        {"bad\xe2\x82\xac", "", 0},         // the euro sign is code 128
        {"odd\xc2\x80", "odd?", -1},        // no code for U+0080: written as '?'
        {"caf\xc3\xa9", "caf\xc3\xa9", -1}, // é is code 233
        {"\xc2\xa0"
         "edge",
         " edge", -1}, // a no-break space at the edge survives as a space
        {"tab\tin", "", 0},
    };
    for (const KeywordCase& k : keywords) {
        std::string keyword = k.in;
        const int32_t id = cPNGwriter::ValidateKeyword(keyword);
        EXPECT_EQ(keyword, k.out) << k.in;
        EXPECT_EQ(id, k.id) << k.in;
    }
    // ValidateText turns CR LF and a lone CR into LF and keeps tabs; another control character
    // such as bell empties the text, and long text is cut to 32700 characters.
    EXPECT_EQ(cPNGwriter::ValidateText(""), "");
    EXPECT_EQ(cPNGwriter::ValidateText("a\r\nb\rc\nd\te"), "a\nb\nc\nd\te");
    EXPECT_EQ(cPNGwriter::ValidateText("bell\x07"), "");
    EXPECT_EQ(cPNGwriter::ValidateText(std::string(40000, 'x')).size(), 32700u);
}

TEST(PngProperties, SetGetRemove) {
    cPNGwriter store;
    // Unset values read as defaults: -1 for 4096, 0 for 8192, a zero date for 2048, and an empty
    // value for 3, which also refuses to be set.
    EXPECT_EQ(store.PropertyGet(4096, ""), PngPropertyValue(int32_t(-1)));
    EXPECT_EQ(store.PropertyGet(8192, ""), PngPropertyValue(int32_t(0)));
    EXPECT_EQ(store.PropertyGet(2048, ""), PngPropertyValue(PngDate{0}));
    EXPECT_EQ(store.PropertyGet(3, ""), PngPropertyValue());
    EXPECT_FALSE(store.PropertySet(3, std::string("x"), ""));
    EXPECT_FALSE(store.PropertySet(1, PngPropertyValue(), ""));

    // Only the low 24 bits are kept: 0x12345678 reads back as 0x345678.
    EXPECT_TRUE(store.PropertySet(4096, int32_t(0x12345678), ""));
    EXPECT_EQ(store.PropertyGet(4096, ""), PngPropertyValue(int32_t(0x345678)));
    // A number given for the text identifier 1 is stored as its decimal text.
    EXPECT_TRUE(store.PropertySet(1, int32_t(42), ""));
    EXPECT_EQ(store.PropertyGet(1, ""), PngPropertyValue(std::string("42")));

    // A standard keyword given as custom goes to its own identifier, and
    // reaches it through 1024 only while a custom keyword exists.
    EXPECT_TRUE(store.PropertySet(1024, std::string("Hello"), "title"));
    EXPECT_EQ(store.PropertyGet(1, ""), PngPropertyValue(std::string("Hello")));
    EXPECT_EQ(store.PropertyGet(1024, "title"), PngPropertyValue(std::string()));
    EXPECT_TRUE(store.PropertySet(1024, std::string("one"), "My Key"));
    EXPECT_EQ(store.PropertyGet(1024, "title"), PngPropertyValue(std::string("Hello")));
    // The second set differs only in case and replaces the first entry, value and spelling alike:
    // get matches regardless of case, and removal then needs the spelling MY KEY.
    EXPECT_TRUE(store.PropertySet(1024, std::string("two"), "MY KEY"));
    EXPECT_EQ(store.PropertyGet(1024, "my key"), PngPropertyValue(std::string("two")));
    EXPECT_FALSE(store.PropertyRemove(1024, "my key")) << "removal matches case exactly";
    EXPECT_TRUE(store.PropertyRemove(1024, "MY KEY"));
    EXPECT_FALSE(store.PropertyRemove(1024, "MY KEY"));
    EXPECT_EQ(store.PropertyGet(1024, "title"), PngPropertyValue(std::string()));

    // A date string is parsed into a day serial whose fraction is the time of day: 23:59:58 is
    // 86398/86400 of a day.
    EXPECT_TRUE(store.PropertySet(2048, std::string("2009-12-31 23:59:58"), ""));
    const PngPropertyValue date = store.PropertyGet(2048, "");
    ASSERT_TRUE(std::holds_alternative<PngDate>(date));
    EXPECT_NEAR(std::get<PngDate>(date).serial, 40178 + (23 * 3600 + 59 * 60 + 58) / 86400.0, 1e-9);
    // Text that is not a date, and a number, are both refused for 2048.
    EXPECT_FALSE(store.PropertySet(2048, std::string("not a date"), ""));
    EXPECT_FALSE(store.PropertySet(2048, int32_t(5), ""));

    // Removing restores the default; removing again reports that nothing was there.
    EXPECT_TRUE(store.PropertyRemove(4096, ""));
    EXPECT_EQ(store.PropertyGet(4096, ""), PngPropertyValue(int32_t(-1)));
    EXPECT_FALSE(store.PropertyRemove(4096, ""));
    // 8192 takes a numeric string and holds it as a number.
    EXPECT_TRUE(store.PropertySet(8192, std::string("6"), ""));
    EXPECT_EQ(store.PropertyGet(8192, ""), PngPropertyValue(int32_t(6)));
    EXPECT_TRUE(store.PropertyRemove(8192, ""));
    EXPECT_EQ(store.PropertyGet(8192, ""), PngPropertyValue(int32_t(0)));
}

TEST_F(PngWriter, PropertyChunks) {
    cDib32 image;
    MakeImage(image, 4, 2, [](int x, int) { return Rgba{uint8_t(x), 2, 3}; });
    cPNGwriter writer;
    // The author is UTF-8 with an é, and the comment holds a bell character.
    ASSERT_TRUE(writer.PropertySet(PngProperties::Author, std::string("Ann\xc3\xa9"), ""));
    ASSERT_TRUE(writer.PropertySet(PngProperties::Title, std::string("T"), ""));
    ASSERT_TRUE(writer.PropertySet(PngProperties::Comment, std::string("bell\x07"), ""));
    ASSERT_TRUE(writer.PropertySet(PngProperties::Description, std::string("D"), ""));
    // The day serial plus 86398/86400 of a day, read back below as 23:59:58.
    ASSERT_TRUE(writer.PropertySet(PngProperties::ModificationTime, PngDate{40178 + 86398 / 86400.0}, ""));
    // The low byte is red: on the true colour image at the end of this test it becomes the 16-bit
    // red sample 0x00FF.
    ASSERT_TRUE(writer.PropertySet(PngProperties::Background, int32_t(0x0000FF), ""));
    // 1024 characters of custom text stay in tEXt while 1025 go to a compressed zTXt, as the chunk
    // order shows.
    ASSERT_TRUE(writer.PropertySet(1024, std::string(1024, 'a'), "short"));
    ASSERT_TRUE(writer.PropertySet(1024, std::string(1025, 'b'), "long"));
    const std::string path = dir_.file("props.png");
    ASSERT_TRUE(writer.SavePNG(image, path, *std::make_unique<ByteArray>()));
    EXPECT_TRUE(fixtures::RunCommand("pngcheck -v " + fixtures::Quote(path) + " >/dev/null"));
    const std::vector<Chunk> chunks = Chunks(fixtures::ReadFile(path));
    // Title and Author come before PLTE, the other texts and tIME after IDAT, and bKGD follows the
    // PLTE that holds the background.
    EXPECT_EQ(ChunkOrder(chunks), "IHDR tEXt tEXt PLTE bKGD IDAT tIME tEXt tEXt tEXt zTXt IEND");
    const LibpngMetadata meta = ReadMetadataWithLibpng(path);
    const std::vector<std::pair<std::string, std::string>> texts = {{"Title", "T"},
                                                                    {"Author", "Ann\xe9"},
                                                                    {"Description", "D"},
                                                                    {"Comment", ""},
                                                                    {"short", std::string(1024, 'a')},
                                                                    {"long", std::string(1025, 'b')}};
    // libpng reads all six texts in file order, with the comment empty and é as one Latin-1 byte.
    EXPECT_EQ(meta.texts, texts);
    EXPECT_EQ(meta.time, (std::vector<int>{2009, 12, 31, 23, 59, 58}));
    // The four image colours take entries 0 to 3, so the background is entry 4.
    EXPECT_EQ(meta.backgroundIndex, 4);
    auto text = [](const Chunk& c) { return std::string(c.data.begin(), c.data.end()); };
    EXPECT_EQ(text(chunks[1]), std::string("Title\0T", 7));
    EXPECT_EQ(text(chunks[2]), std::string("Author\0Ann\xe9", 11)) << "Windows-1252 in the file";
    EXPECT_EQ(Find(chunks, "PLTE")->data.size(), 15u) << "the background became a fifth entry";
    EXPECT_EQ(Find(chunks, "bKGD")->data, std::vector<uint8_t>{4});
    // The year as a big-endian 16-bit value, then month, day, hour, minute and second, one byte
    // each.
    EXPECT_EQ(Find(chunks, "tIME")->data, (std::vector<uint8_t>{0x07, 0xD9, 0x0C, 0x1F, 0x17, 0x3B, 0x3A}));
    EXPECT_EQ(text(chunks[7]), std::string("Description\0D", 13));
    EXPECT_EQ(text(chunks[8]), std::string("Comment\0", 8)) << "a text with control characters is stored empty";
    EXPECT_EQ(text(chunks[9]).substr(0, 6), std::string("short\0", 6));
    // zTXt data is the keyword, a zero separator, compression method 0 and then the zlib stream,
    // so for "long" the stream starts at byte 6.
    const std::vector<uint8_t>& ztxt = chunks[10].data;
    ASSERT_GT(ztxt.size(), 6u);
    EXPECT_EQ(std::string(ztxt.begin(), ztxt.begin() + 6), std::string("long\0\0", 6));
    std::vector<uint8_t> inflated(2000);
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &size, ztxt.data() + 6, uLong(ztxt.size() - 6)), Z_OK);
    EXPECT_EQ(std::string(inflated.begin(), inflated.begin() + long(size)), std::string(1025, 'b'));

    // Twice the same save gives the same file; the stored background stays.
    ByteArray first, second;
    ASSERT_TRUE(writer.SavePNG(image, "", first));
    ASSERT_TRUE(writer.SavePNG(image, "", second));
    // Both files must be equal byte for byte, and the property still holds the colour given, not a
    // palette index.
    EXPECT_EQ(first.bytes, second.bytes);
    EXPECT_EQ(writer.PropertyGet(4096, ""), PngPropertyValue(int32_t(0x0000FF)));

    // True colour backgrounds take three 16-bit samples.
    MakeImage(image, 300, 1, [](int x, int) { return Rgba{uint8_t(x), uint8_t(x >> 8), 9}; });
    // 300 colours need RGB, so bKGD holds red, green and blue as 16-bit samples: 0x00FF, 0 and 0.
    EXPECT_EQ(Find(Chunks(SaveBytes(writer, image)), "bKGD")->data, (std::vector<uint8_t>{0, 255, 0, 0, 0, 0}));
}

TEST_F(PngWriter, BackgroundOnAFullPalette) {
    // 255 colours leave room for the background as entry 255 of a full 256-entry palette; 256
    // colours leave none, and no bKGD is written.
    for (int colours : {255, 256}) {
        cDib32 image;
        MakeImage(image, colours, 1, [](int x, int) { return Rgba{uint8_t(x), 0, 1}; });
        cPNGwriter writer;
        ASSERT_TRUE(writer.PropertySet(PngProperties::Background, int32_t(0x00FF00), ""));
        const std::vector<Chunk> chunks = Chunks(SaveBytes(writer, image));
        const std::optional<Chunk> bkgd = Find(chunks, "bKGD");
        if (colours == 256) {
            EXPECT_FALSE(bkgd);
        } else {
            ASSERT_TRUE(bkgd);
            EXPECT_EQ(bkgd->data, std::vector<uint8_t>{255});
            EXPECT_EQ(Find(chunks, "PLTE")->data.size(), 256u * 3);
        }
    }
}

TEST_F(PngWriter, FailedSavesLeaveTheTargetAlone) {
    const std::string path = dir_.file("kept.png");
    fixtures::WriteFile(path, {1, 2, 3});
    cDib32 broken; // colour above its alpha: not premultiplied data
    ASSERT_TRUE(broken.InitializeDIB(300, 1));
    for (int x = 0; x < 300; ++x) {
        uint8_t* p = broken.BitsPointer() + x * 4;
        p[0] = uint8_t(x), p[1] = uint8_t(x >> 8), p[2] = 0, p[3] = 255;
    }
    // The first pixel gets blue 200 at alpha 100, a colour above its alpha, which the writer must
    // refuse.
    broken.BitsPointer()[0] = 200, broken.BitsPointer()[3] = 100;
    broken.Alpha(AlphaKinds::Partial);
    ByteArray out;
    out.bytes = {9};
    // Both a file save and an array save fail; the file keeps its three bytes and the array, which
    // held one byte, is emptied.
    EXPECT_FALSE(cPNGwriter().SavePNG(broken, path, out));
    EXPECT_FALSE(cPNGwriter().SavePNG(broken, "", out));
    EXPECT_TRUE(out.bytes.empty()) << "a failed array save erases the array";
    EXPECT_EQ(fixtures::ReadFile(path), (std::vector<uint8_t>{1, 2, 3}));

    cDib32 image;
    MakeImage(image, 2, 2, Noise);
    // The library is restored before any assertion, so a failing check cannot leave zlib marked
    // absent for later tests.
    platform::SetLibraryAbsentForTesting("zlib1.dll", true);
    const bool savedWithoutZlib = cPNGwriter().SavePNG(image, dir_.file("none.png"), out);
    platform::SetLibraryAbsentForTesting("zlib1.dll", false);
    EXPECT_FALSE(savedWithoutZlib);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("none.png")));
}

TEST_F(PngWriter, ImageSavesWithoutGdiPlus) {
    cDib32 image;
    MakeImage(image, 20, 10, [](int x, int y) { return Rgba{uint8_t(x * 12), uint8_t(y * 25), 5, uint8_t(x * 13)}; });
    // The assertions come after GDI+ is restored, so a failure cannot leave it marked absent.
    platform::SetLibraryAbsentForTesting("gdiplus.dll", true);
    const std::string path = dir_.file("through_image.png");
    const bool savedFile = image.SaveToFile_PNG(path, false);
    ByteArray stream;
    const bool savedStream = image.SaveToStream_PNG(stream);
    ASSERT_TRUE(image.PngPropertySet(PngProperties::Title, std::string("Kept")));
    const std::string titled = dir_.file("titled.png");
    const bool savedTitled = image.SaveToFile_PNG(titled, false);
    platform::SetLibraryAbsentForTesting("gdiplus.dll", false);
    ASSERT_TRUE(savedFile);
    ASSERT_TRUE(savedStream);
    ASSERT_TRUE(savedTitled);
    // The file save and the stream save give identical bytes.
    EXPECT_EQ(fixtures::ReadFile(path), stream.bytes);
    ExpectStraightEqual(image, pngtest::DecodeWithLibpng(path));
    // The title set through the image reaches the writer as a tEXt chunk before PLTE; 20 × 10
    // pixels hold at most 200 colours, so the file is a palette with tRNS.
    EXPECT_EQ(ChunkOrder(Chunks(fixtures::ReadFile(titled))), "IHDR tEXt PLTE tRNS IDAT IEND");
}

} // namespace
