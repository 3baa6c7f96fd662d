/*
 * Drives the capture panel and its overlay offscreen, with fakes for the main window (its texts,
 * folder, list and visibility), the screen grabber (a fixed 640 by 480 desktop), the hot keys and
 * the clock. Clicking a tile or pressing a hot key hides the panel. After a pause the desktop is
 * grabbed once and shown frozen under the overlay. A drag there saves the chosen pixels into the
 * main window's folder, lists the file on the main window, shows the main window again and ends
 * the panel. Cancel, Escape and failures also bring the main window back, and failures are
 * reported in a fake message box.
 */
#include "capture/FormCaptura.h"
#include "capture/FormCapturaRect.h"
#include "capture/Magnifier.h"

#include "app/build/OutputNames.h"
#include "platform/ui/avAlphaView.h"
#include "platform/ui/desktop_hotkeys.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeCapture.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WidgetApplication.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using quillex::FormCaptura;
using quillex::FormCapturaRect;

// The colour encodes the place, so a saved rectangle shows where it came from. For example,
// (300,200) is qRgb(44,200,244).
QImage Desktop() {
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return picture;
}

// Desktop() as a screen of `ratio` screen pixels to one logical pixel.
QImage ScaledDesktop(double ratio) {
    QImage picture = Desktop();
    // The pixels stay 640 by 480; only the ratio changes, which shrinks the logical size to 640 /
    // ratio by 480 / ratio.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void Mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    // sendEvent delivers the event synchronously, so its effects are visible as soon as Mouse
    // returns. The global place is taken from the target's own mapping.
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class CaptureWindowsTest : public ::testing::Test {
public:
    void SetUp() override {
        fixtures::WidgetApplication();
        // Entries 160 and 161 are the hint's two texts, and 162 is the panel's label. The fixed
        // clock makes the saved name predictable, and the hidden main window lets each test see
        // whether it comes back.
        main.texts = {{160, "Right Click to Reset"}, {161, "Drag to select an area"}, {162, "[162]"}};
        grabber.next = {Desktop(), {}};
        services.clock.now = std::chrono::system_clock::from_time_t(1'700'000'000);
        main.Visible(false);
    }
    // panel is a QPointer, so once the panel has ended itself this deletes a null pointer and does
    // nothing.
    void TearDown() override { delete panel; }

    FormCaptura* Open() {
        panel = new FormCaptura(main, grabber, fixtures::MakeFakeHotKeys(keys));
        panel->show();
        return panel;
    }
    // Each tile is found by its object name, regn followed by the tile's index.
    avAlphaView* Tile(int index) { return panel->findChild<avAlphaView*>(QString("regn%1").arg(index)); }
    void Click(int tile) {
        Mouse(Tile(tile), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        Mouse(Tile(tile), QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    }
    // Lets the panel's pause before the grab pass.
    FormCapturaRect* WaitForOverlay() {
        // Runs events until the panel has an overlay, and returns null if it never comes or the
        // panel ends first.
        fixtures::RunEventsUntil([this] { return panel && panel->Overlay(); });
        return panel ? panel->Overlay() : nullptr;
    }
    bool PanelGone() {
        // True once the QPointer has gone null, meaning the panel was destroyed while events ran.
        return fixtures::RunEventsUntil([this] { return panel.isNull(); });
    }
    void Drag(FormCapturaRect* overlay, QPointF from, QPointF to) {
        // The move before the press tells the overlay where the pointer is, just as a real mouse
        // would. The second move carries the left button as held.
        Mouse(overlay, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Mouse(overlay, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(overlay, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(overlay, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    QImage Saved(const std::string& name) const {
        const auto bytes = fixtures::ReadFile(work.path() / name);
        // The file is decoded as BMP and converted to RGB32 so it can be compared directly with a
        // copy from Desktop().
        return QImage::fromData(bytes.data(), int(bytes.size()), "BMP").convertToFormat(QImage::Format_RGB32);
    }
    std::vector<std::filesystem::path> Files() const {
        // This is the main window's folder, so counting its entries shows whether a capture was
        // written.
        return {std::filesystem::directory_iterator(work.path()), std::filesystem::directory_iterator()};
    }

    fixtures::FakeServices services;
    fixtures::TempDir work;
    // The main window's folder comes from work, so work must be declared above it.
    fixtures::FakeMainWindow main{work.path().string()};
    fixtures::FakeScreenGrabber grabber;
    fixtures::HotKeyBoard keys;
    // A QPointer lets the tests and TearDown see when the panel deletes itself.
    QPointer<FormCaptura> panel;
};

TEST_F(CaptureWindowsTest, WithoutAnXServerTheDesktopGrabSaysSoInsteadOfGivingAPicture) {
    // Only meaningful offscreen, where there is no X server. There, both the real desktop grab and
    // the real hot keys report that they are unavailable.
    ASSERT_NE(QGuiApplication::platformName(), "xcb");
    const platform::ScreenGrab grab = platform::DesktopScreenGrabber().CaptureDesktop();
    EXPECT_FALSE(grab.ok());
    EXPECT_TRUE(grab.picture.isNull());
    EXPECT_TRUE(grab.error.contains("X11 display")) << grab.error.toStdString();
    EXPECT_FALSE(platform::MakeDesktopHotKeys()->Supported());
}

TEST_F(CaptureWindowsTest, ThePanelHoldsTheThreeHotKeysUntilItCloses) {
    Open();
    EXPECT_EQ(panel->windowTitle(), "Velmarind Screen Capture");
    EXPECT_EQ(panel->findChild<QLabel*>("Label6")->text(), "[162]");
    using Key = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(keys.held,
              (std::map<int, Key>{{0, {platform::MOD_ALT, 'C'}}, {1, {0, 0x77}}, {2, {platform::MOD_ALT, 0x75}}}));
    EXPECT_EQ(panel->HotKeyNote(), "");
    Click(FormCaptura::kCancelTile);
    EXPECT_TRUE(main.visible());
    // Cancel shows the main window and refreshes it exactly once.
    EXPECT_EQ(main.refreshes, 1);
    EXPECT_TRUE(PanelGone());
    EXPECT_TRUE(keys.held.empty()) << "the keys go back with the panel";
}

TEST_F(CaptureWindowsTest, AKeyAnotherProgramHoldsIsNamedOnThePanel) {
    keys.heldElsewhere = {0x77};
    Open();
    // The key the fake marks as held elsewhere is named in the note, and only the other two are
    // held.
    EXPECT_EQ(panel->HotKeyNote(), "Held by another program: F8");
    EXPECT_EQ(keys.held.size(), 2u);
}

TEST_F(CaptureWindowsTest, AHotKeyFreezesTheScreenUnderTheOverlayOnce) {
    Open();
    keys.Press(2);
    // Hot key 2 starts a capture at once: the delay box and the panel are hidden straight away.
    EXPECT_FALSE(panel->findChild<QSpinBox*>("XPText1")->isVisible());
    EXPECT_FALSE(panel->isVisible());
    keys.Press(1); // a second trigger while the capture is under way starts nothing
    FormCapturaRect* overlay = WaitForOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isVisible());
    // At ratio 1 the overlay matches the 640 by 480 desktop. A single grab shows that the second
    // trigger was ignored.
    EXPECT_EQ(overlay->size(), QSize(640, 480));
    EXPECT_EQ(grabber.grabs, 1);
}

TEST_F(CaptureWindowsTest, AFailedGrabIsReportedAndTheMainWindowComesBack) {
    // A grab that returns no picture, only a message, is reported with that message. The panel
    // then ends and the main window is shown again.
    grabber.next = {{}, "No display."};
    Open();
    Click(FormCaptura::kCaptureTile);
    EXPECT_TRUE(PanelGone());
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_NE(services.messageBoxes.shown[0].prompt.find("No display."), std::string::npos);
    EXPECT_TRUE(main.visible());
}

TEST_F(CaptureWindowsTest, TheCountdownShowsTheDelayAndCapturesAtItsEnd) {
    Open();
    panel->findChild<QSpinBox*>("XPText1")->setValue(3);
    // A press alone on this tile starts the countdown. The label then shows what remains and the
    // tile is hidden.
    Mouse(Tile(FormCaptura::kCaptureAfterTile), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    auto* label = panel->findChild<QLabel*>("Label8");
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(Tile(FormCaptura::kCaptureAfterTile)->isVisible());
    EXPECT_EQ(label->text(), "3");
    // The timer's ticks are called directly. With a delay of 3, the third tick starts the capture.
    panel->CountdownTick();
    EXPECT_EQ(label->text(), "2");
    panel->CountdownTick();
    EXPECT_EQ(label->text(), "1");
    EXPECT_FALSE(panel->Capturing());
    panel->CountdownTick();
    EXPECT_TRUE(panel->Capturing());
    EXPECT_FALSE(label->isVisible());
    // The panel itself is hidden by now, so visibility is checked relative to it.
    EXPECT_TRUE(Tile(FormCaptura::kCaptureAfterTile)->isVisibleTo(panel));
    EXPECT_FALSE(panel->findChild<QSpinBox*>("XPText1")->isVisibleTo(panel));
    ASSERT_TRUE(WaitForOverlay());
}

TEST_F(CaptureWindowsTest, CancelDuringTheCountdownEndsItWithThePanel) {
    Open();
    Mouse(Tile(FormCaptura::kCaptureAfterTile), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    // One tick leaves the countdown running. Cancel must stop it, which is why no grab ever
    // happens.
    panel->CountdownTick();
    EXPECT_TRUE(panel->Countdown().Running());
    Click(FormCaptura::kCancelTile);
    EXPECT_TRUE(main.visible());
    EXPECT_TRUE(PanelGone());
    EXPECT_EQ(grabber.grabs, 0);
}

TEST_F(CaptureWindowsTest, ADraggedRectangleIsSavedListedAndTheMainWindowReturns) {
    Open();
    Click(FormCaptura::kCaptureTile);
    FormCapturaRect* overlay = WaitForOverlay();
    ASSERT_TRUE(overlay);
    // Before any press the readout gives the pointer's place, and the 25-pixel square is centred
    // on it: 120 - 12 = 108 and 45 - 12 = 33.
    Mouse(overlay, QEvent::MouseMove, {120, 45}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(overlay->Readout(), "120 X 45");
    EXPECT_EQ(overlay->Magnifier().Source(), QRect(108, 33, 25, 25));
    // Dragging up and to the left from (300,200) to (100,50) still gives the rectangle at 100,50
    // of size 200 by 150.
    Mouse(overlay, QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton, Qt::LeftButton);
    Mouse(overlay, QEvent::MouseMove, {100, 50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(overlay->Readout(), "200 X 150");
    Mouse(overlay, QEvent::MouseButtonRelease, {100, 50}, Qt::LeftButton, Qt::NoButton);

    ASSERT_EQ(main.List1().entries().size(), 1u);
    const std::string name = main.List1().entries()[0];
    // The saved name is the fake clock's time stamp with a .jpg ending.
    EXPECT_EQ(name, build::TimeStamp(services.clock.now) + ".jpg");
    EXPECT_EQ(Saved(name), Desktop().copy(100, 50, 200, 150));
    EXPECT_TRUE(main.visible());
    EXPECT_GE(main.refreshes, 1);
    EXPECT_TRUE(PanelGone());
}

TEST_F(CaptureWindowsTest, AClickWithoutADragChoosesNothingAndTheOverlayStays) {
    Open();
    Click(FormCaptura::kCaptureTile);
    FormCapturaRect* overlay = WaitForOverlay();
    ASSERT_TRUE(overlay);
    // A drag with no width and height, and one with width but no height, choose nothing. The
    // overlay stays and the main window stays hidden. Only the drag with both width and height
    // saves a file.
    Drag(overlay, {50, 50}, {50, 50});
    Drag(overlay, {50, 50}, {90, 50});
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(main.visible());
    Drag(overlay, {50, 50}, {90, 60});
    EXPECT_EQ(Files().size(), 1u);
}

// The colour the overlay's magnifier shows at `at` of its box.
QColor MagnifierShows(FormCapturaRect* overlay, QPoint at) {
    // Renders the magnifier widget to an image and reads one of its pixels.
    return QColor(overlay->findChild<quillex::capture::Magnifier*>()->grab().toImage().pixel(at));
}

// The colour of the frozen desktop that the magnifier's box shows at `at`.
QColor DesktopUnder(const quillex::capture::Magnifier& magnifier, QPoint at) {
    const QRect source = magnifier.Source();
    // The centre of a box pixel is mapped to the source square in proportion. For example, with a
    // 25-pixel source in a 150-pixel box, x = 20 gives 20.5 × 25 / 150 = 3.4, so column source.x()
    // + 3.
    const int x = source.x() + int((at.x() + 0.5) * source.width() / magnifier.width());
    const int y = source.y() + int((at.y() + 0.5) * source.height() / magnifier.height());
    return QColor(Desktop().pixel(x, y));
}

// On a scaled display the overlay's events come in logical pixels, fractional
// ones at 1.25 or 1.5, and the frozen desktop is in the screen's pixels: the
// readout, the magnifier and the saved rectangle are all in the screen's.
TEST_F(CaptureWindowsTest, OnAScaledDisplayTheCaptureHoldsTheScreensOwnPixels) {
    const struct {
        double ratio;
        // At 1.5 the 150-pixel box is 225 screen pixels, and a sixth of that, 37.5, is listed as
        // 38. At 1.25 it is 187.5, rounded to 188, whose sixth is 31.
        int magnified; // screen pixels across the magnifier's 150 logical pixels, six-fold
    } scales[] = {{1.25, 31}, {1.5, 38}, {2, 50}, {3, 75}};
    for (const auto& scale : scales) {
        SCOPED_TRACE(scale.ratio);
        // Turns a screen pixel into the logical, possibly fractional, place Qt would report for
        // it.
        const auto logical = [&](int x, int y) { return QPointF(x / scale.ratio, y / scale.ratio); };
        grabber.next = {ScaledDesktop(scale.ratio), {}};
        Open();
        Click(FormCaptura::kCaptureTile);
        FormCapturaRect* overlay = WaitForOverlay();
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->size(), (QSizeF(640, 480) / scale.ratio).toSize());
        Mouse(overlay, QEvent::MouseMove, logical(121, 45), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(overlay->Readout(), "121 X 45");
        // With an odd width the integer half places the square. For example, 31 / 2 = 15 puts it
        // at (106,30).
        const int half = scale.magnified / 2;
        EXPECT_EQ(overlay->Magnifier().Source(), QRect(121 - half, 45 - half, scale.magnified, scale.magnified));
        EXPECT_EQ(MagnifierShows(overlay, {20, 20}), DesktopUnder(overlay->Magnifier(), {20, 20}));
        Mouse(overlay, QEvent::MouseButtonPress, logical(301, 200), Qt::LeftButton, Qt::LeftButton);
        Mouse(overlay, QEvent::MouseMove, logical(100, 47), Qt::NoButton, Qt::LeftButton);
        // The rectangle from 301,200 to 100,47 is 201 by 153 screen pixels, even though the events
        // arrived in logical pixels.
        EXPECT_EQ(overlay->Readout(), "201 X 153");
        Mouse(overlay, QEvent::MouseButtonRelease, logical(100, 47), Qt::LeftButton, Qt::NoButton);
        ASSERT_FALSE(main.List1().entries().empty());
        EXPECT_EQ(Saved(main.List1().entries().back()), Desktop().copy(100, 47, 201, 153));
        // The panel has ended, so the next iteration opens a fresh one.
        EXPECT_TRUE(PanelGone());
    }
}

// The pointer rests where it was when the capture started: the magnifier and
// the readout show its place before it moves.
TEST_F(CaptureWindowsTest, TheOverlayShowsThePointersPlaceBeforeItMoves) {
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        grabber.next = {ScaledDesktop(ratio), {}};
        // The pointer is placed in logical pixels, and the overlay must report it in screen
        // pixels, (80,40) × ratio, before any move.
        QCursor::setPos(80, 40);
        Open();
        Click(FormCaptura::kCaptureTile);
        FormCapturaRect* overlay = WaitForOverlay();
        ASSERT_TRUE(overlay);
        const QPoint pointer = QPoint(80, 40) * ratio;
        EXPECT_EQ(overlay->Readout(), QString("%1 X %2").arg(pointer.x()).arg(pointer.y()));
        // The square spans 25 screen pixels at ratio 1 and 50 at ratio 2.
        const int across = int(25 * ratio);
        EXPECT_EQ(overlay->Magnifier().Source(),
                  QRect(pointer - QPoint(across / 2, across / 2), QSize(across, across)));
        const QPoint middle = overlay->Magnifier().rect().center() + QPoint(8, 8); // beside the cross
        EXPECT_EQ(MagnifierShows(overlay, middle), DesktopUnder(overlay->Magnifier(), middle));
        // No capture finishes in this loop, so the panel is deleted here before the next ratio
        // opens a fresh one.
        delete panel;
    }
}

// The pointer may be released beyond the frozen desktop (on another monitor,
// or with the mouse grabbed): only the desktop's part of the rectangle is
// saved, and a rectangle with no pixel of it chooses nothing.
TEST_F(CaptureWindowsTest, ARectangleIsHeldToTheDesktopAndOneBesideItChoosesNothing) {
    Open();
    Click(FormCaptura::kCaptureTile);
    FormCapturaRect* overlay = WaitForOverlay();
    ASSERT_TRUE(overlay);
    // Each of these drags lies wholly left of, above, or up-left of the desktop's corner, so no
    // pixel of the desktop falls inside.
    const struct { QPoint from, to; } besides[] = {{{0, 50}, {-60, 90}}, {{100, 0}, {160, -40}}, {{0, 0}, {-30, -30}}};
    for (const auto& beside : besides) {
        Drag(overlay, beside.from, beside.to);
        EXPECT_TRUE(Files().empty()) << beside.to.x() << "," << beside.to.y();
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_FALSE(main.visible());
    }
    // The drag reaches past the 640 by 480 desktop, so only the part from 600,400 to the edge is
    // saved, 40 by 80.
    Drag(overlay, {600, 400}, {700, 530});
    ASSERT_EQ(main.List1().entries().size(), 1u);
    EXPECT_EQ(Saved(main.List1().entries()[0]), Desktop().copy(600, 400, 40, 80));
    EXPECT_TRUE(PanelGone());
}

TEST_F(CaptureWindowsTest, ARightPressCancelsTheRectangleBeingDrawn) {
    Open();
    Click(FormCaptura::kCaptureTile);
    FormCapturaRect* overlay = WaitForOverlay();
    ASSERT_TRUE(overlay);
    Mouse(overlay, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    Mouse(overlay, QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::LeftButton);
    // A right press while the left button is still held cancels the rectangle and hides the boxes.
    // The later left release then saves nothing.
    Mouse(overlay, QEvent::MouseButtonPress, {70, 70}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    Mouse(overlay, QEvent::MouseButtonRelease, {70, 70}, Qt::RightButton, Qt::LeftButton);
    EXPECT_FALSE(overlay->BoxesVisible());
    Mouse(overlay, QEvent::MouseButtonRelease, {90, 90}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(overlay->isVisible());
    // The next left press draws a new rectangle, and the boxes come back.
    Mouse(overlay, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(overlay->BoxesVisible());
    Mouse(overlay, QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(CaptureWindowsTest, EscapeAbandonsTheCapture) {
    Open();
    Click(FormCaptura::kCaptureTile);
    FormCapturaRect* overlay = WaitForOverlay();
    ASSERT_TRUE(overlay);
    // Escape abandons the capture: the main window returns, the panel ends, and nothing is written
    // or listed.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(overlay, &escape);
    EXPECT_TRUE(main.visible());
    EXPECT_TRUE(PanelGone());
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(main.List1().entries().empty());
}

TEST_F(CaptureWindowsTest, ASaveThatFailsIsReportedAndTheMainWindowReturns) {
    // A main window whose folder does not exist makes the save fail. The failure is reported, the
    // main window returns, and nothing is listed.
    fixtures::FakeMainWindow lost((work.path() / "gone").string());
    lost.Visible(false);
    panel = new FormCaptura(lost, grabber, fixtures::MakeFakeHotKeys(keys));
    panel->show();
    Click(FormCaptura::kCaptureTile);
    FormCapturaRect* overlay = WaitForOverlay();
    ASSERT_TRUE(overlay);
    Drag(overlay, {10, 10}, {40, 40});
    ASSERT_EQ(services.messageBoxes.shown.size(), 1u);
    EXPECT_NE(services.messageBoxes.shown[0].prompt.find("could not be saved"), std::string::npos);
    EXPECT_TRUE(lost.visible());
    EXPECT_TRUE(lost.List1().entries().empty());
    EXPECT_TRUE(PanelGone());
}

TEST_F(CaptureWindowsTest, TheHintAlternatesOnlyBetweenItsTwoTexts) {
    Open();
    Click(FormCaptura::kCaptureTile);
    FormCapturaRect* overlay = WaitForOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->Hint(), "Right Click to Reset");
    // Each tick alternates the hint between entries 160 and 161.
    overlay->HintTick();
    EXPECT_EQ(overlay->Hint(), "Drag to select an area");
    overlay->HintTick();
    EXPECT_EQ(overlay->Hint(), "Right Click to Reset");
    // Once entry 160 changes, the shown hint matches neither entry.
    main.texts[160] = "Zurücksetzen";
    overlay->HintTick();
    EXPECT_EQ(overlay->Hint(), "Right Click to Reset") << "a text that is neither stays";
}

} // namespace
