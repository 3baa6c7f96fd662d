// The overlay's magnifier: the part of the frozen screen around the pointer,
// enlarged to fill the box, on white, with a frame and a cross through its centre.
// It enlarges the screen's own pixels: at any scale one of them fills six of
// the box's screen pixels each way.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace quillex::capture {

class Magnifier : public QWidget {
public:
    // Screen pixels to one magnified pixel, in percent.
    static constexpr int kZoomPercent = 600;

    Magnifier(const QImage& screen, QWidget* parent);

    // Shows the part of the screen around `pointer`, in screen pixels.
    void Follow(const QPoint& pointer);
    // The part of the frozen screen shown, in its pixels.
    const QRect& Source() const { return source_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& screen_;
    QRect source_;
};

} // namespace quillex::capture
