/*
 * Runs one screen capture from end to end on an X server and checks what it made. CaptureOnScreen
 * checks the platform, the area and xdotool, then puts a known picture on screen and grabs the
 * desktop as the reference. It then drives the real panel and overlay with xdotool, waiting on the
 * event loop after each step. Last, it compares the listed work copy pixel by pixel with the same
 * rectangle of the grab.
 */
#include "bench/ScreenCaptureUser.h"

#include "app/frmTEST.h"
#include "capture/CaptureGeometry.h"
#include "capture/FormCaptura.h"
#include "platform/ui/avAlphaView.h"
#include "platform/ui/screen_grab.h"
#include "tests/support/EventWait.h"
#include "tests/support/Fixtures.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bench {

namespace {

// A null widget or window handle gives false, so the polls below can start before the panel or
// overlay exists.
bool Exposed(QWidget* widget) { return widget && widget->windowHandle() && widget->windowHandle()->isExposed(); }

// True only when the command succeeded; its output is discarded.
bool Xdotool(const std::string& arguments) { return fixtures::RunCommand("xdotool " + arguments + " >/dev/null"); }

// xdotool's words for a move to `at`, in the X server's (the screen's) pixels.
std::string MoveTo(const QPoint& at) { return "mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()); }

// Always false, so callers can return its result directly.
bool Fail(const char* why) {
    std::fprintf(stderr, "build_bench --capture: %s\n", why);
    return false;
}

} // namespace

// Reads exactly four words, so the caller must make sure four exist.
std::optional<QRect> ParseCaptureArea(const char* const* words) {
    int values[4];
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        const long value = std::strtol(words[i], &end, 10);
        // Each word must be a whole decimal from 0 to 100000: "10x" is rejected, as end stops at
        // 'x'.
        if (end == words[i] || *end != '\0' || value < 0 || value > 100000) return std::nullopt;
        values[i] = int(value);
    }
    // X and Y may be 0, but an empty width or height gives nothing.
    if (values[2] < 1 || values[3] < 1) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

bool CaptureOnScreen(quillex::frmTEST& window, const QRect& area, const std::string& backdrop) {
    if (QGuiApplication::platformName() != "xcb") return Fail("needs an X server: run it under xvfb-run");
    const QRect screen(QPoint(), QGuiApplication::primaryScreen()->size());
    if (!screen.contains(area)) return Fail("the rectangle does not lie on the screen");
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) return Fail("needs xdotool");

    QLabel picture;
    picture.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    picture.setPixmap(QPixmap(QString::fromStdString(backdrop)));
    picture.move(0, 0);
    if (!backdrop.empty()) picture.show();
    window.hide();
    // The condition is never true, so this just runs events for 300 ms, letting the backdrop paint
    // and the window hide before the grab.
    fixtures::RunEventsUntil([] { return false; }, 300);
    const platform::ScreenGrab shown = platform::DesktopScreenGrabber().CaptureDesktop();
    if (!shown.ok()) return Fail(shown.error.toUtf8().constData());

    // The count before the capture, so its end shows as the list growing.
    const size_t listed = window.List1().entries().size();
    window.a_Click(20);
    auto* panel = window.findChild<quillex::FormCaptura*>();
    if (!fixtures::RunEventsUntil([&] { return Exposed(panel); })) return Fail("the capture panel did not show");
    auto* tile = panel->findChild<avAlphaView*>(QString("regn%1").arg(quillex::FormCaptura::kCaptureTile));
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // Logical global coordinates converted to the screen's pixels, which xdotool works in.
    const QPoint tileCentre = quillex::capture::ToScreenPixels(tile->mapToGlobal(tile->rect().center()), ratio);
    if (!Xdotool(MoveTo(tileCentre) + " click 1")) return Fail("xdotool failed");
    if (!fixtures::RunEventsUntil([&] { return panel && Exposed(panel->Overlay()); }))
        return Fail("the capture overlay did not show");
    // Another 200 ms of events after the overlay shows, before the drag begins.
    fixtures::RunEventsUntil([] { return false; }, 200);
    // The area is in logical pixels, as the user sees the overlay; the drag
    // and the picture it gives are in the screen's.
    const QPoint from = quillex::capture::ToScreenPixels(area.topLeft(), ratio);
    const QPoint to = quillex::capture::ToScreenPixels(area.topLeft() + QPoint(area.width(), area.height()), ratio);
    // The pointer passes through the midpoint, with a pause, between the press and the release.
    if (!Xdotool(MoveTo(from) + " mousedown 1 " + MoveTo((from + to) / 2) + " sleep 0.1 " + MoveTo(to) + " mouseup 1"))
        return Fail("xdotool failed");
    if (!fixtures::RunEventsUntil([&] { return window.List1().entries().size() > listed && window.isVisible(); }))
        return Fail("the capture did not join the list");

    // The work copy is JPEG now; its pixels are compared with what the screen showed within JPEG's loss.
    const std::string name = window.List1().entries().back();
    const QImage copy =
        QImage(QString::fromStdString(window.List1().workFolder() + "/" + name)).convertToFormat(QImage::Format_RGB32);
    // to - (1, 1) is the inclusive bottom-right corner. For example, 321 x 123 at (0, 0) and ratio
    // 2 gives to = (642, 246) and a 642 x 246 rectangle.
    const QImage expected = shown.picture.copy(QRect(from, to - QPoint(1, 1)));
    if (copy.size() != expected.size()) return Fail("the capture is not the size of the rectangle");
    long difference = 0;
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) {
            const QRgb a = copy.pixel(x, y), b = expected.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean absolute difference per colour channel, from 0 to 255.
    const double mean = double(difference) / (3.0 * copy.width() * copy.height());
    std::printf("captured %dx%d at %d,%d as %s (%dx%d screen pixels): mean difference from the screen %.2f of 255\n",
                area.width(), area.height(), area.x(), area.y(), name.c_str(), copy.width(), copy.height(), mean);
    // JPEG's loss stays far below this; another picture does not.
    constexpr double kMostJpegLoss = 12;
    if (mean > kMostJpegLoss) return Fail("the listed copy does not hold what the screen showed");
    return true;
}

} // namespace bench
