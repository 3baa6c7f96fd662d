#include "platform/ui/screen_grab.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cmath>

namespace platform {

QString NoX11DisplayMessage(const QString& platformName) {
    return QString("Screen capture needs an X11 display (X server or XWayland); "
                   "this session runs on \"%1\".")
        .arg(platformName);
}

bool GrabCoversScreen(const QSize& grabbed, const QSize& logical, double ratio) {
    const auto within = [ratio](int device, int logicalLength) {
        return device > 0 && std::abs(device - logicalLength * ratio) <= ratio / 2;
    };
    return within(grabbed.width(), logical.width()) && within(grabbed.height(), logical.height());
}

ScreenGrab DesktopScreenGrabber::CaptureDesktop() {
    // Only the X11 platform reads the real screen; the others give a picture
    // of nothing, which must never pass for a capture.
    const QString platformName = QGuiApplication::platformName();
    if (platformName != "xcb") return {{}, NoX11DisplayMessage(platformName)};
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {{}, "There is no screen to capture."};
    // Without a size the grab takes the whole screen in its own pixels, which
    // a size in logical pixels could miss by one at a fractional scale.
    QImage picture = screen->grabWindow(0).toImage();
    const double ratio = screen->devicePixelRatio();
    if (picture.isNull() || !GrabCoversScreen(picture.size(), screen->geometry().size(), ratio)) {
        return {{}, "The screen could not be read."};
    }
    picture = picture.convertToFormat(QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    return {picture, {}};
}

} // namespace platform
