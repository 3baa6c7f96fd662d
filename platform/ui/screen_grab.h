// Reading what the screen shows: the whole primary screen as a picture.
// The desktop grab reads the X11 root window through Qt; where there is no
// X server (the offscreen platform, a Wayland session without XWayland) it
// says so instead of handing back a black picture. Tests use a fake.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace platform {

// A grab's picture, or why there is none.
struct ScreenGrab {
    // In the screen's own (device) pixels; its devicePixelRatio() is how many
    // of them make one of Qt's logical pixels on that screen.
    QImage picture;
    QString error; // empty when the picture holds the screen
    bool ok() const { return error.isEmpty(); }
};

class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The whole primary screen, from (0, 0) to its size in device pixels.
    virtual ScreenGrab CaptureDesktop() = 0;
};

// The grabber of the running desktop.
class DesktopScreenGrabber : public ScreenGrabber {
public:
    ScreenGrab CaptureDesktop() override;
};

// The message a grab gives where the display cannot be read.
QString NoX11DisplayMessage(const QString& platformName);

// True when a grab of `grabbed` device pixels holds a whole screen of
// `logical` pixels at `ratio` device pixels to one logical pixel. Qt rounds
// the screen's device size divided by the ratio to get its logical size, so
// the device size lies within half a ratio of logical size times ratio.
bool GrabCoversScreen(const QSize& grabbed, const QSize& logical, double ratio);

} // namespace platform
