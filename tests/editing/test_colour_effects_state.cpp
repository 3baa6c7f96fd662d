// The colour-effects window's pictures without widgets: effects accumulate,
// previews wait for Apply, nothing runs while an effect runs, and Save
// replaces the work copy only with a whole conversion.
#include "editing/ColourEffectsState.h"
#include "tests/support/EffectTestSupport.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>

namespace quillex {
namespace {

namespace fs = std::filesystem;

// A picture whose pixels all differ, with the fourth byte 0 as the engine leaves it.
PixelImage Gradient(int32_t width, int32_t height) {
    // Each channel wraps through the uint8_t cast, so the formulas stay in byte range at any size.
    // The bytes are written in blue, green, red order.
    PixelImage picture(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = picture.At(x, y);
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(40 + x * 3);
            p[2] = uint8_t(200 - y * 2);
        }
    return picture;
}

// The blue, green and red bytes of every pixel.
std::vector<uint8_t> Colours(const PixelImage& picture) {
    // Only the first three bytes of each four are copied, so comparisons ignore the fourth byte.
    std::vector<uint8_t> colours;
    for (size_t i = 0; i < picture.bytes.size(); i += 4)
        colours.insert(colours.end(), &picture.bytes[i], &picture.bytes[i + 3]);
    return colours;
}

// The picture after one engine effect.
PixelImage Engine(const PixelImage& picture, const effecttest::Effect& effect) {
    // Runs the effect straight through the engine, giving the expected picture without the state's
    // bookkeeping.
    return effecttest::RunEffect(picture, effect);
}

// Each effect is applied twice to the same state. After one run the working picture differs from
// the original and equals Result; after the second run it is the original again, so the second run
// started from the first run's output.
TEST(ColourEffectsState, EffectsAccumulateAndNegativeOrIncoherenceTwiceGiveThePictureBack) {
    const PixelImage original = Gradient(9, 7);
    for (ThumbnailEffect effect : {ThumbnailEffect::Negative, ThumbnailEffect::Incoherence}) {
        ColourEffectsState state(effecttest::QuietServices());
        state.SetWorking(original);
        ASSERT_EQ(state.RunEffect(effect), EffectOutcome::Done);
        EXPECT_NE(Colours(state.Working()), Colours(original));
        EXPECT_EQ(Colours(state.Working()), Colours(*state.Result()));
        ASSERT_EQ(state.RunEffect(effect), EffectOutcome::Done);
        EXPECT_EQ(Colours(state.Working()), Colours(original)) << int(effect);
    }
}

TEST(ColourEffectsState, PreviewsStartFromTheWorkingPictureUntilApplied) {
    const PixelImage original = Gradient(9, 7);
    ColourEffectsState state(effecttest::QuietServices());
    state.SetWorking(original);
    // red(n) builds the engine call that the state's red preview with strength n should match.
    const auto red = [](int16_t n) {
        return [n](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.AdjustRed(s, d, n); };
    };

    // Two previews in a row do not add up, and the working picture stays.
    ASSERT_EQ(state.PreviewColour(ColourPanel::Red, 30), EffectOutcome::Done);
    ASSERT_EQ(state.PreviewColour(ColourPanel::Red, 30), EffectOutcome::Done);
    // The result equals one red adjustment of 30 on the original, not 60, because each preview
    // starts from the working picture.
    EXPECT_EQ(Colours(*state.Result()), Colours(Engine(original, red(30))));
    EXPECT_EQ(Colours(state.Working()), Colours(original));

    // An effect without Apply starts from the working picture: the preview is lost.
    ASSERT_EQ(state.RunEffect(ThumbnailEffect::GrayScale), EffectOutcome::Done);
    const auto grey = [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.GrayScale(s, d); };
    EXPECT_EQ(Colours(state.Working()), Colours(Engine(original, grey)));

    // With Apply in between, the effect starts from the previewed picture.
    const PixelImage greyed = state.Working();
    ASSERT_EQ(state.PreviewColour(ColourPanel::Blue, -40), EffectOutcome::Done);
    ASSERT_EQ(state.Commit(), EffectOutcome::Done);
    ASSERT_EQ(state.RunEffect(ThumbnailEffect::Negative), EffectOutcome::Done);
    const auto blue = [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.AdjustBlue(s, d, -40); };
    const auto negative = [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Negative(s, d); };
    EXPECT_EQ(Colours(state.Working()), Colours(Engine(Engine(greyed, blue), negative)));
}

// Commit with no preview is refused and leaves the working picture as it was, while an effect
// still runs from it.
TEST(ColourEffectsState, ApplyAndSaveBeforeAnyResultDoNothing) {
    fixtures::TempDir work;
    fixtures::FakeMainWindow main(work.path().string());
    const std::string copy = work.file("a.jpg");
    fixtures::WriteText(copy, "the copy as it was");
    const PixelImage original = Gradient(5, 4);
    ColourEffectsState state(effecttest::QuietServices());
    state.SetWorking(original);

    EXPECT_EQ(state.Commit(), EffectOutcome::Refused);
    EXPECT_EQ(Colours(state.Working()), Colours(original));
    EXPECT_EQ(state.RunEffect(ThumbnailEffect::Negative), EffectOutcome::Done) << "the working picture is still whole";
    // A fresh state is needed because the Negative above gave `state` a result, which would make
    // Save do something. With no result, Save makes no conversion and leaves the copy's bytes as
    // they were.
    ColourEffectsState fresh(effecttest::QuietServices());
    fresh.SetWorking(original);
    EXPECT_EQ(fresh.Save(main, copy), EffectsSaveOutcome::NothingToSave);
    EXPECT_TRUE(main.conversions.empty());
    EXPECT_EQ(fixtures::ReadText(copy), "the copy as it was");
}

// A main window whose converter fails after a look at what it was given.
class FailingConverter : public fixtures::FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    // Reads the file it is handed as a BMP before failing, so the test can check the picture that
    // Save wrote.
    bool convert(const std::string& ipath, const std::string& apath) override {
        givenPicture = QImage(QString::fromStdString(ipath), "BMP");
        conversions.emplace_back(ipath, apath);
        return false;
    }
    QImage givenPicture;
};

// GrayScale first, so the state has a result to save.
TEST(ColourEffectsState, SaveConvertsTheResultIntoTheCopyOrLeavesTheCopyAsItWas) {
    fixtures::TempDir work;
    const std::string copy = work.file("a.jpg");
    ColourEffectsState state(effecttest::QuietServices());
    state.SetWorking(Gradient(6, 5));
    ASSERT_EQ(state.RunEffect(ThumbnailEffect::GrayScale), EffectOutcome::Done);

    // The converter fails: the copy keeps its bytes and no bitmap is left behind.
    fixtures::WriteText(copy, "jpeg bytes");
    FailingConverter failing(work.path().string());
    EXPECT_EQ(state.Save(failing, copy), EffectsSaveOutcome::Failed);
    EXPECT_EQ(fixtures::ReadText(copy), "jpeg bytes");
    ASSERT_EQ(failing.conversions.size(), 1u);
    EXPECT_NE(failing.conversions[0].first, copy) << "the edit goes beside the copy";
    EXPECT_EQ(failing.conversions[0].second, copy);
    // A 6 by 5 picture reached the converter, so the whole result was written out.
    EXPECT_EQ(failing.givenPicture.size(), QSize(6, 5));
    // Only the copy is left in the folder, so the scratch bitmap was removed even though the
    // conversion failed.
    EXPECT_EQ(work.entries(), std::vector<std::string>{"a.jpg"});

    // The real converter: the copy becomes a JPEG of the grey result. A
    // listed file whose name looks like a scratch file beside it stays.
    fixtures::WriteText(work.file("a.jpg.edit.bmp"), "another listed picture");
    fixtures::FakeMainWindow main(work.path().string(), true, 100);
    EXPECT_EQ(state.Save(main, copy), EffectsSaveOutcome::Saved);
    EXPECT_EQ(fixtures::ReadText(work.file("a.jpg.edit.bmp")), "another listed picture");
    // That file is removed before listing the folder, so the check shows that no scratch file is
    // left over from this save.
    fs::remove(work.file("a.jpg.edit.bmp"));
    EXPECT_EQ(work.entries(), std::vector<std::string>{"a.jpg"});
    const std::string bytes = fixtures::ReadText(copy);
    ASSERT_GE(bytes.size(), 2u);
    // JPEG files start with the bytes FF D8.
    EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[1]), 0xD8);
    const std::optional<PixelImage> saved = ColourEffectsState::LoadPictureFile(copy);
    ASSERT_TRUE(saved);
    const uint8_t* p = saved->At(3, 2);
    // JPEG loses detail, so greyness (blue close to red) and closeness to the result are checked
    // with small tolerances.
    EXPECT_NEAR(p[0], p[2], 3);
    EXPECT_NEAR(p[0], state.Result()->At(3, 2)[0], 4);
}

TEST(ColourEffectsState, NothingStartsWhileAnEffectRuns) {
    // A clock that moves a second at every reading, so the effect yields.
    EngineServices services = effecttest::QuietServices();
    int64_t now = 0;
    // Each reading moves the clock 1000 units on, which makes the effect yield to events;
    // yieldToEvents then tries all five commands.
    services.counter = [&now] { return now += 1000; };
    ColourEffectsState* running = nullptr;
    std::vector<std::string> refused;
    services.yieldToEvents = [&] {
        // `running` is set before RunEffect, and this callback runs only during the effect, so the
        // pointer is valid by then.
        ColourEffectsState& state = *running;
        EXPECT_TRUE(state.Busy());
        const std::vector<std::pair<const char*, std::function<bool()>>> commands = {
            {"effect", [&] { return state.RunEffect(ThumbnailEffect::Negative) == EffectOutcome::Refused; }},
            {"preview", [&] { return state.PreviewColour(ColourPanel::Green, 20) == EffectOutcome::Refused; }},
            {"apply", [&] { return state.Commit() == EffectOutcome::Refused; }},
            {"reset", [&] { return !state.SetWorking(Gradient(2, 2)); }},
            {"thumbnails", [&] { return state.RenderThumbnails(Gradient(4, 4)).empty(); }},
        };
        for (const auto& [name, refusedNow] : commands)
            if (refusedNow()) refused.push_back(name);
    };
    ColourEffectsState state(services);
    running = &state;
    const PixelImage original = Gradient(300, 300);
    state.SetWorking(original);
    ASSERT_EQ(state.RunEffect(ThumbnailEffect::GrayScale), EffectOutcome::Done);
    // The first five entries, in command order, show that every command was refused in the first
    // yield. The working picture afterwards is the grey of the original, so the reset attempted
    // during the run did not take.
    ASSERT_GE(refused.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(refused.begin(), refused.begin() + 5),
              (std::vector<std::string>{"effect", "preview", "apply", "reset", "thumbnails"}));
    EXPECT_FALSE(state.Busy());
    const auto grey = [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.GrayScale(s, d); };
    EXPECT_EQ(Colours(state.Working()), Colours(Engine(original, grey)));
}

TEST(ColourEffectsState, ThumbnailsEmbossDeeperThanTheCommand) {
    const PixelImage source = StretchNearest(Gradient(200, 150), kThumbnailWidth, kThumbnailHeight);
    ColourEffectsState state(effecttest::QuietServices());
    const std::vector<PixelImage> thumbnails = state.RenderThumbnails(source);
    ASSERT_EQ(thumbnails.size(), size_t(kThumbnailCount));
    for (const PixelImage& thumbnail : thumbnails) {
        EXPECT_EQ(thumbnail.width, kThumbnailWidth);
        EXPECT_EQ(thumbnail.height, kThumbnailHeight);
    }
    const auto emboss = [](int16_t depth) {
        return [depth](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Emboss(s, d, depth); };
    };
    // The thumbnails are indexed by the effect's enum value.
    const size_t embossed = size_t(ThumbnailEffect::Emboss);
    EXPECT_EQ(Colours(thumbnails[embossed]), Colours(Engine(source, emboss(140))));
    state.SetWorking(source);
    ASSERT_EQ(state.RunEffect(ThumbnailEffect::Emboss), EffectOutcome::Done);
    // The command embosses with depth 80 and the thumbnail with 140, so the two pictures differ.
    EXPECT_EQ(Colours(state.Working()), Colours(Engine(source, emboss(80))));
    EXPECT_NE(Colours(state.Working()), Colours(thumbnails[embossed]));
}

TEST(ColourEffectsState, PicturesMadeSmallAverageThePixelsTheyStandFor) {
    // Black, grey and white columns in turns: every small pixel stands for
    // all three, so it is grey; the nearest pixel would be any of them.
    PixelImage checks(400, 300);
    // The colour values are written as 0xBBGGRR, as the preview and reading tests show. The mean
    // of 0, 0x80 and 0xFF in each channel is about 127.7, so an averaged pixel is close to 128.
    const uint32_t columns[] = {0, 0x808080, 0xFFFFFF};
    for (int32_t y = 0; y < checks.height; ++y)
        for (int32_t x = 0; x < checks.width; ++x) checks.SetColour(x, y, columns[x % 3]);
    const PixelImage thumbnail = ColourEffectsState::StretchSmoothly(checks, kThumbnailWidth, kThumbnailHeight);
    ASSERT_EQ(thumbnail.width, kThumbnailWidth);
    ASSERT_EQ(thumbnail.height, kThumbnailHeight);
    // Every 13th column and 11th row is sampled rather than every pixel.
    for (int32_t y = 0; y < thumbnail.height; y += 11)
        for (int32_t x = 0; x < thumbnail.width; x += 13) EXPECT_NEAR(thumbnail.At(x, y)[1], 128, 1) << x << "," << y;
    // 400 by 300 fitted into a 120 by 120 box keeps its 4:3 shape, giving 120 by 90. The alpha of
    // 255 shows the preview is opaque.
    const QImage preview = ColourEffectsState::ImageOf(checks, 120, 120);
    EXPECT_EQ(preview.size(), QSize(120, 90)) << "fitted with its proportions";
    EXPECT_NEAR(qGreen(preview.pixel(60, 45)), 128, 2);
    EXPECT_EQ(qAlpha(preview.pixel(60, 45)), 255);

    // A last block narrower than the others averages only its own pixels.
    PixelImage edge(10, 10);
    // Only column 9 is white. The rightmost small pixel comes out pure white and the middle one
    // pure black, so no black columns are mixed into the last block.
    for (int32_t y = 0; y < 10; ++y) edge.SetColour(9, y, 0xFFFFFF);
    const PixelImage small = ColourEffectsState::StretchSmoothly(edge, 3, 3);
    EXPECT_EQ(small.ColourAt(2, 1), 0xFFFFFFu);
    EXPECT_EQ(small.ColourAt(1, 1), 0u);
}

TEST(ColourEffectsState, APictureFarLongerThanWideStillShowsOnThePreview) {
    const struct {
        QSize picture, shown;
    } cases[] = {{{1, 3000}, {1, 353}}, {{3000, 1}, {521, 1}}, {{7, 5000}, {1, 353}}, {{1, 1}, {353, 353}}};
    for (const auto& c : cases) {
        const PixelImage line = PixelImage::Filled(c.picture.width(), c.picture.height(), 0x2080C0);
        const QImage preview = ColourEffectsState::ImageOf(line, 521, 353);
        ASSERT_EQ(preview.size(), c.shown) << c.picture.width() << "x" << c.picture.height();
        // 0x2080C0 is stored with red in the low byte, so it shows as red C0, green 80, blue 20.
        EXPECT_EQ(preview.pixel(0, 0), qRgb(0xC0, 0x80, 0x20));
    }
}

TEST(ColourEffectsState, WorkCopiesAreReadByTheirContent) {
    fixtures::TempDir work;
    QImage bitmap(3, 2, QImage::Format_RGB32);
    bitmap.fill(QColor(10, 20, 30));
    // A BMP saved under a .jpg name is still read as a picture, because the format comes from the
    // content.
    ASSERT_TRUE(bitmap.save(QString::fromStdString(work.file("capture.jpg")), "BMP"));
    const std::optional<PixelImage> read = ColourEffectsState::LoadPictureFile(work.file("capture.jpg"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 3);
    // QColor(10, 20, 30) reads back as 0x1E140A, with red in the low byte and blue in the high
    // one.
    EXPECT_EQ(read->ColourAt(2, 1), 0x1E140Au);
    fixtures::WriteText(work.file("broken.jpg"), "not a picture");
    // Content that is not a picture and a file that does not exist both give an empty optional.
    EXPECT_FALSE(ColourEffectsState::LoadPictureFile(work.file("broken.jpg")));
    EXPECT_FALSE(ColourEffectsState::LoadPictureFile(work.file("missing.jpg")));
}

} // namespace
} // namespace quillex
