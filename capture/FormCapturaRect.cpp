/*
 * Runs the capture overlay: it paints the frozen desktop, tracks the pointer in screen pixels,
 * draws guide lines and the selection band, and saves the chosen rectangle. Mouse positions arrive
 * in logical pixels and are converted with Ratio() through ScreenPixel, and painting converts
 * back. FollowPointer is the one place that moves the boxes, updates the readout and steers the
 * magnifier; enter, move and ShowOverScreen call it. A left release with a non-empty area calls
 * Capture, which saves the cut, runs finished_ and then reports either the saved file or the
 * error.
 */
#include "capture/FormCapturaRect.h"

#include "app/MainWindowServices.h"
#include "capture/CaptureFile.h"
#include "capture/CaptureGeometry.h"
#include "capture/Magnifier.h"
#include "platform/services/services.h"
#include "platform/ui/twips_geometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace quillex {

namespace {

using platform::PlaceInTwips;
using platform::TwipsToPixels;

const QColor kGuideColour(0xEA, 0x85, 0x15);
const QColor kBandColour(0xFF, 0x00, 0x00);
const QColor kHintColour(0xFF, 0xFF, 0xC0);
// The alpha of 220 leaves the boxes slightly translucent over the frozen desktop.
const QColor kBoxColour(40, 40, 48, 220);
constexpr int kGuideWidth = 2;
constexpr int kBandWidth = 2;
const QString kFirstHint = "Right Click to Reset";

QWidget* AddBox(QWidget* parent, const char* name, int widthTwips, int heightTwips) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->resize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
    // Presses and moves over a box pass through to the overlay, so drawing never stops at a box.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, kBoxColour);
    box->setPalette(palette);
    return box;
}

QLabel* AddBoxText(QWidget* box, const char* name, const QString& text, double points, const QColor& colour,
                   int leftTwips, int topTwips) {
    auto* label = new QLabel(text, box);
    label->setObjectName(name);
    QFont font("Tahoma");
    font.setPointSizeF(points);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(TwipsToPixels(leftTwips), TwipsToPixels(topTwips));
    return label;
}

} // namespace

FormCapturaRect::FormCapturaRect(MainWindowServices& main, QImage screen, std::function<void()> finished,
                                 QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), main_(main),
      screen_(std::move(screen)), finished_(std::move(finished)) {
    setObjectName("FormCapturaRect");
    setCursor(Qt::CrossCursor);
    // Mouse tracking delivers moves with no button held, which keeps the guides, readout and
    // magnifier following before a press.
    setMouseTracking(true);
    // Strong focus lets the overlay receive Escape in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // The window's logical size is the image's size divided by its ratio: a 2880x1620 grab at
    // ratio 1.5 gives a 1920x1080 overlay.
    resize(screen_.deviceIndependentSize().toSize());
    BuildBoxes();
    hintTimer_.setInterval(kHintMilliseconds);
    connect(&hintTimer_, &QTimer::timeout, this, &FormCapturaRect::HintTick);
    hintTimer_.start();
}

void FormCapturaRect::BuildBoxes() {
    magnifier_ = new capture::Magnifier(screen_, this);
    PlaceInTwips(magnifier_, 360, 240, 2250, 2250);
    sizeBox_ = AddBox(this, "Label1", 2325, 390);
    readout_ = AddBoxText(sizeBox_, "Label1k", "0", 14.25, Qt::white, 360, 30);
    hintBox_ = AddBox(this, "Picture2", 2250, 405);
    hint_ = AddBoxText(hintBox_, "Label2", kFirstHint, 9.75, kHintColour, 285, 60);
    // The readout fills the box to its right edge, so a longer size text still fits after
    // adjustSize.
    readout_->setMinimumWidth(sizeBox_->width() - readout_->x());
    // Centred across the whole box, so a wider face than designed still shows all of the hint.
    hint_->setAlignment(Qt::AlignHCenter);
    hint_->setGeometry(0, hint_->y(), hintBox_->width(), hintBox_->height() - hint_->y());
    const capture::BoxTops tops =
        capture::BottomArrangement(height(), {sizeBox_->height(), magnifier_->height(), hintBox_->height()});
    PlaceBoxes(tops.sizeBox, tops.magnifier, tops.hintBox);
}

void FormCapturaRect::ShowOverScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(QRect(screen ? screen->geometry().topLeft() : QPoint(), size()));
    show();
    raise();
    activateWindow();
    setFocus();
    // The pointer may not move for a while: the magnifier and the readout
    // show its place from the start. Qt gives that place in whole logical
    // pixels, one screen pixel off at most; the enter event that follows
    // when the overlay appears under the pointer gives it exactly.
    FollowPointer(mapFromGlobal(QPointF(QCursor::pos())));
    update();
}

void FormCapturaRect::enterEvent(QEnterEvent* event) {
    FollowPointer(event->position());
    update();
}

double FormCapturaRect::Ratio() const { return screen_.devicePixelRatio(); }

QString FormCapturaRect::Readout() const { return readout_->text(); }
QString FormCapturaRect::Hint() const { return hint_->text(); }
bool FormCapturaRect::BoxesVisible() const { return magnifier_->isVisible(); }

// The size box and the hint box take the magnifier's left edge and width, so the three boxes stack
// as one column.
void FormCapturaRect::PlaceBoxes(int sizeBoxTop, int magnifierTop, int hintBoxTop) {
    const int left = magnifier_->x();
    magnifier_->move(left, magnifierTop);
    sizeBox_->setGeometry(left, sizeBoxTop, magnifier_->width(), sizeBox_->height());
    hintBox_->setGeometry(left, hintBoxTop, magnifier_->width(), hintBox_->height());
    hint_->setFixedWidth(hintBox_->width());
}

void FormCapturaRect::SetBoxesVisible(bool visible) {
    // The guides are tied to the boxes: a press shows both, and a release hides both.
    guidesVisible_ = visible;
    magnifier_->setVisible(visible);
    sizeBox_->setVisible(visible);
    hintBox_->setVisible(visible);
    update();
}

void FormCapturaRect::HintTick() {
    const QString reset = QString::fromStdString(main_.LangTextEntry(kResetHintEntry));
    const QString drag = QString::fromStdString(main_.LangTextEntry(kDragHintEntry));
    // The hint alternates only once its text equals one of the two entries; any other text, such
    // as kFirstHint when it matches neither, is left unchanged.
    if (hint_->text() == drag) {
        hint_->setText(reset);
    } else if (hint_->text() == reset) {
        hint_->setText(drag);
    }
}

void FormCapturaRect::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // QPainter honours the image's devicePixelRatio, so the grab fills the window in logical
    // pixels.
    painter.drawImage(0, 0, screen_);
    if (guidesVisible_) {
        // pointer_ is in screen pixels, so it is divided back: at ratio 1.5 a pointer at (300,150)
        // draws its guides at (200,100).
        const QPointF pointer = QPointF(pointer_) / Ratio();
        painter.setPen(QPen(kGuideColour, kGuideWidth));
        painter.drawLine(QPointF(0, pointer.y()), QPointF(width(), pointer.y()));
        painter.drawLine(QPointF(pointer.x(), 0), QPointF(pointer.x(), height()));
    }
    if (drawing_) {
        painter.setPen(QPen(kBandColour, kBandWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(capture::ToLogicalPixels(capture::SelectionRect(start_, last_), Ratio()));
    }
}

QPoint FormCapturaRect::ScreenPixel(const QPointF& logical) const { return capture::ToScreenPixels(logical, Ratio()); }

void FormCapturaRect::mousePressEvent(QMouseEvent* event) {
    const QPoint at = ScreenPixel(event->position());
    // Any button other than left marks the rectangle as cancelled; drawing starts only when the
    // left button is the one held.
    cancelled_ = event->button() != Qt::LeftButton;
    drawing_ = event->buttons() == Qt::LeftButton;
    SetBoxesVisible(true);
    // Every press resets the band's start and end to the press point, so a new press always begins
    // a fresh rectangle.
    start_ = last_ = pointer_ = at;
    update();
}

// The boxes are widgets and move in logical pixels; the readout and the
// magnifier speak of the screen's pixels.
void FormCapturaRect::FollowPointer(const QPointF& at) {
    pointer_ = ScreenPixel(at);
    // When ArrangementFor gives no arrangement the boxes stay where they are; the readout and
    // magnifier still follow.
    if (auto tops = capture::ArrangementFor(at.toPoint(), height(),
                                            {sizeBox_->height(), magnifier_->height(), hintBox_->height()})) {
        PlaceBoxes(tops->sizeBox, tops->magnifier, tops->hintBox);
    }
    readout_->setText(capture::SizeReadout(start_, pointer_));
    readout_->adjustSize();
    magnifier_->Follow(pointer_);
}

void FormCapturaRect::mouseMoveEvent(QMouseEvent* event) {
    FollowPointer(event->position());
    // Drawing stops for good once any other button joins or the left is let go; it does not resume
    // on the same drag.
    drawing_ = drawing_ && event->buttons() == Qt::LeftButton;
    if (drawing_) last_ = pointer_;
    update();
}

void FormCapturaRect::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = ScreenPixel(event->position());
    const bool left = event->button() == Qt::LeftButton;
    // The left release that follows a right press mid-drag is swallowed and clears the flag, so a
    // cancelled rectangle is never captured; the right release before it has already hidden the
    // boxes.
    if (left && cancelled_) {
        cancelled_ = false;
        return;
    }
    drawing_ = false;
    SetBoxesVisible(false);
    // A release of any other button only ends the drawing; it never captures.
    if (!left) return;
    // The frozen desktop lies at the overlay's origin, so its pixels are the
    // ones the rectangle showed; a release beyond it (on another monitor, say)
    // keeps only the part on the desktop.
    const QRect area = capture::SelectionRect(start_, at).intersected(screen_.rect());
    // A click without a drag, or a rectangle with no pixel of the desktop,
    // chooses nothing; the user can draw again. (An empty rectangle would
    // copy the whole desktop.)
    if (area.isEmpty()) return;
    Capture(area);
}

void FormCapturaRect::Capture(const QRect& area) {
    // The overlay hides before saving, so it stops taking input while the file is written.
    hide();
    const std::string folder = main_.n();
    const capture::SavedCapture saved =
        capture::SaveCapture(screen_.copy(area), folder, platform::services().clock->Now());
    // finished_ runs whether or not the save worked, so the capture windows close before any
    // message or hand-over to the main window.
    finished_();
    if (!saved.ok()) {
        platform::services().messageBoxes->Show("The capture could not be saved as " + saved.path + ": " + saved.error +
                                                    ".",
                                                platform::MB_OK | platform::MB_ICONEXCLAMATION, "");
        return;
    }
    main_.capt(saved.path, saved.name);
}

void FormCapturaRect::keyPressEvent(QKeyEvent* event) {
    // Escape ends the capture through finished_ without saving anything; other keys are ignored.
    if (event->key() == Qt::Key_Escape) finished_();
}

} // namespace quillex
