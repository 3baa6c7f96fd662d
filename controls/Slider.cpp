/*
 * Lays out and paints the track bar and moves its handle widget. Sizes are kept in twips and
 * converted to pixels with CLng for the widgets. Every property setter and every foreign resize
 * reruns Layout, which fixes the height, places the groove pieces and puts the handle at its
 * Value's share of the track. The handle widget forwards its mouse events, in twips, to the
 * Handle_ methods, where a left-button drag moves the handle, recomputes Value and raises Change.
 */
#include "controls/Slider.h"

#include "controls/ColorMath.h"
#include "controls/SliderPictures.h"
#include "platform/twips.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace controls {

namespace {

constexpr double kTwipsPerPixel = platform::kTwipsPerPixel;
// The background band is drawn at this offset in twips, to the left of and above the widget's
// corner, so part of it is clipped.
constexpr double kBackgroundLeft = -60;
constexpr double kBackgroundTop = -45;

// Rounds halves to even: a twips value lying halfway between two pixels goes to the even one.
int ToPixels(double twips) { return CLng(twips / kTwipsPerPixel); }

// Button bits as the handle methods expect them: 1 left, 2 right, 4 middle. ButtonOf reuses this
// for the single button of a press or release.
int16_t ButtonsOf(Qt::MouseButtons buttons) {
    return int16_t((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                   (buttons & Qt::MiddleButton ? 4 : 0));
}

int16_t ButtonOf(Qt::MouseButton button) { return ButtonsOf(Qt::MouseButtons(button)); }

// Shift bits: 1 Shift, 2 Ctrl, 4 Alt.
int16_t ShiftOf(Qt::KeyboardModifiers modifiers) {
    return int16_t((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                   (modifiers & Qt::AltModifier ? 4 : 0));
}

// A real number rounded to two decimals, halves to even.
double RoundTwoDecimals(double value) { return std::nearbyint(value * 100.0) / 100.0; }

} // namespace

// The handle picture; it receives the mouse while a button pressed on it is
// held, wherever the pointer goes, and reports in twips relative to itself.
class SliderHandle : public QWidget {
public:
    // The picture sizes the widget, and the translucent background lets the slider show through
    // the transparent corners of the pointed shape.
    explicit SliderHandle(Slider* slider) : QWidget(slider), slider_(slider), picture_(SliderHandlePicture()) {
        resize(picture_.size());
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_); }
    void mousePressEvent(QMouseEvent* event) override {
        slider_->Handle_MouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers()), X(event), Y(event));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        slider_->Handle_MouseMove(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()), X(event), Y(event));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        slider_->Handle_MouseUp(ButtonOf(event->button()), ShiftOf(event->modifiers()), X(event), Y(event));
    }

private:
    // Qt gives pixels relative to the handle; multiplying by kTwipsPerPixel puts the events in the
    // same units as handleLeft_.
    static float X(const QMouseEvent* event) { return float(event->position().x() * kTwipsPerPixel); }
    static float Y(const QMouseEvent* event) { return float(event->position().y() * kTwipsPerPixel); }

    Slider* slider_;
    QImage picture_;
};

Slider::Slider(QWidget* parent, ControlHost* host)
    : QWidget(parent), host_(host ? host : &defaultHost_), handle_(new SliderHandle(this)) {
    // Sizes the widget from the default 3645 x 285 twips and places the handle before the first
    // paint.
    Layout();
}

void Slider::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Layout();
    // The host is told only after Layout has already moved the handle for the new value.
    host_->PropertyChanged(QStringLiteral("Enabled"));
}

void Slider::SetValue(int32_t value) {
    value_ = value;
    Layout();
    host_->PropertyChanged(QStringLiteral("Value"));
}

void Slider::SetMax(int32_t max) {
    max_ = max;
    Layout();
    host_->PropertyChanged(QStringLiteral("Max"));
}

// Changes the fields only; they show once the next Layout runs.
void Slider::InitProperties() {
    enabled_ = true;
    value_ = 0;
    max_ = 100;
}

void Slider::ReadProperties(const PropertyBag& bag) {
    // A key missing from the bag reads as the same default that InitProperties sets, and Layout
    // then shows the values read.
    enabled_ = bag.ReadProperty("Enabled", true).toBool();
    value_ = bag.ReadProperty("Value", 0).toInt();
    max_ = bag.ReadProperty("Max", 100).toInt();
    Layout();
}

void Slider::WriteProperties(PropertyBag& bag) const {
    // A value equal to its default is left out of the bag.
    bag.WriteProperty("Enabled", enabled_, true);
    bag.WriteProperty("Value", value_, 0);
    bag.WriteProperty("Max", max_, 100);
}

void Slider::SetSizeTwips(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    Layout();
}

void Slider::resizeEvent(QResizeEvent*) {
    // A resize caused by Layout already matches the stored twips and returns here, so Layout and
    // resizeEvent do not call each other endlessly.
    if (ToPixels(width_) == width() && ToPixels(height_) == height()) {
        return;
    }
    // A foreign resize is taken as the new size in twips; Layout then forces the height back to
    // 285 twips.
    width_ = width() * kTwipsPerPixel;
    height_ = height() * kTwipsPerPixel;
    Layout();
}

void Slider::Layout() {
    height_ = kHeightTwips;
    const QSize pixels(ToPixels(width_), ToPixels(height_));
    if (size() != pixels) {
        resize(pixels);
    }
    // With the fixed height of 285, the bar top is (285 - 60) / 2 = 112.5 and the handle top is
    // (285 - 270) / 2 = 7.5.
    barTop_ = (height_ - kBarHeight) / 2;
    rightCapLeft_ = width_ - kRightCapWidth;
    // For width 3645: the right cap starts at 3615, the middle is 3570 wide and the track is 3645
    // - 150 = 3495.
    middleWidth_ = width_ - kLeftCapWidth - kRightCapWidth;
    // The handle stands at (Value + 1) / (Max + 1) of the track; a step that
    // cannot be computed in 32 bits (Max of -1, Value or Max at the top of the
    // range) is left out and the handle keeps its place.
    const int64_t valuePlusOne = int64_t(value_) + 1;
    const int64_t maxPlusOne = int64_t(max_) + 1;
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    if (maxPlusOne != 0 && valuePlusOne <= kLargest && maxPlusOne <= kLargest) {
        // With Value 49, Max 99 and width 3645 the handle stands at 50 / 100 x 3495 = 1747.5
        // twips. Value -1 gives 0, and a Value above Max puts the handle past the track.
        handleLeft_ = double(valuePlusOne) / double(maxPlusOne) * TrackWidth();
    }
    handleTop_ = (height_ - kHandleHeight) / 2;
    PlaceHandle();
    update();
}

void Slider::PlaceHandle() { handle_->move(ToPixels(handleLeft_), ToPixels(handleTop_)); }

// Remembers where on the handle the button went down, so a drag keeps that point under the
// pointer.
void Slider::Handle_MouseDown(int16_t, int16_t, float X, float) { grabOffset_ = CLng(X); }

void Slider::Handle_MouseMove(int16_t Button, int16_t, float X, float) {
    if (Button != 1 || !enabled_) {
        return;
    }
    // X is relative to the handle, so handleLeft_ + X is the pointer's place on the track;
    // subtracting the grab offset gives the new left. For example, handle at 1000, grabbed at 60,
    // pointer now at 90 gives 1030.
    const int32_t newLeft = CLng(handleLeft_ - grabOffset_ + double(X));
    if (newLeft < 0 || newLeft > TrackWidth()) {
        return; // the handle does not stop at the end: the move is ignored
    }
    handleLeft_ = newLeft;
    PlaceHandle();
    // A width of exactly 150 twips leaves no track; Value then stays as it was.
    if (TrackWidth() != 0) {
        // The share is rounded to two decimals before scaling: 1030 / 3495 = 0.2947 becomes 0.29,
        // and Max 100 gives Value 29.
        const double r = RoundTwoDecimals(handleLeft_ / TrackWidth());
        value_ = CLng(double(max_) * r);
    }
    // Raised on every accepted move, even when the rounded Value did not change.
    emit Change(value_, max_);
}

void Slider::Handle_MouseUp(int16_t Button, int16_t Shift, float X, float Y) { emit MouseUp(Button, Shift, X, Y); }

void Slider::paintEvent(QPaintEvent*) {
    // The pictures are built once, on the first paint, and shared by every slider.
    static const QImage background = SliderBackgroundPicture();
    static const QImage leftCap = SliderLeftCapPicture();
    static const QImage middle = SliderMiddlePicture();
    static const QImage rightCap = SliderRightCapPicture();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(ToPixels(kBackgroundLeft), ToPixels(kBackgroundTop), background);
    const int barTop = ToPixels(barTop_);
    painter.drawImage(0, barTop, leftCap);
    // A slider no wider than both caps (75 twips) skips the middle, and the right cap may then
    // overlap the left one.
    if (middleWidth_ > 0) {
        // The one-pixel middle column is stretched over the whole middle width.
        painter.drawImage(QRect(ToPixels(kLeftCapWidth), barTop, ToPixels(middleWidth_), middle.height()), middle);
    }
    painter.drawImage(ToPixels(rightCapLeft_), barTop, rightCap);
}

} // namespace controls
