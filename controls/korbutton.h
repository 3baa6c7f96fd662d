// The owner-drawn push button of both programs: twelve painted looks, a
// caption with an access key and an optional picture, a hot look while the
// pointer is over it, an optional latched (check-box) mode, and the events
// Click, DblClick, MouseEnter, MouseLeave, MouseMove, MouseUp, MouseDown,
// KeyDown, KeyUp (and KeyPress, declared but never raised), numbered from 1
// in that order.
//
// The widget is its own drawing surface, in pixels; its outer size is kept in
// twips (15 a pixel). Mouse moves and the mouse-leave notice pass through the
// surface's message window, where the hover interception handles them after
// the surface's own procedure.
#pragma once

#include "controls/ControlHost.h"
#include "controls/DrawingSurface.h"
#include "controls/MessageInterception.h"
#include "controls/MessageWindow.h"
#include "controls/PropertyBag.h"
#include "platform/twips.h"
#include "platform/types.h"
#include "platform/ui/caption_fit.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QShortcut;

namespace controls {

// A picture shown beside the caption: a bitmap (type 1) or an icon (type 3).
struct ButtonPicture {
    static constexpr int kBitmap = 1;
    static constexpr int kIcon = 3;
    int type = kBitmap;
    QImage image;
};

// Which program's copy of the control: the language-file editor numbers its
// looks differently, draws its caption on one line at the left and has an About box.
enum class ButtonVariant { MainProgram, LanguageEditor };

class korbutton : public QWidget, public InterceptTarget, public platform::FittingCaption {
    Q_OBJECT

public:
    static constexpr int32_t kMinimumSizeTwips = 220;
    static constexpr int32_t kTwipsPerPixel = platform::kTwipsPerPixel;

    enum DrawState : int32_t { kNormal = 0, kHot = 1, kDown = 2 };

    explicit korbutton(QWidget* parent = nullptr, ControlHost* host = nullptr,
                       ButtonVariant variant = ButtonVariant::MainProgram);
    ~korbutton() override;

    // 1. The hover interception's callback.
    void InterceptProc(bool bBefore, bool& bHandled, int32_t& lReturn, MessageWindow& window, uint32_t& uMsg,
                       int32_t& wParam, int32_t& lParam) override;
    // 2. Nothing in the main program; a message box in the language editor.
    void About();

    int32_t BackColor() const { return backColor_; }
    void SetBackColor(int32_t colour);
    int32_t ButtonStyle() const { return buttonStyle_; }
    void SetButtonStyle(int32_t style);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int32_t CaptionAlign() const { return captionAlign_; }
    void SetCaptionAlign(int32_t align);
    bool CheckBoxMode() const { return checkBoxMode_; }
    void SetCheckBoxMode(bool on);
    bool Value() const { return value_; }
    void SetValue(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The live font: changing its face shows from the next redraw on.
    QFont& Font() { return font_; }
    void SetFont(const QFont& font);
    int32_t ForeColor() const { return foreColor_; }
    void SetForeColor(int32_t colour);
    MessageWindow& hwnd() { return surfaceWindow_; }
    int32_t MaskColor() const { return maskColor_; }
    void SetMaskColor(int32_t colour);
    const std::optional<QImage>& MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const std::optional<QImage>& icon);
    int16_t MousePointer() const { return mousePointer_; }
    // Throws std::overflow_error outside the 16-bit range.
    void SetMousePointer(int32_t pointer);
    const std::optional<ButtonPicture>& Picture() const { return picture_; }
    void SetPicture(const std::optional<ButtonPicture>& picture);
    int32_t PictureAlign() const { return pictureAlign_; }
    void SetPictureAlign(int32_t align);
    bool ShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool show);
    bool UseMaskColor() const { return useMaskColor_; }
    void SetUseMaskColor(bool use);

    // Life cycle with the host's property store.
    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // The outer size in twips; the resize step keeps it at least 220 x 220.
    int32_t WidthTwips() const { return widthTwips_; }
    int32_t HeightTwips() const { return heightTwips_; }
    void SetSizeTwips(int32_t width, int32_t height);

    // The surface's events. The widget's Qt events arrive here; tests may drive them directly.
    void Surface_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void Surface_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void Surface_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Surface_DblClick();
    void Surface_KeyDown(int16_t KeyCode, int16_t Shift);
    void Surface_KeyUp(int16_t KeyCode, int16_t Shift);
    void AccessKeyPress(int16_t KeyAscii);
    void Surface_GotFocus();
    void Surface_LostFocus();
    void AmbientChanged(const QString& propertyName);

    // State seen by the drawing, for the host's and the tests' eyes.
    int32_t DrawStateValue() const { return drawState_; }
    bool PointerInside() const { return pointerInside_; }
    bool SpaceDown() const { return spaceDown_; }
    bool LeftButtonDown() const { return leftButtonDown_; }
    bool HasFocusFlag() const { return focusFlag_; }
    bool IsDefault() const { return defaultFlag_; }
    QString AccessKeys() const { return accessKeys_; }
    bool HoverTrackingInstalled() const { return trackingAvailable_; }
    const DrawingSurface& Surface() const { return surface_; }
    platform::RECT CaptionFocusRect() const { return captionFocusRect_; }
    // The caption as the last redraw fitted it.
    platform::ShownCaption Shown() const override { return shownCaption_; }
    // The surface's own background colour, painted by every clear.
    int32_t SurfaceBackColor() const { return surfaceBackColor_; }

signals:
    void Click();
    void DblClick();
    void MouseEnter();
    void MouseLeave();
    void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void KeyDown(int16_t& KeyCode, int16_t& Shift);
    void KeyUp(int16_t& KeyCode, int16_t& Shift);
    void KeyPress(int16_t& KeyAscii);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Behaviour.
    void NotifyChanged(const char* property);
    void SetDefaultColors();
    int32_t LookOf(int32_t style) const;
    void ResizeStep();
    void CacheSize();
    double ScaleWidth() const { return double(widthTwips_) / kTwipsPerPixel; }
    double ScaleHeight() const { return double(heightTwips_) / kTwipsPerPixel; }
    bool UserMode() const;
    bool Latched() const { return checkBoxMode_ && value_; }
    void CaptureSurface();
    void ShowPointer();
    bool PointerOverSurface(float x, float y) const;
    int32_t SurfaceProcedure(uint32_t message, int32_t wParam, int32_t lParam);
    void SetUpHoverTracking();
    void TrackMouseLeave();

    // Drawing.
    void Redraw();
    void SetRegion();
    void SetAccessKeys();
    void GetPictureMaskColor();
    void DrawCaptionAndPicture();
    void DrawPictureAt(int32_t px, int32_t py, int32_t p);
    QRect CaptionRoom(int32_t width, int32_t height, int32_t picture) const;
    void DrawText(const QString& text, const QFont& font, const QRect& rect, int32_t colour);
    // The toolkit every painter uses.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
    void DrawFrame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
    void FillRectangle(int32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void DrawGradient(int32_t x, int32_t y, int32_t width, int32_t height, int32_t topColour, int32_t bottomColour);
    void DrawCornerPixels(int32_t colour);
    void DrawEdgeOn(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t edge);
    void DrawFocusRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t Base() const;
    // The looks.
    void PaintStyle0(int32_t state);
    void PaintStyle1(int32_t state);
    void PaintStyle2(int32_t state);
    void PaintStyle3(int32_t state);
    void PaintStyle4(int32_t state);
    void PaintStyle5(int32_t state);
    void PaintStyle6(int32_t state);
    void PaintStyle7(int32_t state);
    void PaintStyle8(int32_t state);
    void PaintStyle9(int32_t state);
    void PaintStyle10(int32_t state);

    ControlHost defaultHost_;
    ControlHost* host_;
    const ButtonVariant variant_;
    MessageWindow surfaceWindow_;
    MessageInterception interception_;
    DrawingSurface surface_;
    QEvent* dispatching_ = nullptr; // the Qt event behind the message being dispatched

    bool trackingAvailable_ = false;
    bool leaveRequested_ = false;
    bool pointerOverSurface_ = false;

    std::optional<ButtonPicture> picture_;
    int32_t buttonStyle_ = 0;
    int32_t drawState_ = kNormal;
    bool leftButtonDown_ = false;
    bool pointerInside_ = false;
    bool focusFlag_ = false;
    bool defaultFlag_ = false;
    bool checkBoxMode_ = false;
    bool value_ = false;
    bool showFocusRect_ = true;
    bool enabled_ = true;
    QString caption_;
    int32_t captionAlign_ = 1;
    int32_t pictureAlign_ = 1;
    int32_t backColor_ = int32_t(0x8000000F);
    int32_t foreColor_ = int32_t(0x80000012);
    bool useMaskColor_ = true;
    int32_t maskColor_ = 0xE0E0E0;
    bool spaceDown_ = false;
    int16_t lastButton_ = 0;
    int16_t lastShift_ = 0;
    float lastX_ = 0;
    float lastY_ = 0;
    int32_t cachedHeight_ = 0;
    int32_t cachedWidth_ = 0;

    QFont font_;
    int16_t mousePointer_ = 0;
    std::optional<QImage> mouseIcon_;
    int32_t surfaceBackColor_ = int32_t(0x8000000F);
    int32_t widthTwips_ = kMinimumSizeTwips;
    int32_t heightTwips_ = kMinimumSizeTwips;
    QString accessKeys_;
    QPointer<QShortcut> accessShortcut_;

    // Owned by the drawing.
    platform::RECT captionFocusRect_;
    platform::RECT buttonRect_;
    platform::ShownCaption shownCaption_;
    platform::CaptionToolTip captionToolTip_;
};

} // namespace controls
