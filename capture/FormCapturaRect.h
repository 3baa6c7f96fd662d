// The capture overlay: a borderless, always-on-top window over the whole
// screen showing the frozen desktop. The user drags a rectangle with the
// left button, helped by guide lines through the pointer, a size readout
// and a magnifier; the release saves the rectangle into the work folder and
// hands it to the main window's list. A right press cancels the rectangle
// being drawn, Escape abandons the capture. A click without a drag chooses
// nothing: the overlay stays open. The rectangle, its readout and the
// magnifier are in the screen's own pixels, the frozen picture's: on a
// scaled display the capture holds every pixel the screen showed.
#pragma once

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace quillex {

class MainWindowServices;

namespace capture {
class Magnifier;
}

class FormCapturaRect : public QWidget {
public:
    static constexpr int kHintMilliseconds = 3000;
    // The UI texts the hint alternates between.
    static constexpr int kResetHintEntry = 160;
    static constexpr int kDragHintEntry = 161;

    // `screen` is the frozen desktop in the screen's pixels, with their ratio
    // to logical pixels as its devicePixelRatio(); `finished` closes the
    // capture windows and brings the main window back.
    FormCapturaRect(MainWindowServices& main, QImage screen, std::function<void()> finished, QWidget* owner);

    // Covers the primary screen, takes the keyboard and follows the pointer from where it is.
    void ShowOverScreen();

    QString Readout() const;
    QString Hint() const;
    const capture::Magnifier& Magnifier() const { return *magnifier_; }
    bool BoxesVisible() const;
    // One tick of the hint timer.
    void HintTick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildBoxes();
    void PlaceBoxes(int sizeBoxTop, int magnifierTop, int hintBoxTop);
    void SetBoxesVisible(bool visible);
    // Screen pixels to one logical pixel.
    double Ratio() const;
    QPoint ScreenPixel(const QPointF& logical) const;
    // Guides, boxes, readout and magnifier to the pointer at `at`, in logical pixels.
    void FollowPointer(const QPointF& at);
    // Saves `area`, a part of the frozen desktop, and hands it to the list.
    void Capture(const QRect& area);

    MainWindowServices& main_;
    const QImage screen_;
    std::function<void()> finished_;
    capture::Magnifier* magnifier_ = nullptr; // PictureBox1
    QWidget* sizeBox_ = nullptr;              // Label1
    QLabel* readout_ = nullptr;               // Label1k
    QWidget* hintBox_ = nullptr;              // Picture2
    QLabel* hint_ = nullptr;                  // Label2
    QTimer hintTimer_;
    bool guidesVisible_ = true;
    // The pointer, the press and the band's end, in screen pixels.
    QPoint pointer_;
    QPoint start_;
    QPoint last_;
    bool drawing_ = false;   // the left button alone is held since it was pressed
    bool cancelled_ = false; // "canc": another button was pressed
};

} // namespace quillex
