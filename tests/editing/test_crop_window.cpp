// The crop window offscreen: which buttons are enabled when, a real drag,
// Crop, Reset, Save through the main window's converter, a failed save
// that keeps the window open and the copy whole, Cancel, the zoom slider
// and scroll bars driven with the mouse, and under a long translation its
// captions fit.
#include "app/screens/LongTranslation.h"
#include "controls/Slider.h"
#include "controls/korbutton.h"
#include "editing/CropCanvas.h"
#include "editing/CropView.h"
#include "editing/frmCropImage.h"
#include "tests/support/CaptionChecks.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MouseDrag.h"
#include "tests/support/WidgetApplication.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

class CropWindowTest : public ::testing::Test {
protected:
    // The fixture's constructor sets up the widget application, then writes photo.jpg as a 300 x
    // 200 JPEG at quality 95. Red follows x, green follows y and blue stays at 128, so pixels
    // differ across the picture. The file is then made the selected copy in the fake main window's
    // list, which must be done before any test builds a frmCropImage on that main window.
    CropWindowTest() {
        fixtures::WidgetApplication();
        copy = folder.file("photo.jpg");
        QImage photo(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 256, y, 128));
        photo.save(QString::fromStdString(copy), "JPG", 95);
        main.List1().setSelectedCopy(copy);
    }

    // Buttons are found by object name, and Click and Enabled use the result without a null check,
    // so each name passed must exist in the window.
    controls::korbutton* Button(frmCropImage& window, const char* name) {
        return window.findChild<controls::korbutton*>(name);
    }
    void Click(frmCropImage& window, const char* name) {
        controls::korbutton* button = Button(window, name);
        // Both press and release land at (5, 5), inside the button, so the button sees a full
        // click.
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    std::string Enabled(frmCropImage& window) {
        std::string states;
        // One character is added per button, always in this order: cmdCrop, cmdClear, cmdReset,
        // Command5, korbutton1. For example, "00111" means Crop and Clear are off and the other
        // three are on.
        for (const char* name : {"cmdCrop", "cmdClear", "cmdReset", "Command5", "korbutton1"})
            states += Button(window, name)->Enabled() ? '1' : '0';
        return states;
    }
    // The user's drag on the view with the left button, in view pixels.
    void Drag(frmCropImage& window, QPoint from, QPoint to) {
        QWidget* view = window.view();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        // Passing through the midpoint gives the view a move event with the button held before it
        // reaches the end point.
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    }
    // The user's drag of the zoom slider's handle `pixels` to the right.
    void DragZoomSlider(frmCropImage& window, int pixels) {
        // The slider's first child widget is taken as its handle, and the drag starts 2 pixels
        // into it.
        QWidget* handle = window.findChild<controls::Slider*>("Slider1")->findChild<QWidget*>();
        fixtures::LeftDrag(handle, QPoint(2, 5), QPoint(2 + pixels, 5));
    }
    // The user's drag of a scroll bar's thumb `pixels` along the bar.
    static void DragThumb(QScrollBar* bar, int pixels) {
        // The option mirrors the bar's orientation, range, value and steps, so the style computes
        // the thumb where the bar actually draws it. The drag then starts at that thumb's centre.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        const QPoint from =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
        // The offset is applied only along the bar's own axis, so the drag stays on the bar.
        fixtures::LeftDrag(bar, from,
                           from + (bar->orientation() == Qt::Horizontal ? QPoint(pixels, 0) : QPoint(0, pixels)));
    }
    // Where the user sees an outline: the box of the view's pixels that
    // differ from the picture shown without outlines.
    static QRect OutlinedBox(frmCropImage& window) {
        // The picture is rendered plainly at the view's size, then compared pixel by pixel with a
        // grab of the view. Every differing pixel is united into the box, which stays empty if
        // nothing differs. Only the overlap of the two sizes is compared. The plain bytes are read
        // as blue, green, red, so the red value passed to qRgb is p[2].
        const CropViewport& viewport = window.viewport();
        const QImage shown = window.view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        PixelImage plain;
        RenderViewPart(window.picture().Image(), viewport.ViewWidth(), viewport.ViewHeight(),
                       {0, 0, viewport.ViewWidth(), viewport.ViewHeight()}, plain);
        QRect box;
        for (int y = 0; y < plain.height && y < shown.height(); ++y)
            for (int x = 0; x < plain.width && x < shown.width(); ++x) {
                const uint8_t* p = plain.At(x, y);
                if (shown.pixel(x, y) != qRgb(p[2], p[1], p[0])) box |= QRect(x, y, 1, 1);
            }
        return box;
    }

    fixtures::TempDir folder;
    fixtures::FakeServices services;
    fixtures::FakeMainWindow main{folder.path().string(), true};
    std::string copy;
};

// At zoom 100, a drag from (40, 30) to (140, 90) gives a 100 x 60 selection. Crop then cuts the
// picture to that size, and Save sends the copy through the main window's converter. The saved
// file must be real JPEG data of the cropped size, the folder must still hold only photo.jpg, and
// no message box may appear.
TEST_F(CropWindowTest, DragCropSaveWritesTheCroppedJpegBack) {
    frmCropImage window(main);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.viewport().Zoom(), 100);
    EXPECT_FALSE(window.fitting());
    EXPECT_EQ(Enabled(window), "11111"); // all enabled at the opening

    Drag(window, QPoint(40, 30), QPoint(140, 90));
    ASSERT_TRUE(window.selection().HasSelection());
    // At zoom 100 the origin rectangle is the drag itself: 140 - 40 = 100 wide and 90 - 30 = 60
    // high.
    EXPECT_EQ(window.selection().SelOrig(), (SelectionRect{40, 30, 100, 60}));
    EXPECT_FALSE(window.findChild<QLabel*>("Image1")->pixmap().isNull());
    EXPECT_TRUE(window.blinking());

    Click(window, "cmdCrop");
    EXPECT_EQ(window.picture().Width(), 100);
    EXPECT_EQ(window.picture().Height(), 60);
    EXPECT_EQ(window.viewport().ViewWidth(), 100);
    EXPECT_EQ(Enabled(window), "00111");
    EXPECT_TRUE(window.overlay().Outlines().empty());

    Click(window, "Command5");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    ASSERT_EQ(main.conversions.size(), 1u);
    EXPECT_EQ(main.conversions[0].second, copy);
    const QImage saved(QString::fromStdString(copy), "JPG"); // real JPEG data under the copy's name
    EXPECT_EQ(saved.size(), QSize(100, 60));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"photo.jpg"});
    EXPECT_TRUE(services.messageBoxes.shown.empty());
}

TEST_F(CropWindowTest, UnderALongTranslationEveryCaptionFitsOrHoldsItsTextAsToolTip) {
    // Keys from 1 up to, but not including, kCharsetKey are copied, so the charset entry keeps the
    // main window's own value.
    const langfile::TextTable longer =
        quillex::LongTranslation(QUILLEX_SOURCE_DIR "/resources/Lang/English.lng", quillex::kLongGerman);
    for (int key = 1; key < langfile::kCharsetKey; ++key) main.texts[key] = longer[key];
    frmCropImage window(main);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(Button(window, "cmdClear")->Caption().toStdString(), longer[156]);
    EXPECT_EQ(fixtures::ExpectCaptionsFit(window), 5);
}

TEST_F(CropWindowTest, ClearAndResetDisableTheirButtons) {
    frmCropImage window(main);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Clear removes the selection and turns only Crop off. A second selection is then cropped and
    // zoomed in by one step of 5. Reset restores the 300-pixel width, zoom 100 and the slider, and
    // it leaves Reset off as well.
    Drag(window, QPoint(10, 10), QPoint(60, 50));
    Click(window, "cmdClear");
    EXPECT_FALSE(window.selection().HasSelection());
    EXPECT_EQ(Enabled(window), "01111");
    Drag(window, QPoint(10, 10), QPoint(60, 50));
    Click(window, "cmdCrop");
    Click(window, "Command2"); // zoom in
    EXPECT_EQ(window.viewport().Zoom(), 105);
    Click(window, "cmdReset");
    EXPECT_EQ(window.picture().Width(), 300);
    EXPECT_EQ(window.viewport().Zoom(), 100);
    EXPECT_EQ(window.findChild<controls::Slider*>("Slider1")->Value(), 100);
    EXPECT_EQ(Enabled(window), "00011");
}

TEST_F(CropWindowTest, CaptionsComeFromTheMainWindowsTexts) {
    // Key 155 supplies both the window title and the Crop caption, key 28 the Save caption, and
    // key 200 the button font's family.
    main.texts = {{155, "Rogner"}, {28, "Enregistrer"}, {200, "DejaVu Serif"}};
    frmCropImage window(main);
    EXPECT_EQ(window.windowTitle(), "Rogner");
    EXPECT_EQ(Button(window, "cmdCrop")->Caption(), "Rogner");
    EXPECT_EQ(Button(window, "Command5")->Caption(), "Enregistrer");
    EXPECT_EQ(Button(window, "Command5")->Font().family(), "DejaVu Serif");
    EXPECT_EQ(Button(window, "cmdReset")->Caption(), "Reset"); // an entry no language file filled keeps its own
    EXPECT_EQ(Button(window, "Command1")->Caption(), "");      // the zoom buttons have pictures only
}

TEST_F(CropWindowTest, CropWithoutASelectionDoesNothing) {
    frmCropImage window(main);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Click(window, "cmdCrop");
    EXPECT_EQ(window.picture().Width(), 300);
    EXPECT_EQ(window.picture().Height(), 200);
}

TEST_F(CropWindowTest, FailedConversionIsReportedAndKeepsTheWindowAndTheCopy) {
    // A converter that cannot read what it is given.
    struct RefusingMainWindow : fixtures::FakeMainWindow {
        using FakeMainWindow::FakeMainWindow;
        bool convert(const std::string&, const std::string&) override { return false; }
    } failing(folder.path().string());
    failing.List1().setSelectedCopy(copy);
    // The copy's bytes are read before the window opens, so any write by the window would show as
    // a difference.
    const auto before = fixtures::ReadFile(copy);
    frmCropImage window(failing);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Drag(window, QPoint(40, 30), QPoint(140, 90));
    Click(window, "cmdCrop");
    Click(window, "Command5");
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(window.result(), QDialog::Accepted);
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(fixtures::ReadFile(copy), before); // JPEG data still, never the bitmap
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"photo.jpg"});
    EXPECT_EQ(window.picture().Width(), 100); // the crop is still there to save again
}

TEST_F(CropWindowTest, CancelWritesNothing) {
    // Cancel is the korbutton1 button: it rejects the dialog without converting, even after a
    // crop.
    const auto before = fixtures::ReadFile(copy);
    frmCropImage window(main);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Drag(window, QPoint(40, 30), QPoint(140, 90));
    Click(window, "cmdCrop");
    Click(window, "korbutton1");
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(main.conversions.empty());
    EXPECT_EQ(fixtures::ReadFile(copy), before);
}

TEST_F(CropWindowTest, LargePictureOpensFittedAndTheTimerFinishesTheFit) {
    // 2500 / 625 = 4, so the fit gives 25 %, and the window reports fitting right after
    // construction, before it is shown. At 25 % the view is 625 wide, not below the 621-pixel
    // inside, so the timer lowers the zoom to 24, where the view is 600 wide. The loop waits up to
    // 100 x 10 ms for that.
    QImage wide(2500, 600, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    wide.save(QString::fromStdString(copy), "JPG");
    frmCropImage window(main);
    EXPECT_EQ(window.viewport().Zoom(), 25); // 100 / (2500 / 625)
    EXPECT_TRUE(window.fitting());
    for (int tick = 0; tick < 100 && window.fitting(); ++tick) QTest::qWait(10);
    EXPECT_FALSE(window.fitting());
    EXPECT_LT(window.viewport().ViewWidth(), window.viewport().AreaInnerWidth());
    EXPECT_EQ(window.viewport().Zoom(), 24);
}

TEST_F(CropWindowTest, PictureThatCannotFitKeepsTheZoomTheUserChooses) {
    // 4000 / 625 = 6.4, so the fit would be about 16 %, below the least zoom, and it stops at 20
    // with the horizontal bar visible. The 50 ms wait after zooming in gives any still-running fit
    // timer time to act, so a fit that continued would show as a zoom other than 25.
    QImage huge(4000, 1000, QImage::Format_RGB32);
    huge.fill(Qt::darkBlue);
    huge.save(QString::fromStdString(copy), "JPG");
    frmCropImage window(main);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.viewport().Zoom(), 20); // 16 would fit, 20 is the least
    for (int tick = 0; tick < 100 && window.fitting(); ++tick) QTest::qWait(10);
    EXPECT_FALSE(window.fitting());
    EXPECT_TRUE(window.findChild<QScrollBar*>("HScroll1")->isVisible());
    Click(window, "Command2");
    QTest::qWait(50);
    EXPECT_EQ(window.viewport().Zoom(), 25);
}

TEST_F(CropWindowTest, TheZoomSliderZoomsTheViewAndTheSelectionIsDrawnAtTheNewZoom) {
    frmCropImage window(main);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Drag(window, QPoint(40, 30), QPoint(140, 90));
    // QRect built from two points includes both corners, so the outline covers (40, 30) through
    // (140, 90).
    EXPECT_EQ(OutlinedBox(window), QRect(QPoint(40, 30), QPoint(140, 90)));

    // The test asserts that a 120-pixel handle drag lands on 150. At 150 % the 300 x 200 picture
    // gives a 450 x 300 view. The selection scales from 40, 30, 100, 60 to 60, 45, 150, 90, so the
    // outline ends at 60 + 150 = 210 and 45 + 90 = 135.
    DragZoomSlider(window, 120);
    ASSERT_EQ(window.findChild<controls::Slider*>("Slider1")->Value(), 150);
    EXPECT_EQ(window.viewport().Zoom(), 150);
    EXPECT_EQ(window.view()->size(), QSize(450, 300));
    EXPECT_EQ(window.selection().Sel(), (SelectionRect{60, 45, 150, 90}));
    EXPECT_EQ(OutlinedBox(window), QRect(QPoint(60, 45), QPoint(210, 135)));
}

TEST_F(CropWindowTest, DraggingTheScrollBarsMovesTheView) {
    frmCropImage window(main);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A 900 x 600 view exceeds the 625 x 393 viewing area both ways, so both bars are visible and
    // enabled before their thumbs are dragged.
    ASSERT_TRUE(window.SetZoom(300)); // a view of 900 x 600, larger than the viewing area both ways
    auto* across = window.findChild<QScrollBar*>("HScroll1");
    auto* down = window.findChild<QScrollBar*>("VScroll1");
    for (QScrollBar* bar : {across, down}) {
        ASSERT_TRUE(bar->isVisible() && bar->isEnabled()) << bar->objectName().toStdString();
        DragThumb(bar, 40);
        EXPECT_GT(bar->value(), 0) << bar->objectName().toStdString();
    }
    // Each bar's value moves the view by the same number of pixels in the opposite direction.
    EXPECT_EQ(window.view()->pos(), QPoint(-across->value(), -down->value()));
}

} // namespace
