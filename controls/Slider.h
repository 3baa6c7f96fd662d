// The horizontal track bar built from pictures: a groove of a left cap, a
// stretched middle and a right cap, and a handle dragged with the left
// button. It holds an integer Value between 0 and Max (neither is enforced),
// raises Change on every accepted move of a drag and MouseUp when a button
// pressed on the handle is released. Positions and sizes are in twips.
#pragma once

#include "controls/ControlHost.h"
#include "controls/PropertyBag.h"

#include <QWidget>

#include <cstdint>

namespace controls {

class SliderHandle;

class Slider : public QWidget {
    Q_OBJECT

public:
    static constexpr int32_t kHeightTwips = 285;
    static constexpr int32_t kHandleWidth = 150;
    static constexpr int32_t kHandleHeight = 270;
    static constexpr int32_t kLeftCapWidth = 45;
    static constexpr int32_t kRightCapWidth = 30;
    static constexpr int32_t kBarHeight = 60;

    explicit Slider(QWidget* parent = nullptr, ControlHost* host = nullptr);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int32_t Value() const { return value_; }
    void SetValue(int32_t value);
    int32_t Max() const { return max_; }
    void SetMax(int32_t max);

    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // The control's size in twips; the layout keeps the height at 285.
    void SetSizeTwips(int32_t width, int32_t height);
    double WidthTwips() const { return width_; }
    double HeightTwips() const { return height_; }

    // Where the layout and the drag put the pieces, in twips.
    double HandleLeft() const { return handleLeft_; }
    double HandleTop() const { return handleTop_; }
    double BarTop() const { return barTop_; }
    double MiddleBarLeft() const { return kLeftCapWidth; }
    double MiddleBarWidth() const { return middleWidth_; }
    double RightBarLeft() const { return rightCapLeft_; }

    // The handle's mouse events, X and Y in twips relative to the handle.
    void Handle_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void Handle_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void Handle_MouseUp(int16_t Button, int16_t Shift, float X, float Y);

signals:
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
    // References to the control's own Value and Max.
    void Change(int32_t& MyVal, int32_t& myMaxVal);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void PlaceHandle();
    double TrackWidth() const { return width_ - kHandleWidth; }

    ControlHost defaultHost_;
    ControlHost* host_;
    SliderHandle* handle_;
    int32_t grabOffset_ = 0;
    int32_t value_ = 0;
    int32_t max_ = 100;
    bool enabled_ = true;

    double width_ = 3645;
    double height_ = kHeightTwips;
    double handleLeft_ = 0;
    double handleTop_ = 0;
    double barTop_ = 0;
    double middleWidth_ = 15;
    double rightCapLeft_ = 0;
};

} // namespace controls
