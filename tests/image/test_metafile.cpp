// Windows and enhanced metafiles through the picture loader.
#include "tests/support/Fixtures.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RenderTestSupport.h"

#include "platform/image_limits.h"
#include "platform/little_endian.h"
#include "platform/ole/himetric.h"
#include "platform/ole/metafile.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

using namespace rendertest;

namespace {

struct MetafileCase {
    const char* name;
    int kind; // 0 placeable WMF, 1 plain WMF, 2 EMF
    int32_t imageType;
    Bgra painted;
};

class MetafileLoading : public ::testing::TestWithParam<MetafileCase> {};

// Fixtures written with libuemf's writer (metafiles/MetafileWriter.cpp).
std::string Fixture(const std::string& name) { return std::string(QUILLEX_TEST_DATA) + "/metafiles/" + name; }

TEST_P(MetafileLoading, PaintedHalfIsOpaqueAndTheRestTransparent) {
    const MetafileCase& c = GetParam();
    const std::string path = Fixture(c.kind == 0 ? "half.wmf" : c.kind == 1 ? "half-plain.wmf" : "half.emf");
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_File(path));
    EXPECT_EQ(image.ImageType(), c.imageType);
    EXPECT_EQ(image.Alpha(), 1);
    ASSERT_EQ(image.Width(), 96);
    ASSERT_EQ(image.Height(), 48);
    // Inside the rectangle its fill, right of it nothing.
    EXPECT_EQ(Get(image, 20, 24), c.painted);
    EXPECT_EQ(Get(image, 80, 24), (Bgra{0, 0, 0, 0}));
    int opaque = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 96; ++x) {
            const Bgra p = Get(image, x, y);
            EXPECT_TRUE(p[3] == 0 || p[3] == 255) << x << "," << y;
            opaque += p[3] == 255;
        }
    // About the left half, outline included.
    EXPECT_NEAR(opaque, 48 * 48, 48 * 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MetafileLoading,
                         ::testing::Values(MetafileCase{"placeable_wmf", 0, 2, {0, 0, 255, 255}},
                                           MetafileCase{"plain_wmf", 1, 2, {0, 0, 255, 255}},
                                           MetafileCase{"emf", 2, 4, {255, 0, 0, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StructureCase {
    const char* name;
    size_t firstRecord; // where the first record's length lies
    std::optional<platform::MetafileFormat> (*check)(std::span<const uint8_t>);
};

const StructureCase kStructureCases[] = {
    {"half.emf", 4, &platform::CheckEnhancedMetafile},
    {"half.wmf", 22 + 18, &platform::CheckWindowsMetafile},
    {"half-plain.wmf", 18, &platform::CheckWindowsMetafile},
};

void PutLE(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    if (size == 2) platform::StoreLE16(&bytes[at], uint16_t(value));
    else platform::StoreLE32(&bytes[at], value);
}

TEST(MetafileChecks, RefuseBrokenStructureBeforeTheLibrarySeesIt) {
    for (const StructureCase& c : kStructureCases) {
        const std::vector<uint8_t> good = fixtures::ReadFile(Fixture(c.name));
        ASSERT_TRUE(c.check(good)) << c.name;
        // Cut anywhere, the end record is missing or a record leaves the bytes.
        for (size_t length : {size_t(30), good.size() / 2, good.size() - 2})
            EXPECT_FALSE(c.check(std::span(good).first(length))) << c.name << " " << length;
        // A record length of 0 would never advance.
        std::vector<uint8_t> stuck = good;
        std::fill_n(stuck.begin() + long(c.firstRecord), 4, 0);
        EXPECT_FALSE(c.check(stuck)) << c.name;
        cDib32 image;
        EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(stuck))) << c.name;
    }
}

TEST(MetafileChecks, RefuseHeaderPartsOutsideTheHeaderRecord) {
    // The fixture's header record is 108 bytes; the description count and
    // offset are at 60 and 64, the pixel format's size and offset at 88 and 92.
    struct Case {
        uint32_t descriptionCharacters, descriptionAt, pixelFormatBytes, pixelFormatAt;
        bool accepted;
    } const cases[] = {
        {0, 0, 0, 0, true},    {4, 100, 0, 0, true},   {5, 100, 0, 0, false},           {0, 108, 0, 0, false},
        {0, 188, 0, 0, false}, {0, 100, 0, 0, false},  {0x80000000u, 100, 0, 0, false}, {1, 40, 0, 0, false},
        {0, 0, 8, 100, true},  {0, 0, 12, 100, false}, {0, 0, 0xFFFFFFF8u, 100, false},
    };
    const std::vector<uint8_t> good = fixtures::ReadFile(Fixture("half.emf"));
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        PutLE(bytes, 60, c.descriptionCharacters, 4);
        PutLE(bytes, 64, c.descriptionAt, 4);
        PutLE(bytes, 88, c.pixelFormatBytes, 4);
        PutLE(bytes, 92, c.pixelFormatAt, 4);
        const std::string name = std::to_string(c.descriptionCharacters) + "@" + std::to_string(c.descriptionAt) + " " +
                                 std::to_string(c.pixelFormatBytes) + "@" + std::to_string(c.pixelFormatAt);
        EXPECT_EQ(bool(platform::CheckEnhancedMetafile(bytes)), c.accepted) << name;
        cDib32 image;
        EXPECT_EQ(image.LoadPicture_Stream(ByteArray(bytes)), c.accepted) << name;
    }
}

// Some writers put the description right after the 88 fixed bytes: what
// would be the pixel format fields are its characters, and no pixel format.
TEST(MetafileChecks, DescriptionOverThePixelFormatFields) {
    const std::vector<uint8_t> good = fixtures::ReadFile(Fixture("half.emf"));
    const uint32_t headerSize = platform::LoadLE32(&good[4]);
    std::vector<uint8_t> bytes = good;
    const std::u16string text = u"Quillex metafile fixture", description = text.substr(0, (headerSize + 8 - 88) / 2);
    bytes.insert(bytes.begin() + headerSize, 8, 0);
    PutLE(bytes, 4, headerSize + 8, 4);
    PutLE(bytes, 48, platform::LoadLE32(&good[48]) + 8, 4);
    PutLE(bytes, 60, uint32_t(description.size()), 4);
    PutLE(bytes, 64, 88, 4);
    for (size_t i = 0; i < description.size(); ++i) PutLE(bytes, 88 + 2 * i, description[i], 2);
    ASSERT_TRUE(platform::CheckEnhancedMetafile(bytes));
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(bytes)));
    EXPECT_EQ(Get(image, 20, 24), (Bgra{255, 0, 0, 255}));
    // A pixel format block said to lie over the fixed fields is refused
    // where those fields exist.
    std::vector<uint8_t> overlapping = good;
    PutLE(overlapping, 88, 8, 4);
    PutLE(overlapping, 92, 92, 4);
    EXPECT_FALSE(platform::CheckEnhancedMetafile(overlapping));
}

TEST(MetafileChecks, RefuseWindowsMetafileHeadersTheLibraryWouldTrust) {
    const std::vector<uint8_t> placeable = fixtures::ReadFile(Fixture("half.wmf"));
    const std::vector<uint8_t> plain = fixtures::ReadFile(Fixture("half-plain.wmf"));
    ASSERT_TRUE(platform::CheckWindowsMetafile(placeable));
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
        size_t at;
        uint32_t value;
        int size;
    } cases[] = {
        {"no units per inch", &placeable, 14, 0, 2},
        // libwmf reads each record into a buffer of the header's largest record.
        {"largest record smaller than a record", &placeable, 22 + 12, 4, 4},
        {"largest record larger than the file", &placeable, 22 + 12, 0x7FFFFFFF, 4},
        {"unknown header size", &plain, 2, 10, 2},
        {"unknown version", &plain, 4, 0x0200, 2},
        // Without a placeable header only the window says how large the picture is.
        {"plain without a window extent", &plain, 18 + 8 + 10 + 4, 0x0103, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = *c.bytes;
        PutLE(bytes, c.at, c.value, c.size);
        EXPECT_FALSE(platform::CheckWindowsMetafile(bytes)) << c.what;
        cDib32 image;
        EXPECT_FALSE(image.LoadPicture_Stream(ByteArray(bytes))) << c.what;
    }
}

TEST(MetafileChecks, SizesComeFromTheHeaderInHundredthsOfAMillimetre) {
    std::vector<uint8_t> placeable = fixtures::ReadFile(Fixture("half.wmf"));
    // Bounds of 1440 x 720 units at 1440 an inch; then the same at 720 an inch.
    auto format = platform::CheckWindowsMetafile(placeable);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->himetricWidth, 2540);
    EXPECT_EQ(format->himetricHeight, 1270);
    PutLE(placeable, 14, 720, 2);
    format = platform::CheckWindowsMetafile(placeable);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->himetricWidth, 5080);
    EXPECT_EQ(format->pixelWidth, 192);
    EXPECT_EQ(format->pixelHeight, 96);
    // A plain metafile's window of 96 x 48 units is 96 x 48 pixels.
    format = platform::CheckWindowsMetafile(fixtures::ReadFile(Fixture("half-plain.wmf")));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->himetricWidth, 2540);
    EXPECT_EQ(format->pixelWidth, 96);
    EXPECT_EQ(format->pixelHeight, 48);
}

// Some office programs write enhanced metafiles whose header counts one
// record fewer than they hold; the platform plays them to their end record.
TEST(MetafileLoading, EnhancedHeaderCountingTooFewRecords) {
    std::vector<uint8_t> bytes = fixtures::ReadFile(Fixture("half.emf"));
    const uint32_t records = platform::LoadLE32(&bytes[52]);
    PutLE(bytes, 52, records - 1, 4);
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(bytes)));
    EXPECT_EQ(Get(image, 20, 24), (Bgra{255, 0, 0, 255}));
}

// A drawing has no pixels of its own, so its header alone says how large it
// is: one that claims more than the drawing budget, or a longer side than
// the budget's, is drawn smaller, in its proportions, and measured at the
// size it is drawn; one within both keeps its size. None is refused for its
// size alone.
TEST(MetafileChecks, SizesBeyondTheDrawingBudgetAreDrawnSmallerInTheirProportions) {
    const std::vector<uint8_t> emf = fixtures::ReadFile(Fixture("half.emf"));
    const std::vector<uint8_t> placeable = fixtures::ReadFile(Fixture("half.wmf"));
    const std::vector<uint8_t> plain = fixtures::ReadFile(Fixture("half-plain.wmf"));
    const int64_t most = platform::kMostDrawnPixels;
    const auto longest = int64_t(platform::LongestDrawnSide(most));
    ASSERT_EQ(longest, 11313);
    struct Field {
        size_t at;
        uint32_t value;
        int size;
    };
    constexpr int32_t kScaled = 0;
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
        std::vector<Field> fields;
        int32_t width, height; // kScaled: drawn smaller
        double aspect;         // width over height, when scaled
    } cases[] = {
        {"EMF frame of 100 x 100 m", &emf, {{24, 0, 4}, {28, 0, 4}, {32, 10'000'000, 4}, {36, 10'000'000, 4}},
         kScaled, kScaled, 1},
        {"EMF frame of 4 x 1 m", &emf, {{24, 0, 4}, {28, 0, 4}, {32, 400'000, 4}, {36, 100'000, 4}}, kScaled,
         kScaled, 4},
        {"EMF frame wider than 32 bits hold", &emf,
         {{24, 0x80000000, 4}, {28, 0, 4}, {32, 0x7FFFFFFF, 4}, {36, 1'000'000, 4}}, kScaled, kScaled,
         4294967295.0 / 1'000'000},
        {"EMF at the budget", &emf, {{24, 0, 4}, {28, 0, 4}, {32, 211'667, 4}, {36, 105'833, 4}}, 8000, 4000, 0},
        {"EMF a pixel past the budget", &emf, {{24, 0, 4}, {28, 0, 4}, {32, 211'693, 4}, {36, 105'833, 4}},
         kScaled, kScaled, 8001.0 / 4000},
        {"EMF at the longest side", &emf, {{24, 0, 4}, {28, 0, 4}, {32, 2646, 4}, {36, 299'321, 4}}, 100, 11313, 0},
        {"EMF a pixel past the longest side", &emf, {{24, 0, 4}, {28, 0, 4}, {32, 2646, 4}, {36, 299'347, 4}},
         kScaled, kScaled, 100.0 / 11314},
        {"EMF a pixel wide and kilometres high", &emf,
         {{24, 0, 4}, {28, 0, 4}, {32, 20, 4}, {36, 2'000'000'000, 4}}, 1, int32_t(longest), 0},
        {"placeable WMF of 32767 x 32767 inches", &placeable, {{10, 32767, 2}, {12, 32767, 2}, {14, 1, 2}},
         kScaled, kScaled, 1},
        {"placeable WMF of 32767 x 10 inches", &placeable, {{10, 32767, 2}, {12, 10, 2}, {14, 1, 2}}, kScaled,
         kScaled, 3276.7},
        {"plain WMF window of 32767 x 16384", &plain, {{42, 16384, 2}, {44, 32767, 2}}, kScaled, kScaled,
         32767.0 / 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = *c.bytes;
        for (const Field& f : c.fields) PutLE(bytes, f.at, f.value, f.size);
        const auto format = c.bytes == &emf ? platform::CheckEnhancedMetafile(bytes)
                                            : platform::CheckWindowsMetafile(bytes);
        ASSERT_TRUE(format);
        const int64_t width = format->pixelWidth, height = format->pixelHeight;
        EXPECT_LE(width * height, most);
        EXPECT_LE(std::max(width, height), longest);
        EXPECT_EQ(platform::HimetricToPixelCount(format->himetricWidth), width);
        EXPECT_EQ(platform::HimetricToPixelCount(format->himetricHeight), height);
        if (c.width != kScaled) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            continue;
        }
        EXPECT_TRUE((width + 1) * (height + 1) > most || std::max(width, height) + 1 > longest)
            << "the budget or the longest side is used";
        EXPECT_NEAR(double(width), double(height) * c.aspect, c.aspect + 1) << "in its proportions";
    }
}

// Drawn smaller, the whole picture still lands on the canvas: the painted
// left half of each fixture stays the left half.
TEST(MetafileLoading, PicturesBeyondTheDrawingBudgetLoadWithinIt) {
    std::vector<uint8_t> emf = fixtures::ReadFile(Fixture("half.emf"));
    for (const size_t at : {24u, 28u}) PutLE(emf, at, 0, 4);
    for (const size_t at : {32u, 36u}) PutLE(emf, at, 10'000'000, 4); // 100 x 100 m
    std::vector<uint8_t> wmf = fixtures::ReadFile(Fixture("half.wmf"));
    PutLE(wmf, 10, 32766, 2); // 32766 x 16383 inches
    PutLE(wmf, 12, 16383, 2);
    PutLE(wmf, 14, 1, 2);
    for (const auto* bytes : {&emf, &wmf}) {
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_Stream(ByteArray(*bytes)));
        const int32_t width = image.Width(), height = image.Height();
        EXPECT_LE(int64_t(width) * height, platform::kMostDrawnPixels);
        EXPECT_NEAR(width, bytes == &emf ? height : 2 * height, 3);
        EXPECT_EQ(Get(image, width / 4, height / 2)[3], 255);
        EXPECT_EQ(Get(image, width * 7 / 8, height / 2)[3], 0);
    }
}

TEST(MetafileLoading, TextLeavesTheProcessFontConfigurationInPlace) {
    // Qt draws with the process's font configuration; converting a
    // metafile's text must not tear it down under it.
    fixtures::GuiApplication(); // text is drawn inside an application, as in the program
    FcConfig* before = FcConfigGetCurrent();
    ASSERT_TRUE(before);
    FcConfigReference(before); // held, so that no new configuration can take its address
    for (int round = 0; round < 2; ++round) {
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_File(Fixture("text.emf")));
        EXPECT_EQ(image.Width(), 96);
        EXPECT_EQ(FcConfigGetCurrent(), before) << round;
    }
    FcConfigDestroy(before);
}

// Text under a nearly flat, strongly sheared world transform: the font
// engine cannot render such glyphs, so the conversion's text must reach the
// picture as outlines.
TEST(MetafileLoading, TextUnderAFlatShearedWorldTransformLoads) {
    fixtures::GuiApplication();
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_File(Fixture("text-flat-sheared.emf")));
    EXPECT_EQ(image.Width(), 96);
    EXPECT_EQ(image.Height(), 48);
}

TEST(MetafileLoading, MatchesWhatTheLibrarysOwnConverterDraws) {
    fixtures::TempDir dir;
    const std::string svg = dir.file("half.svg"), png = dir.file("half.png");
    ASSERT_TRUE(fixtures::RunCommand("emf2svg-conv -i " + fixtures::Quote(Fixture("half.emf")) + " -o " +
                                     fixtures::Quote(svg)));
    ASSERT_TRUE(fixtures::RunCommand("rsvg-convert -o " + fixtures::Quote(png) + " " + fixtures::Quote(svg)));
    const fixtures::Decoded reference = fixtures::DecodeWithImageMagick(png);
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_File(Fixture("half.emf")));
    // Compared where the reference is wholly painted or wholly empty; edges may be smoothed there.
    int compared = 0, differing = 0;
    for (int y = 0; y < std::min(reference.height, image.Height()); ++y)
        for (int x = 0; x < std::min(reference.width, image.Width()); ++x) {
            const uint8_t* ref = &reference.rgba[(size_t(y) * size_t(reference.width) + size_t(x)) * 4];
            if (ref[3] != 0 && ref[3] != 255) continue;
            const Bgra got = Get(image, x, y);
            ++compared;
            differing += got[3] != ref[3] || std::abs(got[0] - ref[2]) > 2 || std::abs(got[2] - ref[0]) > 2;
        }
    EXPECT_GT(compared, 95 * 47 * 3 / 4);
    // Our picture is 96 x 48 (from the frame), the converter's 95 x 47 (from the bounds), and only
    // ours is drawn without smoothing: the outline's rows and column may land a pixel apart.
    EXPECT_LE(differing, 3 * 48) << "only outline pixels may fall on the other side";
}

// libwmf's own converter frames the drawing by what it paints, so its picture
// is compared with the painted part of ours, drawn at that part's size.
TEST(MetafileLoading, WindowsMetafilesMatchWhatTheLibrarysOwnConverterDraws) {
    for (const char* name : {"half.wmf", "half-plain.wmf"}) {
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_File(Fixture(name))) << name;
        int32_t right = 0, bottom = 0;
        for (int32_t y = 0; y < image.Height(); ++y)
            for (int32_t x = 0; x < image.Width(); ++x)
                if (Get(image, x, y)[3] != 0) right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        ASSERT_GT(right, 0) << name;
        fixtures::TempDir dir;
        const std::string svg = dir.file("half.svg"), png = dir.file("half.png");
        ASSERT_TRUE(fixtures::RunCommand("wmf2svg -o " + fixtures::Quote(svg) + " " + fixtures::Quote(Fixture(name))));
        ASSERT_TRUE(fixtures::RunCommand("rsvg-convert -w " + std::to_string(right) + " -h " + std::to_string(bottom) +
                                         " -o " + fixtures::Quote(png) + " " + fixtures::Quote(svg)));
        const fixtures::Decoded reference = fixtures::DecodeWithImageMagick(png);
        ASSERT_EQ(reference.width, right) << name;
        ASSERT_EQ(reference.height, bottom) << name;
        int differing = 0;
        for (int y = 0; y < bottom; ++y)
            for (int x = 0; x < right; ++x) {
                const uint8_t* ref = &reference.rgba[(size_t(y) * size_t(right) + size_t(x)) * 4];
                const Bgra got = Get(image, x, y);
                differing +=
                    std::abs(got[0] - ref[2]) > 8 || std::abs(got[1] - ref[1]) > 8 || std::abs(got[2] - ref[0]) > 8;
            }
        // Only the one-pixel outline may be smoothed differently.
        EXPECT_LE(differing, 2 * (right + bottom)) << name;
    }
}

} // namespace
