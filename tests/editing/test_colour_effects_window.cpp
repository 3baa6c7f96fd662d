// The colour-effects window offscreen over a temporary work copy: the
// thumbnails are drawn once, nothing starts or closes while an effect runs,
// Save writes the copy and Cancel leaves it alone, every control clicked or
// dragged as the user does, Save and Apply act on the picture on view, and
// under a long translation its captions fit.
#include "app/screens/LongTranslation.h"
#include "controls/Slider.h"
#include "editing/frmMain.h"
#include "platform/ui/avAlphaView.h"
#include "tests/support/CaptionChecks.h"
#include "tests/support/EffectTestSupport.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MouseDrag.h"
#include "tests/support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <vector>

namespace quillex {
namespace {

// Each test gets a fresh work folder holding photo.jpg, a 300 x 200 JPEG, and a fake main window
// whose list has that file selected. The fields are built in declaration order, and copy is
// initialised from work, so work must stay declared above copy.
class ColourEffectsWindow : public ::testing::Test {
protected:
    ColourEffectsWindow() {
        fixtures::WidgetApplication();
        // Red stays 200 and blue 40, while green climbs from 0 at the left edge to 254 at x = 299;
        // at x = 150, for example, green is 150 * 255 / 300 = 127. JPEG at quality 95 moves pixels
        // a little, which is why later checks allow a few levels of tolerance.
        QImage picture(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(200, (x * 255) / 300, 40));
        EXPECT_TRUE(picture.save(QString::fromStdString(copy), "JPG", 95));
        // The selection is set before any window exists, so each window's load step reads this
        // file.
        main.List1().setSelectedCopy(copy);
    }

    // The window after its load step, shown, with the thumbnails drawn.
    std::unique_ptr<frmMain> open(EngineServices engine = effecttest::QuietServices()) {
        auto window = std::make_unique<frmMain>(main, nullptr, std::move(engine));
        // An EXPECT rather than an ASSERT: a failed load is recorded, but the helper still returns
        // the window so the calling test can go on.
        EXPECT_TRUE(window->load());
        window->show();
        // Thumbnails are drawn on later event-loop passes, so the helper spins the loop for up to
        // 10 seconds. The EXPECT after it records a timeout instead of hanging the test.
        QElapsedTimer waited;
        waited.start();
        while (!window->thumbnailsRendered() && waited.elapsed() < 10000) QCoreApplication::processEvents();
        EXPECT_TRUE(window->thumbnailsRendered());
        return window;
    }

    avAlphaView* thumbnail(frmMain& window, int i) {
        // Thumbnail i is the control Picture(7 + i), so i = 2 is Picture9, which the click tests
        // use for the negative effect.
        return static_cast<avAlphaView*>(window.control(QString("Picture%1").arg(7 + i)));
    }

    // A left click on the control of that name, as the user makes it.
    static void click(frmMain& window, const char* name) {
        QWidget* control = window.control(name);
        // The ASSERT leaves only this helper, not the calling test, because the helper returns
        // void.
        ASSERT_NE(control, nullptr) << name;
        // (5, 5) is in the control's own coordinates, just inside its top-left corner.
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }

    // The controls of one colour, in the order of ColourPanel.
    struct ColourControls {
        const char* button;
        const char* panel;
        const char* slider;
        const char* number;
    };
    // The rows are indexed by int(ColourPanel). The checks below show Red selects row 0 (Picture3)
    // and Blue row 1 (Picture4).
    static constexpr ColourControls kColour[3] = {
        {"korbutton4", "Picture3", "Slider1", "Text3"},
        {"korbutton5", "Picture4", "Slider2", "Text1"},
        {"korbutton6", "Picture5", "Slider3", "Text2"},
    };

    // The user's colour preview: the colour's button, then its slider's handle
    // dragged 40 pixels to the right and let go. The amount its number box shows.
    static int previewColour(frmMain& window, ColourPanel panel) {
        const ColourControls& controls = kColour[int(panel)];
        click(window, controls.button);
        // The drag goes to the slider's first child widget, which is its handle, because the
        // release over the handle is what starts the preview. Moving 40 pixels to the right gives
        // a positive amount.
        fixtures::LeftDrag(window.control(controls.slider)->findChild<QWidget*>(), QPoint(2, 5), QPoint(42, 5));
        return static_cast<QLineEdit*>(window.control(controls.number))->text().toInt();
    }

    static PixelImage negative(const PixelImage& picture) {
        // The expected picture comes from the effects engine run directly, outside the window, so
        // the window's preview is compared with an independent result.
        return effecttest::RunEffect(picture,
                                     [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Negative(s, d); });
    }
    static PixelImage coloured(const PixelImage& picture, ColourPanel panel, int amount) {
        return effecttest::RunEffect(picture, [panel, amount](EffectsEngine& e, PictureBox& s, PictureBox& d) {
            // Only Red and Blue have their own cases; every other panel gets the green adjustment.
            // The amount is narrowed to int16_t, as the engine takes it.
            switch (panel) {
            case ColourPanel::Red: return e.AdjustRed(s, d, int16_t(amount));
            case ColourPanel::Blue: return e.AdjustBlue(s, d, int16_t(amount));
            default: return e.AdjustGreen(s, d, int16_t(amount));
            }
        });
    }

    // Whether the preview shows `picture`, as the window fits it into the preview.
    static bool shows(frmMain& window, const PixelImage& picture) {
        auto* preview = static_cast<avAlphaView*>(window.control("avAlphaView1"));
        // The expected picture is fitted with the same ImageOf the window uses and converted to
        // the preview's own format. After that, only the pixel content decides the comparison.
        const QImage fitted = ColourEffectsState::ImageOf(picture, preview->width(), preview->height());
        return preview->Picture() == fitted.convertToFormat(preview->Picture().format());
    }

    // How far the work copy's pixels lie from `picture`: the mean difference
    // of a channel, 255 when the sizes differ.
    double copyDifference(const PixelImage& picture) const {
        // The file is reread from disk, so this measures what was actually written, not the
        // window's state.
        const QImage saved = QImage(QString::fromStdString(copy)).convertToFormat(QImage::Format_RGB32);
        // A size mismatch returns 255, the largest possible mean, so a wrong size always fails a
        // "< 3" check.
        if (saved.size() != QSize(picture.width, picture.height)) return 255;
        double sum = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = picture.At(x, y);
                const QRgb s = saved.pixel(x, y);
                // The picture's bytes are compared as blue, green, red at offsets 0, 1 and 2. For
                // a 2 x 2 picture off by 3 in every channel, the sum is 36 and the mean is 36 / 12
                // = 3.
                sum += std::abs(qBlue(s) - p[0]) + std::abs(qGreen(s) - p[1]) + std::abs(qRed(s) - p[2]);
            }
        return sum / (3.0 * picture.width * picture.height);
    }

    fixtures::FakeServices services;
    fixtures::TempDir work;
    const std::string copy = work.file("photo.jpg");
    // The fake main window is pointed at the work folder, so conversions and texts go through it
    // and the tests can inspect them.
    fixtures::FakeMainWindow main{work.path().string(), true, 90};
};

TEST_F(ColourEffectsWindow, ThumbnailsAreDrawnOnceFromTheCopyAsLoadedAndTranslated) {
    // The texts are filled before open because the window reads its captions and tooltips during
    // load.
    main.texts[144] = "Grey";
    main.texts[24] = "Vorschau";
    auto window = open();
    for (int i = 0; i < kThumbnailCount; ++i)
        EXPECT_EQ(thumbnail(*window, i)->Picture().size(), QSize(kThumbnailWidth, kThumbnailHeight)) << i;
    EXPECT_EQ(thumbnail(*window, 1)->toolTip(), "Grey");
    // Tooltips come from the texts only where an entry exists; thumbnails 3 and 2 keep their
    // built-in captions.
    EXPECT_EQ(thumbnail(*window, 3)->toolTip(), "Emboss") << "the emboss thumbnail has no Tag";
    EXPECT_EQ(thumbnail(*window, 2)->toolTip(), "Negative") << "an entry no language file filled keeps its own";
    EXPECT_EQ(window->control("Label1")->property("text").toString(), "Vorschau");
    EXPECT_EQ(window->windowTitle(), "Image Effects ....");
    const QImage negative = thumbnail(*window, 2)->Picture();
    const QRgb corner = negative.pixel(0, 0);
    // The source red is 200, so the negative's red is about 55; 8 levels of tolerance cover the
    // JPEG loss.
    EXPECT_NEAR(qRed(corner), 255 - 200, 8);

    // An effect, then the timer's tick again: the thumbnails stay as drawn.
    window->ThumbnailClick(int(ThumbnailEffect::Negative));
    window->RenderThumbnails();
    EXPECT_EQ(thumbnail(*window, 2)->Picture(), negative);
}

TEST_F(ColourEffectsWindow, UnderALongTranslationEveryCaptionFitsOrHoldsItsTextAsToolTip) {
    const langfile::TextTable longer =
        quillex::LongTranslation(QUILLEX_SOURCE_DIR "/resources/Lang/English.lng", quillex::kLongRussian);
    // Every text key below kCharsetKey is replaced with its long form, so every caption the window
    // sets is stretched.
    for (int key = 1; key < langfile::kCharsetKey; ++key) main.texts[key] = longer[key];
    auto window = open();
    // The red button shows the red panel, so its caption Label7 is on view for the fit check.
    window->ColourButtonClick(ColourPanel::Red);
    EXPECT_EQ(window->control("Label7")->property("text").toString().toStdString(), longer[136]);
    // ExpectCaptionsFit returns how many captions it checked; at least 8 must have been seen.
    EXPECT_GE(fixtures::ExpectCaptionsFit(*window), 8);
}

TEST_F(ColourEffectsWindow, WhileAnEffectRunsCommandsAreIgnoredAndTheWindowStays) {
    EngineServices engine = effecttest::QuietServices();
    int64_t now = 0;
    // Each read of the counter returns 1000 more than the previous one, so any wait the engine
    // measures in between elapses at once.
    engine.counter = [&now] { return now += 1000; };
    frmMain* window = nullptr;
    int yields = 0;
    engine.yieldToEvents = [&] {
        // The hook acts only once, and only after the window pointer is set, so yields during
        // open() are skipped. The post-increment lets the first call after that through and stops
        // every later one.
        if (!window || yields++) return;
        EXPECT_TRUE(window->control("Picture6")->isVisible()) << "the wait panel";
        // While the effect runs, closing, Cancel, Save, Reset (cmdDecreaseRed) and a second effect
        // are all tried. The window must stay visible through all of them.
        window->close();
        window->korbutton7_Click();
        window->cmdSave_Click();
        window->cmdDecreaseRed_Click();
        window->ThumbnailClick(int(ThumbnailEffect::Negative));
        EXPECT_TRUE(window->isVisible());
    };
    auto opened = open(engine);
    window = opened.get();
    const std::string before = fixtures::ReadText(copy);
    window->ThumbnailClick(int(ThumbnailEffect::GrayScale));
    EXPECT_GT(yields, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->control("Picture6")->isVisible());
    EXPECT_TRUE(main.conversions.empty());
    EXPECT_EQ(fixtures::ReadText(copy), before);
    // The grey picture alone: the second effect, the Reset and the save never ran.
    const uint8_t* p = window->state().Working().At(150, 100);
    EXPECT_EQ(p[0], p[2]);
    EXPECT_GT(p[0], 80);
}

TEST_F(ColourEffectsWindow, CancelAndTheCloseBoxLeaveTheCopyAndSaveWritesTheResult) {
    const std::string before = fixtures::ReadText(copy);
    // The close box and the Cancel button are each tried with a fresh window after a negative.
    // Both must reject the dialog and leave the file's bytes as they were.
    for (bool closeBox : {false, true}) {
        auto window = open();
        window->ThumbnailClick(int(ThumbnailEffect::Negative));
        if (closeBox) window->close();
        else window->korbutton7_Click();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(fixtures::ReadText(copy), before) << closeBox;
    }
    auto window = open();
    window->ThumbnailClick(int(ThumbnailEffect::GrayScale));
    window->cmdSave_Click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // After the save, the folder holds only photo.jpg, so no scratch file is left beside the copy.
    EXPECT_EQ(work.entries(), std::vector<std::string>{"photo.jpg"});
    // The saved file is decoded by ImageMagick, independently of Qt, and the pixel at row 100,
    // column 150 is read as RGBA. Channels within 3 of each other show a grey picture survived the
    // JPEG round trip.
    const fixtures::Decoded saved = fixtures::DecodeWithImageMagick(copy);
    ASSERT_EQ(saved.width, 300);
    const uint8_t* pixel = &saved.rgba[size_t(100 * 300 + 150) * 4];
    EXPECT_NEAR(pixel[0], pixel[1], 3);
    EXPECT_NEAR(pixel[0], pixel[2], 3);
    // Exactly one conversion went through the main window for the one save.
    EXPECT_EQ(main.conversions.size(), 1u);
    // The next opening starts from the saved picture.
    auto again = open();
    const uint8_t* grey = again->state().Working().At(150, 100);
    EXPECT_NEAR(grey[0], grey[2], 3);
}

TEST_F(ColourEffectsWindow, SaveBeforeAnyEffectWritesNothingAndCloses) {
    const std::string before = fixtures::ReadText(copy);
    auto window = open();
    // Apply with no effect pending, then Save, must still accept the dialog without a conversion
    // or a write.
    window->ApplyClick();
    window->cmdSave_Click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(main.conversions.empty());
    EXPECT_EQ(fixtures::ReadText(copy), before);
}

TEST_F(ColourEffectsWindow, ColourPanelsPreviewOnReleaseAndCommitWithApply) {
    auto window = open();
    const PixelImage loaded = window->state().Working();
    window->ColourButtonClick(ColourPanel::Blue);
    EXPECT_FALSE(window->control("Picture3")->isVisible());
    EXPECT_TRUE(window->control("Picture4")->isVisible());
    EXPECT_FALSE(window->control("Picture5")->isVisible());

    auto* slider = static_cast<controls::Slider*>(window->control("Slider2"));
    auto* number = static_cast<QLineEdit*>(window->control("Text1"));
    // Values 0, 500 and 310 on a 0..500 slider show as value - 250: -250, 250 and 60.
    for (auto [value, shown] : {std::pair{0, "-250"}, {500, "250"}, {310, "60"}}) {
        int32_t at = value;
        int32_t max = 500;
        emit slider->Change(at, max);
        EXPECT_EQ(number->text(), shown);
    }
    int16_t button = 1, shift = 0;
    float x = 0, y = 0;
    // Releasing the slider makes the preview: Result is filled while Working keeps the loaded
    // bytes until Apply copies Result into it.
    emit slider->MouseUp(button, shift, x, y);
    ASSERT_TRUE(window->state().Result());
    EXPECT_EQ(window->state().Working().bytes, loaded.bytes) << "a preview is not committed";
    EXPECT_NE(window->state().Result()->bytes, loaded.bytes);
    window->ApplyClick();
    EXPECT_EQ(window->state().Working().bytes, window->state().Result()->bytes);

    // Another colour button centres every handle; the number boxes keep their numbers.
    window->ColourButtonClick(ColourPanel::Red);
    EXPECT_TRUE(window->control("Picture3")->isVisible());
    EXPECT_FALSE(window->control("Picture4")->isVisible());
    EXPECT_EQ(slider->Value(), 250);
    EXPECT_EQ(number->text(), "60");

    // Reset reads the copy again.
    window->cmdDecreaseRed_Click();
    EXPECT_EQ(window->state().Working().bytes, loaded.bytes);
}

TEST_F(ColourEffectsWindow, ClicksOnThumbnailsResetColourButtonsAndSlidersChangeThePreview) {
    auto window = open();
    const PixelImage loaded = window->state().Working();
    ASSERT_TRUE(shows(*window, loaded));
    // Picture9 is the negative thumbnail, and cmdDecreaseRed then brings back the loaded picture.
    click(*window, "Picture9");
    EXPECT_TRUE(shows(*window, negative(loaded))) << "the negative thumbnail";
    click(*window, "cmdDecreaseRed");
    EXPECT_TRUE(shows(*window, loaded)) << "Reset";
    for (ColourPanel panel : {ColourPanel::Red, ColourPanel::Blue, ColourPanel::Green}) {
        // Each button first takes the last colour's preview off the view.
        click(*window, kColour[int(panel)].button);
        EXPECT_TRUE(shows(*window, loaded)) << int(panel);
        for (const ColourControls& other : kColour)
            EXPECT_EQ(window->control(other.panel)->isVisible(), &other == &kColour[int(panel)]) << other.panel;
        const int amount = previewColour(*window, panel);
        // The drag to the right must give a positive amount, and the preview must equal the
        // engine's adjustment by that same amount.
        EXPECT_GT(amount, 0) << int(panel);
        EXPECT_TRUE(shows(*window, coloured(loaded, panel, amount))) << int(panel);
    }
}

TEST_F(ColourEffectsWindow, ApplyKeepsAPreviewSaveImageWritesItAndCancelWritesNothing) {
    const std::vector<uint8_t> before = fixtures::ReadFile(copy);
    {
        auto window = open();
        // A negative followed by Cancel must leave the file's bytes untouched.
        click(*window, "Picture9");
        click(*window, "korbutton7");
        EXPECT_FALSE(window->isVisible()) << "Cancel";
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(fixtures::ReadFile(copy), before);
    }
    auto window = open();
    // Red is previewed, then korbutton1 is clicked, which the message below treats as Apply. After
    // that, the blue button korbutton5 must keep the red picture on view rather than drop it.
    const PixelImage reddened =
        coloured(window->state().Working(), ColourPanel::Red, previewColour(*window, ColourPanel::Red));
    click(*window, "korbutton1");
    click(*window, "korbutton5");
    EXPECT_TRUE(shows(*window, reddened)) << "Apply made the preview the working picture";
    click(*window, "cmdSave");
    EXPECT_FALSE(window->isVisible()) << "Save Image";
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // The saved copy may differ from the reddened picture only by JPEG loss, a mean under 3 levels
    // per channel.
    EXPECT_LT(copyDifference(reddened), 3);
}

// Reset and the colour buttons take a result off the view: Save Image and
// Apply then act on the picture on view, never on the hidden result.
TEST_F(ColourEffectsWindow, SaveImageAndApplyActOnThePictureOnView) {
    const std::vector<uint8_t> before = fixtures::ReadFile(copy);
    // A null entry in a click list stands for a red preview drag instead of a click; it is told
    // apart from names by pointer comparison.
    constexpr const char* kRedPreview = nullptr;
    struct Case {
        const char* what;
        std::vector<const char*> clicks; // before Save Image
        bool negativeSaved;              // else the copy stays as it was
    };
    const Case cases[] = {
        {"Reset after an effect", {"Picture9", "cmdDecreaseRed"}, false},
        {"Apply after Reset", {"korbutton4", "Picture9", "cmdDecreaseRed", "korbutton1"}, false},
        {"a colour button after a preview", {kRedPreview, "korbutton5"}, false},
        {"Apply after a colour button", {kRedPreview, "korbutton5", "korbutton2"}, false},
        {"a colour button after an effect and a preview", {"Picture9", kRedPreview, "korbutton5"}, true},
    };
    for (const Case& c : cases) {
        // Each case restores the original bytes and clears the recorded conversions, so no case
        // sees another case's save.
        fixtures::WriteFile(copy, before);
        main.conversions.clear();
        auto window = open();
        const PixelImage loaded = window->state().Working();
        for (const char* control : c.clicks) {
            if (control == kRedPreview) previewColour(*window, ColourPanel::Red);
            else click(*window, control);
        }
        click(*window, "cmdSave");
        EXPECT_EQ(window->result(), QDialog::Accepted) << c.what;
        // Only the last case saves something: its colour button drops the red preview but leaves
        // the applied negative as the working picture. Every other case ends with nothing to save,
        // so the file and the conversions stay as they were.
        if (c.negativeSaved) {
            EXPECT_LT(copyDifference(negative(loaded)), 3) << c.what;
        } else {
            EXPECT_TRUE(fixtures::ReadFile(copy) == before) << c.what << ": the copy was written";
            EXPECT_TRUE(main.conversions.empty()) << c.what;
        }
    }
}

TEST_F(ColourEffectsWindow, ACopyThatCannotBeReadIsReportedAndTheWindowNotShown) {
    // The copy now holds text rather than a picture, so load must fail.
    fixtures::WriteText(copy, "no picture");
    frmMain window(main);
    EXPECT_FALSE(window.load());
    // Exactly one message box is shown, and its prompt names the file that could not be read.
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_NE(services.messageBoxes.shown[0].prompt.find("photo.jpg"), std::string::npos);
}

// A main window whose converter fails.
class FailingMainWindow : public fixtures::FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    // Every conversion reports failure without touching its target.
    bool convert(const std::string&, const std::string&) override { return false; }
};

TEST_F(ColourEffectsWindow, AFailedSaveIsReportedAndKeepsTheWindowOpen) {
    // This main window's converter always fails. Its list selects the same copy as the fixture's.
    FailingMainWindow failing(work.path().string());
    failing.List1().setSelectedCopy(copy);
    const std::string before = fixtures::ReadText(copy);
    frmMain window(failing, nullptr, effecttest::QuietServices());
    ASSERT_TRUE(window.load());
    window.show();
    window.ThumbnailClick(int(ThumbnailEffect::Darken));
    window.cmdSave_Click();
    // After the failed save, the window stays open and exactly one message is shown. The copy's
    // bytes and the folder's contents are unchanged, so no scratch file is left behind.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(fixtures::ReadText(copy), before);
    EXPECT_EQ(work.entries(), std::vector<std::string>{"photo.jpg"});
}

} // namespace
} // namespace quillex
