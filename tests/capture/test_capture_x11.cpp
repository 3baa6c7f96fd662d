// The screen grab, the hot keys and the whole capture on a real X server
// (run under xvfb-run): real pixels, real key grabs that other clients see,
// and real key presses and mouse drags sent with xdotool. Run also with
// QT_SCALE_FACTOR=2: windows are placed in logical pixels, while the X
// server, xdotool and the captured pictures count the screen's own pixels.
#include "capture/FormCaptura.h"
#include "capture/FormCapturaRect.h"
#include "capture/Magnifier.h"
#include "platform/ui/desktop_hotkeys.h"
#include "platform/ui/screen_grab.h"

#include "app/build/OutputNames.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WidgetApplication.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <xcb/xcb.h>

namespace {

using quillex::FormCaptura;

constexpr uint32_t kVirtualKeyF8 = 0x77;

// Another X client, which tries to grab keys on the root window as any program would.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(connection_); }
    // True when the grab of `keysym` under `modifiers` was granted.
    bool Grab(uint32_t keysym, uint16_t modifiers) {
        const xcb_keycode_t keycode = Keycode(keysym);
        if (!keycode) return false;
        xcb_generic_error_t* error =
            xcb_request_check(connection_, xcb_grab_key_checked(connection_, 1, root_, modifiers, keycode,
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return !error;
    }
    // The root window's size: the whole screen in its own pixels.
    QSize RootSize() {
        auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr);
        const QSize size = geometry ? QSize(geometry->width, geometry->height) : QSize();
        std::free(geometry);
        return size;
    }
    // Returns once the server has let the keys go.
    void UngrabAll() {
        std::free(
            xcb_request_check(connection_, xcb_ungrab_key_checked(connection_, XCB_GRAB_ANY, root_, XCB_MOD_MASK_ANY)));
    }

private:
    xcb_keycode_t Keycode(uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* mapping = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
        if (!mapping) return 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        xcb_keycode_t found = 0;
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(mapping) && !found; ++i)
            if (keysyms[i] == keysym) found = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
        std::free(mapping);
        return found;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
};

const uint32_t kKeysymC = 'c', kKeysymF6 = 0xFFC3, kKeysymF8 = 0xFFC5;

void Xdotool(const std::string& arguments) { ASSERT_TRUE(fixtures::RunCommand("xdotool " + arguments)); }

// A length in logical pixels, in the screen's own pixels.
int Px(int logical) { return qRound(logical * QGuiApplication::primaryScreen()->devicePixelRatio()); }
// xdotool's words for a move to the logical place (x, y).
std::string MoveTo(int x, int y) { return "mousemove " + std::to_string(Px(x)) + " " + std::to_string(Px(y)); }

bool Exposed(QWidget* widget) { return widget && widget->windowHandle() && widget->windowHandle()->isExposed(); }

// Two colours side by side in a window at the screen's origin.
class ColourWindow : public QWidget {
public:
    ColourWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setGeometry(0, 0, 200, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, 100, 100, QColor(220, 30, 40));
        painter.fillRect(100, 0, 100, 100, QColor(20, 60, 230));
        painted = true;
    }

public:
    bool painted = false;
};

class CaptureX11Test : public ::testing::Test {
public:
    void SetUp() override {
        fixtures::WidgetApplication();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this test under xvfb-run";
    }
};

TEST_F(CaptureX11Test, TheGrabReadsWhatTheScreenShows) {
    ColourWindow window;
    window.show();
    ASSERT_TRUE(fixtures::RunEventsUntil([&] { return Exposed(&window) && window.painted; }));
    // The server draws the window's contents once the frame is handed over.
    fixtures::RunEventsUntil([] { return false; }, 300);
    const platform::ScreenGrab grab = platform::DesktopScreenGrabber().CaptureDesktop();
    ASSERT_TRUE(grab.ok()) << grab.error.toStdString();
    EXPECT_EQ(grab.picture.size(), OtherClient().RootSize());
    EXPECT_EQ(grab.picture.devicePixelRatio(), QGuiApplication::primaryScreen()->devicePixelRatio());
    EXPECT_EQ(QColor(grab.picture.pixel(Px(50), Px(50))), QColor(220, 30, 40));
    EXPECT_EQ(QColor(grab.picture.pixel(Px(150), Px(50))), QColor(20, 60, 230));
    EXPECT_EQ(QColor(grab.picture.pixel(Px(200) - 1, Px(100) - 1)), QColor(20, 60, 230));
    EXPECT_NE(QColor(grab.picture.pixel(Px(200), Px(50))), QColor(20, 60, 230));
}

TEST_F(CaptureX11Test, AHotKeyIsHeldAgainstOthersFiresUnderNumLockAndIsGivenBack) {
    OtherClient other;
    int presses = 0;
    {
        auto keys = platform::MakeDesktopHotKeys();
        keys->SetPressedHandler([&](int id) { presses += id == 7; });
        ASSERT_TRUE(keys->RegisterHotKey(7, 0, kVirtualKeyF8));
        EXPECT_FALSE(other.Grab(kKeysymF8, 0));
        EXPECT_FALSE(other.Grab(kKeysymF8, XCB_MOD_MASK_2)) << "held under NumLock too";
        Xdotool("key F8");
        EXPECT_TRUE(fixtures::RunEventsUntil([&] { return presses == 1; }));
        Xdotool("key Num_Lock key F8 key Num_Lock");
        EXPECT_TRUE(fixtures::RunEventsUntil([&] { return presses == 2; }));
        keys->UnregisterHotKey(7);
        EXPECT_TRUE(other.Grab(kKeysymF8, 0));
        other.UngrabAll();
        ASSERT_TRUE(keys->RegisterHotKey(7, 0, kVirtualKeyF8));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(other.Grab(kKeysymF8, 0)) << "the set gives its keys back when it goes";
    other.UngrabAll();
}

TEST_F(CaptureX11Test, ThePanelNamesATakenKeyAndReleasesItsKeysWhenItCloses) {
    fixtures::FakeServices services;
    fixtures::TempDir work;
    fixtures::FakeMainWindow main(work.path().string());
    OtherClient other;
    ASSERT_TRUE(other.Grab(kKeysymC, XCB_MOD_MASK_1));
    QPointer<FormCaptura> panel = FormCaptura::Open(main, nullptr);
    EXPECT_EQ(panel->HotKeyNote(), "Held by another program: Alt+C");
    EXPECT_FALSE(main.visible());
    other.UngrabAll();
    EXPECT_FALSE(other.Grab(kKeysymF8, 0));
    EXPECT_FALSE(other.Grab(kKeysymF6, XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
    panel->Finish();
    ASSERT_TRUE(fixtures::RunEventsUntil([&] { return panel.isNull(); }));
    EXPECT_TRUE(main.visible());
    EXPECT_TRUE(other.Grab(kKeysymF8, 0));
    EXPECT_TRUE(other.Grab(kKeysymF6, XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
    EXPECT_TRUE(other.Grab(kKeysymC, XCB_MOD_MASK_1));
    other.UngrabAll();
}

// The colour window on the screen and the capture panel open over it.
struct CaptureScene {
    // True when both show.
    bool Open() {
        window.show();
        if (!fixtures::RunEventsUntil([&] { return Exposed(&window) && window.painted; })) return false;
        panel = FormCaptura::Open(main, nullptr);
        return fixtures::RunEventsUntil([&] { return Exposed(panel); });
    }

    fixtures::FakeServices services;
    fixtures::TempDir work;
    fixtures::FakeMainWindow main{work.path().string()};
    ColourWindow window;
    QPointer<FormCaptura> panel;
};

TEST_F(CaptureX11Test, AHotKeyAndADragAddTheRectangleOfTheScreenToTheList) {
    CaptureScene scene;
    auto& [services, work, main, window, panel] = scene;
    services.clock.now = std::chrono::system_clock::now();
    ASSERT_TRUE(scene.Open());
    Xdotool("key alt+c");
    ASSERT_TRUE(fixtures::RunEventsUntil([&] { return panel && Exposed(panel->Overlay()); }));
    fixtures::RunEventsUntil([] { return false; }, 200);
    // From inside the red half to inside the blue half: 80 x 40 logical pixels.
    Xdotool(MoveTo(140, 70) + " mousedown 1 " + MoveTo(100, 50) + " sleep 0.1 " + MoveTo(60, 30) + " mouseup 1");
    ASSERT_TRUE(fixtures::RunEventsUntil([&] { return !main.List1().entries().empty(); }));
    EXPECT_TRUE(main.visible());
    const std::string name = main.List1().entries()[0];
    EXPECT_EQ(name, build::TimeStamp(services.clock.now) + ".jpg");
    const auto bytes = fixtures::ReadFile(work.path() / name);
    const QImage saved = QImage::fromData(bytes.data(), int(bytes.size()), "BMP");
    ASSERT_EQ(saved.size(), QSize(Px(80), Px(40)));
    EXPECT_EQ(QColor(saved.pixel(Px(40) - 1, Px(20))), QColor(220, 30, 40));
    EXPECT_EQ(QColor(saved.pixel(Px(40), Px(20))), QColor(20, 60, 230));
    EXPECT_TRUE(fixtures::RunEventsUntil([&] { return panel.isNull(); }));
}

TEST_F(CaptureX11Test, TheOverlayShowsThePointersPlaceBeforeItMoves) {
    CaptureScene scene;
    QPointer<FormCaptura>& panel = scene.panel;
    ASSERT_TRUE(scene.Open());
    // A screen pixel that is not the first of a logical pixel at scale 2.
    const QPoint pointer(Px(120) + 1, Px(45) + 1);
    Xdotool("mousemove " + std::to_string(pointer.x()) + " " + std::to_string(pointer.y()) + " key F8");
    ASSERT_TRUE(fixtures::RunEventsUntil([&] { return panel && Exposed(panel->Overlay()); }));
    quillex::FormCapturaRect& overlay = *panel->Overlay();
    const QString place = QString("%1 X %2").arg(pointer.x()).arg(pointer.y());
    EXPECT_TRUE(fixtures::RunEventsUntil([&] { return overlay.Readout() == place; }))
        << overlay.Readout().toStdString();
    const QRect source = overlay.Magnifier().Source();
    EXPECT_EQ(source.topLeft() + QPoint(source.width() / 2, source.height() / 2), pointer);
    // The magnifier shows the blue half around the pointer, not white.
    auto* magnifier = overlay.findChild<quillex::capture::Magnifier*>();
    EXPECT_EQ(QColor(magnifier->grab().toImage().pixel(20, 20)), QColor(20, 60, 230));
    panel->Finish();
    EXPECT_TRUE(fixtures::RunEventsUntil([&] { return panel.isNull(); }));
}

TEST_F(CaptureX11Test, EscapeOnTheOverlayLeavesWithoutAFile) {
    fixtures::FakeServices services;
    fixtures::TempDir work;
    fixtures::FakeMainWindow main(work.path().string());
    QPointer<FormCaptura> panel = FormCaptura::Open(main, nullptr);
    ASSERT_TRUE(fixtures::RunEventsUntil([&] { return Exposed(panel); }));
    Xdotool("key F8");
    ASSERT_TRUE(fixtures::RunEventsUntil([&] { return panel && Exposed(panel->Overlay()); }));
    ASSERT_TRUE(fixtures::RunEventsUntil([&] { return panel && panel->Overlay()->hasFocus(); }));
    Xdotool("key Escape");
    EXPECT_TRUE(fixtures::RunEventsUntil([&] { return panel.isNull(); }));
    EXPECT_TRUE(main.visible());
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}

} // namespace
