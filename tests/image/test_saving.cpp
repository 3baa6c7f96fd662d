// Saving: JPEG work copies of every readable format, the order of the
// writers, the overwrite question, and that a failed save keeps the old file.
#include "CodecSlots.h"
#include "image/UserQuestions.h"
#include "image/cDib32.h"
#include "image/cGDIPlus.h"
#include "image/modParsers.h"
#include "tests/support/Fixtures.h"

#include "platform/kernel/dynlib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

using fixtures::Quote;
using fixtures::RunCommand;

namespace {

// The white background that transparency is flattened onto for JPEG, and also the reference that
// PsnrOfWorkCopy compares against.
constexpr platform::COLORREF kWhite = 0xFFFFFF;

// Every test leaves the codec slots, the question and the library as it found them.
class Saving : public ::testing::Test {
protected:
    // Each test gets its own temporary folder for its files.
    fixtures::TempDir dir;
    // A copy of the codec slots taken at construction and written back in TearDown, so writers
    // installed by a test do not reach the next one.
    CodecSlots savedSlots = codecSlots();
    // Counts the calls to the question installed by AnswerOverwrite.
    int questionsAsked = 0;

    void TearDown() override {
        codecSlots() = savedSlots;
        SetOverwriteQuestion(nullptr);
        // Undoes any test that marked the GDI+ library as absent.
        platform::SetLibraryAbsentForTesting("gdiplus.dll", false);
    }
    // Installs an overwrite question that checks its wording and returns a fixed answer.
    void AnswerOverwrite(bool answer) {
        SetOverwriteQuestion([this, answer](const std::string& text, const std::string& title) {
            ++questionsAsked;
            EXPECT_EQ(text, "Overwrite existing file?");
            EXPECT_EQ(title, "Overwrite Confirmation");
            return answer;
        });
    }
    // Creates a picture through ImageMagick's convert with the given arguments and returns its
    // path.
    std::string Make(const std::string& name, const std::string& convertArgs) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(RunCommand("convert " + convertArgs + " " + Quote(path))) << convertArgs;
        return path;
    }
    static void Opaque(cDib32& image, int32_t width, int32_t height) {
        ASSERT_TRUE(image.InitializeDIB(width, height));
        // Every byte is 255: white with alpha 255, so nothing needs flattening.
        std::fill(image.BitsPointer(), image.BitsPointer() + size_t(width) * height * 4, uint8_t(255));
    }
};

// PSNR of djpeg's decoding of `jpeg` against the image flattened over white.
double PsnrOfWorkCopy(const cDib32& source, const std::string& jpeg) {
    // djpeg writes a binary PPM: "P6", width, height and maximum value, then one whitespace byte,
    // then RGB triples starting at the top row.
    const std::vector<uint8_t> ppm = fixtures::Capture("djpeg -pnm " + Quote(jpeg));
    int width = 0, height = 0, maxValue = 0, consumed = 0;
    if (std::sscanf(reinterpret_cast<const char*>(ppm.data()), "P6 %d %d %d%n", &width, &height, &maxValue,
                    &consumed) != 3)
        return -1;
    if (width != source.Width() || height != source.Height()) return -1;
    // Skips the single whitespace byte after the maximum value.
    const uint8_t* rgb = ppm.data() + consumed + 1;
    const PixelRows flat = modParsers::BlendToBackground(source, kWhite, false);
    double squares = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The flattened rows run bottom-up in B, G, R order, hence row height - 1 - y and byte
            // 2 - c.
            const uint8_t* want = flat.row(height - 1 - y) + x * 4;
            const uint8_t* got = rgb + (size_t(y) * width + x) * 3;
            for (int c = 0; c < 3; ++c) squares += std::pow(double(got[c]) - want[2 - c], 2);
        }
    const double mse = squares / (double(width) * height * 3);
    // Identical pictures give 99 instead of a division by zero; otherwise the result is 10
    // log10(255² / MSE), so an MSE of 65 gives about 30 dB.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Each format is loaded and then saved at qualities 30, 70 and 100. Every copy must beat 20 dB, so
// a -1 from PsnrOfWorkCopy fails, and each higher quality must beat the one before.
TEST_F(Saving, EveryReadableFormatBecomesAJpegWorkCopy) {
    struct Case {
        const char* name;
        const char* args;
    };
    const Case cases[] = {
        {"rose.bmp", "rose:"},
        {"rose.jpg", "rose: -quality 95"},
        {"rose.gif", "rose: -colors 128"},
        {"rose.png", "rose:"},
        {"rose.tif", "rose:"},
        {"deep.png", "-size 48x40 gradient:red-blue -depth 16"},
        {"alpha.png", "-size 48x40 gradient:'rgba(255,0,0,1)'-'rgba(0,0,255,0.2)'"},
        {"rose.ico", "rose: -resize 32x32!"},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        const std::string path = Make(name, c.args);
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_File(path, 256, 256, false, 32)) << name;
        double previous = 0;
        for (int32_t quality : {30, 70, 100}) {
            const std::string copy = dir.file(name + "." + std::to_string(quality) + ".jpg");
            ASSERT_TRUE(image.SaveToFile_JPG(copy, quality, kWhite, false)) << name << " " << quality;
            const double psnr = PsnrOfWorkCopy(image, copy);
            EXPECT_GT(psnr, 20) << name << " " << quality;
            EXPECT_GT(psnr, previous) << name << " " << quality;
            previous = psnr;
        }
    }
}

// The slot's writer records each quality it gets and writes only the two-byte JPEG start marker.
TEST_F(Saving, WithoutGdiplusTheOwnJpegEncoderRunsWithAClampedQuality) {
    std::vector<int> qualities;
    codecSlots().jpgWriter = [&qualities](const std::string& Filename, ByteArray&, const cDib32&, uint8_t Quality,
                                          platform::COLORREF fill) {
        qualities.push_back(Quality);
        EXPECT_EQ(fill, kWhite);
        fixtures::WriteFile(Filename, {0xFF, 0xD8});
        return true;
    };
    cDib32 image;
    Opaque(image, 8, 8);
    // With GDI+ present the own encoder is not asked.
    EXPECT_TRUE(image.SaveToFile_JPG(dir.file("a.jpg"), 70, kWhite, false));
    EXPECT_TRUE(qualities.empty());

    platform::SetLibraryAbsentForTesting("gdiplus.dll", true);
    cGDIPlus bridge;
    GdiToken token = 0;
    // isGDIplusOk now fails, so saving falls to the slot's writer.
    EXPECT_FALSE(bridge.isGDIplusOk(token, false));
    for (int32_t quality : {70, 1000, 256, -5})
        EXPECT_TRUE(image.SaveToFile_JPG(dir.file("b.jpg"), quality, kWhite, false));
    // Qualities are held to 0..255: 1000 and 256 become 255, and -5 becomes 0.
    EXPECT_EQ(qualities, (std::vector<int>{70, 255, 255, 0}));

    ByteArray stream;
    EXPECT_FALSE(image.SaveToStream_JPG(stream)) << "array saves of JPEG have no second writer";
}

// Calls without the trailing flag, or with true, ask before replacing an existing file; with false
// they replace it without asking.
TEST_F(Saving, TheOverwriteQuestion) {
    cDib32 image;
    Opaque(image, 4, 4);
    const std::string target = dir.file("old.jpg");
    const std::vector<uint8_t> old = {1, 2, 3, 4};

    fixtures::WriteFile(target, old);
    AnswerOverwrite(false);
    // A "no" answer fails the save and keeps the old bytes.
    EXPECT_FALSE(image.SaveToFile_JPG(target));
    EXPECT_EQ(fixtures::ReadFile(target), old);
    EXPECT_EQ(questionsAsked, 1);

    AnswerOverwrite(true);
    EXPECT_TRUE(image.SaveToFile_JPG(target));
    // 0xFF is the first byte of the new JPEG.
    EXPECT_EQ(fixtures::ReadFile(target)[0], 0xFF);
    EXPECT_EQ(questionsAsked, 2);

    // No question: a read-only file is replaced.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    EXPECT_TRUE(image.SaveToFile_JPG(target, 70, kWhite, false));
    EXPECT_EQ(questionsAsked, 2);

    EXPECT_FALSE(image.SaveToFile_JPG("", 70, kWhite, true)) << "an empty name";
    cDib32 empty;
    EXPECT_FALSE(empty.SaveToFile_JPG(dir.file("empty.jpg"), 70, kWhite, false));
    // Neither the empty name nor the empty image reached the question.
    EXPECT_EQ(questionsAsked, 2);
}

// Each failing save must leave keep.jpg with its old bytes.
TEST_F(Saving, AFailedSaveNeverLosesTheOldFile) {
    const std::string target = dir.file("keep.jpg");
    const std::vector<uint8_t> old = {9, 8, 7};
    fixtures::WriteFile(target, old);

    // Wider than a JPEG frame can say: every writer fails.
    cDib32 tooWide;
    // A width of 70000 is beyond the 65535 that a JPEG frame header can hold.
    Opaque(tooWide, 70000, 1);
    EXPECT_FALSE(tooWide.SaveToFile_JPG(target, 70, kWhite, false));
    EXPECT_EQ(fixtures::ReadFile(target), old);

    // Root ignores folder permissions, so the read-only folder case runs only for other users.
    if (::geteuid() != 0) {
        cDib32 image;
        Opaque(image, 4, 4);
        std::filesystem::permissions(dir.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(image.SaveToFile_JPG(target, 70, kWhite, false)) << "a read-only folder";
        // Write access is restored before the file is read back.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(fixtures::ReadFile(target), old);
    }
    // Only keep.jpg may remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST_F(Saving, WritersNotYetBuiltReportFalse) {
    cDib32 image;
    Opaque(image, 4, 4);
    ByteArray stream;
    // No GIF or TGA writer is registered in the image library alone.
    EXPECT_FALSE(image.SaveToFile_GIF(dir.file("a.gif"), true, 128, false));
    EXPECT_FALSE(image.SaveToStream_GIF(stream));
    EXPECT_FALSE(image.SaveToFile_TGA(dir.file("a.tga"), false, false, false, false));
    EXPECT_FALSE(image.SaveToStream_TGA(stream));
    // PNG goes to GDI+; without it, and without an own PNG writer, it fails.
    EXPECT_TRUE(image.SaveToStream_PNG(stream));
    platform::SetLibraryAbsentForTesting("gdiplus.dll", true);
    EXPECT_FALSE(image.SaveToFile_PNG(dir.file("a.png"), false));

    // The property front without a store: setting needs the writer's store.
    EXPECT_FALSE(image.PngPropertySet(1, PngPropertyValue(std::string("Title"))));
    EXPECT_FALSE(image.PngPropertySet(1));
    EXPECT_TRUE(image.PngPropertySet(-1));
    EXPECT_EQ(image.PngPropertyGet(4096), PngPropertyValue(int32_t(-1)));
    EXPECT_EQ(image.PngPropertyGet(2048), PngPropertyValue(PngDate{0}));
    EXPECT_EQ(image.PngPropertyGet(1), PngPropertyValue(std::string()));
}

// A store that records what it is asked.
class RecordingStore : public PngPropertyStore {
public:
    // A shared log that only SavePNG writes to; sets and removes always succeed, and every get
    // answers 5.
    std::vector<std::string>& log;
    bool saves;
    RecordingStore(std::vector<std::string>& log, bool saves) : log(log), saves(saves) {}
    bool PropertySet(int32_t, const PngPropertyValue&, const std::string&) override { return true; }
    bool PropertyRemove(int32_t, const std::string&) override { return true; }
    PngPropertyValue PropertyGet(int32_t, const std::string&) override { return int32_t(5); }
    // Returns saves, so a test can make the store's save fail.
    bool SavePNG(cDib32&, const std::string&, ByteArray&) override {
        log.push_back("store");
        return saves;
    }
};

TEST_F(Saving, PngPropertiesPutTheOwnWriterFirst) {
    std::vector<std::string> log;
    bool storeSaves = true;
    // Each request for a store builds a RecordingStore that logs into the same list.
    codecSlots().pngPropertyStore = [&] { return std::make_unique<RecordingStore>(log, storeSaves); };
    codecSlots().pngWriter = [&log](cDib32&, const std::string&, ByteArray&) {
        log.push_back("writer");
        return true;
    };
    cDib32 image;
    Opaque(image, 4, 4);
    ByteArray stream;
    // With no property set the save goes to GDI+, so neither the store nor the writer is logged.
    EXPECT_TRUE(image.SaveToStream_PNG(stream));
    EXPECT_TRUE(log.empty()) << "GDI+ first without properties";

    ASSERT_TRUE(image.PngPropertySet(1, PngPropertyValue(std::string("Title"))));
    EXPECT_EQ(image.PngPropertyGet(1), PngPropertyValue(int32_t(5)));
    // Once a property is set, the store's SavePNG does the saving.
    EXPECT_TRUE(image.SaveToStream_PNG(stream));
    EXPECT_EQ(log, std::vector<std::string>{"store"});
    image.DestroyDIB();
    Opaque(image, 4, 4);
    EXPECT_TRUE(image.PngPropertySet(1)) << "the store survives a new picture";

    // After -1, key 4096 reads -1 instead of the store's 5.
    EXPECT_TRUE(image.PngPropertySet(-1));
    EXPECT_EQ(image.PngPropertyGet(4096), PngPropertyValue(int32_t(-1)));
    platform::SetLibraryAbsentForTesting("gdiplus.dll", true);
    // With GDI+ absent, the save now reaches the slot's writer and not the store.
    EXPECT_TRUE(image.SaveToStream_PNG(stream));
    EXPECT_EQ(log, (std::vector<std::string>{"store", "writer"}));
}

} // namespace
