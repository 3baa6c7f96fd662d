// The capture panel: a small borderless window, always on top, that opens in
// the screen's bottom-right corner while the main window hides. A capture
// starts from the capture tile, from one of three system-wide hot keys
// (Alt+C, F8, Alt+F6) or at the end of a delayed-capture countdown; each
// hides the panel, grabs the desktop and opens the full-screen overlay on the
// frozen picture. The Cancel tile brings the main window back. The hot keys
// are held while the panel lives and given back when it closes; a key that
// another program holds is named on the panel.
#pragma once

#include "capture/CaptureCountdown.h"
#include "capture/FormCapturaRect.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QSpinBox;
class avAlphaView;

namespace platform {
class GlobalHotKeys;
class ScreenGrabber;
} // namespace platform

namespace quillex {

class MainWindowServices;

class FormCaptura : public QWidget {
    Q_OBJECT
public:
    // The tiles' indexes.
    static constexpr int kCaptureTile = 0;
    static constexpr int kCancelTile = 3;
    static constexpr int kCaptureAfterTile = 4;
    // How long the hidden panel leaves the screen to repaint before the grab.
    static constexpr int kGrabDelayMilliseconds = 200;

    // `grabber` outlives the panel; the panel holds `hotKeys` and gives them back when it goes.
    FormCaptura(MainWindowServices& main, platform::ScreenGrabber& grabber,
                std::unique_ptr<platform::GlobalHotKeys> hotKeys, QWidget* owner = nullptr);
    ~FormCaptura() override;

    // The capture command: hides the main window and shows the panel with the
    // desktop's grab and hot keys; the open panel when there is one already.
    static FormCaptura* Open(MainWindowServices& main, QWidget* owner);

    // A trigger: starts the capture unless one is under way already.
    void RequestCapture();
    // The action of every hot key.
    void HotkeyPressed(int id);
    // Closes the overlay and the panel and brings the main window back.
    void Finish();
    // One tick of the countdown timer.
    void CountdownTick();

    bool Capturing() const { return capturing_; }
    FormCapturaRect* Overlay() const { return overlay_; }
    const capture::CaptureCountdown& Countdown() const { return countdown_; }
    // The hot keys another program holds, as the panel names them; "" when it holds all.
    QString HotKeyNote() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildElements();
    avAlphaView* AddTile(int index, const QRect& place, const QImage& picture);
    void RegisterHotKeys();
    void TranslateElements();
    void TileEntered(int index, bool inside);
    void TilePressed(int index);
    void TileReleased(int index);
    void HideDelayBox();
    void ShowCountdown(bool counting);
    void GrabAndShowOverlay();

    MainWindowServices& main_;
    platform::ScreenGrabber& grabber_;
    std::unique_ptr<platform::GlobalHotKeys> hotKeys_;
    capture::CaptureCountdown countdown_;
    QTimer countdownTimer_;
    bool capturing_ = false;
    QPointer<FormCapturaRect> overlay_;
    QWidget* captureFrame_ = nullptr; // Label2(0)
    avAlphaView* captureAfterTile_ = nullptr;
    QLabel* countdownLabel_ = nullptr; // Label8
    QSpinBox* delayBox_ = nullptr;     // XPText1 with UpDown1
    QLabel* hotKeyNote_ = nullptr;
};

} // namespace quillex
