#include "platform/ui/screen_grab.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform {

QString NoX11DisplayMessage(const QString& platformName) {
    return QString("Screen capture needs an X11 display (X server or XWayland); "
                   "this session runs on \"%1\".")
        .arg(platformName);
}

ScreenGrab DesktopScreenGrabber::CaptureDesktop() {
    // Only the X11 platform reads the real screen; the others give a picture
    // of nothing, which must never pass for a capture.
    const QString platformName = QGuiApplication::platformName();
    if (platformName != "xcb") return {{}, NoX11DisplayMessage(platformName)};
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {{}, "There is no screen to capture."};
    const QRect area = screen->geometry();
    QImage picture = screen->grabWindow(0, 0, 0, area.width(), area.height()).toImage();
    if (picture.isNull() || picture.width() != area.width() || picture.height() != area.height()) {
        return {{}, "The screen could not be read."};
    }
    return {picture.convertToFormat(QImage::Format_RGB32), {}};
}

} // namespace platform
