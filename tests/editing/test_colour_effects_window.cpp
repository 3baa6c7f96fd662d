// The colour-effects window offscreen over a temporary work copy: the
// thumbnails are drawn once, nothing starts or closes while an effect runs,
// Save writes the copy and Cancel leaves it alone; under a long translation
// its captions fit.
#include "app/screens/LongTranslation.h"
#include "controls/Slider.h"
#include "editing/frmMain.h"
#include "platform/ui/avAlphaView.h"
#include "tests/support/CaptionChecks.h"
#include "tests/support/EffectTestSupport.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>

namespace quillex {
namespace {

class ColourEffectsWindow : public ::testing::Test {
protected:
    ColourEffectsWindow() {
        fixtures::WidgetApplication();
        QImage picture(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(200, (x * 255) / 300, 40));
        EXPECT_TRUE(picture.save(QString::fromStdString(copy), "JPG", 95));
        main.List1().setSelectedCopy(copy);
    }

    // The window after its load step, shown, with the thumbnails drawn.
    std::unique_ptr<frmMain> open(EngineServices engine = effecttest::QuietServices()) {
        auto window = std::make_unique<frmMain>(main, nullptr, std::move(engine));
        EXPECT_TRUE(window->load());
        window->show();
        QElapsedTimer waited;
        waited.start();
        while (!window->thumbnailsRendered() && waited.elapsed() < 10000) QCoreApplication::processEvents();
        EXPECT_TRUE(window->thumbnailsRendered());
        return window;
    }

    avAlphaView* thumbnail(frmMain& window, int i) {
        return static_cast<avAlphaView*>(window.control(QString("Picture%1").arg(7 + i)));
    }

    fixtures::FakeServices services;
    fixtures::TempDir work;
    const std::string copy = work.file("photo.jpg");
    fixtures::FakeMainWindow main{work.path().string(), true, 90};
};

TEST_F(ColourEffectsWindow, ThumbnailsAreDrawnOnceFromTheCopyAsLoadedAndTranslated) {
    main.texts[144] = "Grey";
    main.texts[24] = "Vorschau";
    auto window = open();
    for (int i = 0; i < kThumbnailCount; ++i)
        EXPECT_EQ(thumbnail(*window, i)->Picture().size(), QSize(kThumbnailWidth, kThumbnailHeight)) << i;
    EXPECT_EQ(thumbnail(*window, 1)->toolTip(), "Grey");
    EXPECT_EQ(thumbnail(*window, 3)->toolTip(), "Emboss") << "the emboss thumbnail has no Tag";
    EXPECT_EQ(thumbnail(*window, 2)->toolTip(), "Negative") << "an entry no language file filled keeps its own";
    EXPECT_EQ(window->control("Label1")->property("text").toString(), "Vorschau");
    EXPECT_EQ(window->windowTitle(), "Image Effects ....");
    const QImage negative = thumbnail(*window, 2)->Picture();
    const QRgb corner = negative.pixel(0, 0);
    EXPECT_NEAR(qRed(corner), 255 - 200, 8);

    // An effect, then the timer's tick again: the thumbnails stay as drawn.
    window->ThumbnailClick(int(ThumbnailEffect::Negative));
    window->RenderThumbnails();
    EXPECT_EQ(thumbnail(*window, 2)->Picture(), negative);
}

TEST_F(ColourEffectsWindow, UnderALongTranslationEveryCaptionFitsOrHoldsItsTextAsToolTip) {
    const langfile::TextTable longer =
        quillex::LongTranslation(QUILLEX_SOURCE_DIR "/resources/Lang/English.lng", quillex::kLongRussian);
    for (int key = 1; key < langfile::kCharsetKey; ++key) main.texts[key] = longer[key];
    auto window = open();
    window->ColourButtonClick(ColourPanel::Red);
    EXPECT_EQ(window->control("Label7")->property("text").toString().toStdString(), longer[136]);
    EXPECT_GE(fixtures::ExpectCaptionsFit(*window), 8);
}

TEST_F(ColourEffectsWindow, WhileAnEffectRunsCommandsAreIgnoredAndTheWindowStays) {
    EngineServices engine = effecttest::QuietServices();
    int64_t now = 0;
    engine.counter = [&now] { return now += 1000; };
    frmMain* window = nullptr;
    int yields = 0;
    engine.yieldToEvents = [&] {
        if (!window || yields++) return;
        EXPECT_TRUE(window->control("Picture6")->isVisible()) << "the wait panel";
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
    EXPECT_EQ(work.entries(), std::vector<std::string>{"photo.jpg"});
    const fixtures::Decoded saved = fixtures::DecodeWithImageMagick(copy);
    ASSERT_EQ(saved.width, 300);
    const uint8_t* pixel = &saved.rgba[size_t(100 * 300 + 150) * 4];
    EXPECT_NEAR(pixel[0], pixel[1], 3);
    EXPECT_NEAR(pixel[0], pixel[2], 3);
    EXPECT_EQ(main.conversions.size(), 1u);
    // The next opening starts from the saved picture.
    auto again = open();
    const uint8_t* grey = again->state().Working().At(150, 100);
    EXPECT_NEAR(grey[0], grey[2], 3);
}

TEST_F(ColourEffectsWindow, SaveBeforeAnyEffectWritesNothingAndCloses) {
    const std::string before = fixtures::ReadText(copy);
    auto window = open();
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
    for (auto [value, shown] : {std::pair{0, "-250"}, {500, "250"}, {310, "60"}}) {
        int32_t at = value;
        int32_t max = 500;
        emit slider->Change(at, max);
        EXPECT_EQ(number->text(), shown);
    }
    int16_t button = 1, shift = 0;
    float x = 0, y = 0;
    emit slider->MouseUp(button, shift, x, y);
    ASSERT_TRUE(window->state().Result());
    EXPECT_EQ(window->state().Working().bytes, loaded.bytes) << "a preview is not committed";
    EXPECT_NE(window->state().Result()->bytes, loaded.bytes);

    // Another colour button centres every handle; the number boxes keep their numbers.
    window->ColourButtonClick(ColourPanel::Red);
    EXPECT_TRUE(window->control("Picture3")->isVisible());
    EXPECT_FALSE(window->control("Picture4")->isVisible());
    EXPECT_EQ(slider->Value(), 250);
    EXPECT_EQ(number->text(), "60");

    window->ApplyClick();
    EXPECT_EQ(window->state().Working().bytes, window->state().Result()->bytes);
    // Reset reads the copy again.
    window->cmdDecreaseRed_Click();
    EXPECT_EQ(window->state().Working().bytes, loaded.bytes);
}

TEST_F(ColourEffectsWindow, ACopyThatCannotBeReadIsReportedAndTheWindowNotShown) {
    fixtures::WriteText(copy, "no picture");
    frmMain window(main);
    EXPECT_FALSE(window.load());
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_NE(services.messageBoxes.shown[0].prompt.find("photo.jpg"), std::string::npos);
}

// A main window whose converter fails.
class FailingMainWindow : public fixtures::FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    bool convert(const std::string&, const std::string&) override { return false; }
};

TEST_F(ColourEffectsWindow, AFailedSaveIsReportedAndKeepsTheWindowOpen) {
    FailingMainWindow failing(work.path().string());
    failing.List1().setSelectedCopy(copy);
    const std::string before = fixtures::ReadText(copy);
    frmMain window(failing, nullptr, effecttest::QuietServices());
    ASSERT_TRUE(window.load());
    window.show();
    window.ThumbnailClick(int(ThumbnailEffect::Darken));
    window.cmdSave_Click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(fixtures::ReadText(copy), before);
    EXPECT_EQ(work.entries(), std::vector<std::string>{"photo.jpg"});
}

} // namespace
} // namespace quillex
