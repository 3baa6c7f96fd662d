// The button's properties, persistence and reaction to mouse, keyboard,
// focus and host notices.
#include "controls/korbutton.h"

#include "controls/ColorMath.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

#include <optional>
#include <stdexcept>

namespace controls {

namespace {

// Button codes of the surface events. kAltAlone is a Shift value (Alt held alone), compared only
// against Shift, even though it shares the middle button's 4.
constexpr int16_t kLeftButton = 1;
constexpr int16_t kRightButton = 2;
constexpr int16_t kMiddleButton = 4;
constexpr int16_t kAltAlone = 4;

// Key codes that Surface_KeyDown and Surface_KeyUp switch on.
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeySpace = 32;
constexpr int16_t kKeyLeft = 37;
constexpr int16_t kKeyUp = 38;
constexpr int16_t kKeyRight = 39;
constexpr int16_t kKeyDown = 40;

int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
    return int16_t((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                   (modifiers & Qt::AltModifier ? 4 : 0));
}

// Any other button (for example, back or forward) gives 0, which Surface_MouseDown ignores.
int16_t ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return 0;
    }
}

int16_t ButtonsHeld(Qt::MouseButtons buttons) {
    return int16_t((buttons & Qt::LeftButton ? kLeftButton : 0) | (buttons & Qt::RightButton ? kRightButton : 0) |
                   (buttons & Qt::MiddleButton ? kMiddleButton : 0));
}

// The pointer shape of a surface pointer number; none for the default (0) and custom (99) ones.
std::optional<Qt::CursorShape> PointerShape(int16_t pointer) {
    switch (pointer) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5:
    case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return std::nullopt;
    }
}

// The platform's key code of a key: letters and digits are their upper-case characters.
int16_t KeyCodeOf(const QKeyEvent& event) {
    const int key = event.key();
    // Qt's values for A–Z and 0–9 equal their upper-case character codes, so they pass through
    // unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return int16_t(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // F1 gives 112 and F12 gives 123.
        return int16_t(112 + key - Qt::Key_F1);
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    // Unlisted keys give 0; the switch in Surface_KeyDown ignores it, but KeyDown is still raised
    // with it.
    default: return 0;
    }
}

// Mouse messages carry the buttons held in wParam and the position in lParam.
int32_t PackPosition(int x, int y) { return int32_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

uint32_t MouseMessage(const QEvent& event, Qt::MouseButton button) {
    // Press, release and double click are offsets 0, 1 and 2 from the button's down message. For
    // example, a right-button release gives WM_RBUTTONDOWN + 1, which is WM_RBUTTONUP.
    const int offset = event.type() == QEvent::MouseButtonPress     ? 0
                       : event.type() == QEvent::MouseButtonRelease ? 1
                                                                    : 2;
    switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN + offset;
    case Qt::RightButton: return WM_RBUTTONDOWN + offset;
    case Qt::MiddleButton: return WM_MBUTTONDOWN + offset;
    // Other buttons give 0, which event() treats as no message and passes on to QWidget.
    default: return 0;
    }
}

} // namespace

korbutton::korbutton(QWidget* parent, ControlHost* host, ButtonVariant variant)
    : QWidget(parent), host_(host ? host : &defaultHost_), variant_(variant),
      surfaceWindow_([this](MessageWindow&, uint32_t message, int32_t wParam, int32_t lParam) {
          return SurfaceProcedure(message, wParam, lParam);
      }),
      interception_(*this), font_(host_->Font()) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The pixel size comes from ScaleWidth and ScaleHeight rounded with CLng, and CacheSize then
    // keeps the rounded values.
    resize(CLng(ScaleWidth()), CLng(ScaleHeight()));
    CacheSize();
}

korbutton::~korbutton() {
    delete accessShortcut_;
    try {
        interception_.TerminateSubclass();
    } catch (...) {
        // Removing the interception while going away may fail; nothing depends on it any more.
    }
}

void korbutton::About() {
    // Only the language editor's variant shows the about box; in the main program's variant About
    // does nothing.
    if (variant_ != ButtonVariant::LanguageEditor) {
        return;
    }
    QMessageBox::information(this, QStringLiteral("About"),
                             QStringLiteral("KorButton\r\nA Multistyle Button Control\r\n\r\n"
                                            "Written for the language-file editor."));
}

// --- Properties ------------------------------------------------------------

void korbutton::NotifyChanged(const char* property) { host_->PropertyChanged(QString::fromLatin1(property)); }

void korbutton::SetBackColor(int32_t colour) {
    backColor_ = colour;
    // Setters store the value, redraw and then tell the host the property's name, so the host sees
    // the new look.
    Redraw();
    NotifyChanged("BackColor");
}

void korbutton::SetButtonStyle(int32_t style) {
    buttonStyle_ = style;
    // A new style resets the colours and ShowFocusRect for its look, then the region, before
    // redrawing; colours set earlier are overwritten.
    SetDefaultColors();
    SetRegion();
    Redraw();
    NotifyChanged("ButtonStyle");
}

void korbutton::SetCaption(const QString& caption) {
    caption_ = caption;
    // SetAccessKeys runs again with the new caption before the redraw.
    SetAccessKeys();
    Redraw();
    NotifyChanged("Caption");
}

void korbutton::SetCaptionAlign(int32_t align) {
    captionAlign_ = align;
    Redraw();
    NotifyChanged("CaptionAlign");
}

void korbutton::SetCheckBoxMode(bool on) {
    checkBoxMode_ = on;
    // Leaving check box mode returns the look to normal. Value is announced as changed too,
    // although value_ itself is kept.
    if (!on) {
        drawState_ = kNormal;
    }
    Redraw();
    NotifyChanged("Value");
    NotifyChanged("CheckBoxMode");
}

void korbutton::SetValue(bool value) {
    // In check box mode the value is stored, and false also drops a pushed look.
    if (checkBoxMode_) {
        value_ = value;
        if (!value) {
            drawState_ = kNormal;
        }
        Redraw();
        NotifyChanged("Value");
        return;
    }
    // Outside check box mode the value is not stored; setting it only restores the normal look,
    // and the host is not told.
    drawState_ = kNormal;
    Redraw();
}

void korbutton::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // Both the stored flag and the widget's own enabled state change, so Qt sends a disabled
    // button no input.
    setEnabled(enabled);
    Redraw();
    NotifyChanged("Enabled");
}

void korbutton::SetFont(const QFont& font) {
    font_ = font;
    update();
    Redraw();
    NotifyChanged("Font");
}

void korbutton::SetForeColor(int32_t colour) {
    foreColor_ = colour;
    // Goes through ResizeStep, which sets the region and redraws.
    ResizeStep();
    NotifyChanged("ForeColor");
}

void korbutton::SetMaskColor(int32_t colour) {
    maskColor_ = colour;
    Redraw();
    NotifyChanged("MaskColor");
}

void korbutton::SetMouseIcon(const std::optional<QImage>& icon) {
    mouseIcon_ = icon;
    // An icon switches the pointer to the custom number 99; removing it goes back to the default
    // 0.
    mousePointer_ = icon ? 99 : 0;
    ShowPointer();
    NotifyChanged("MouseIcon");
}

void korbutton::ShowPointer() {
    // Number 99 without an icon, and any number PointerShape does not know, fall back to the
    // inherited cursor.
    if (mousePointer_ == 99 && mouseIcon_) {
        setCursor(QCursor(QPixmap::fromImage(*mouseIcon_)));
    } else if (const auto shape = PointerShape(mousePointer_)) {
        setCursor(*shape);
    } else {
        unsetCursor();
    }
}

void korbutton::SetMousePointer(int32_t pointer) {
    // Rejects values outside the int16 range before the narrowing cast; for example, 40000 throws
    // std::overflow_error and the pointer stays as it was.
    if (pointer < INT16_MIN || pointer > INT16_MAX) {
        throw std::overflow_error("MousePointer is outside the 16-bit range");
    }
    mousePointer_ = int16_t(pointer);
    ShowPointer();
    NotifyChanged("MousePointer");
}

void korbutton::SetPicture(const std::optional<ButtonPicture>& picture) {
    picture_ = picture;
    // With a picture, its mask colour is fetched before the redraw, and both Picture and MaskColor
    // are announced. Clearing the picture only resizes and redraws, and tells the host nothing.
    if (picture_) {
        GetPictureMaskColor();
        Redraw();
        NotifyChanged("Picture");
        NotifyChanged("MaskColor");
    } else {
        ResizeStep();
    }
}

void korbutton::SetPictureAlign(int32_t align) {
    pictureAlign_ = align;
    // The alignment only changes the look when there is a picture, but it is announced either way.
    if (picture_) {
        Redraw();
    }
    NotifyChanged("PictureAlign");
}

void korbutton::SetShowFocusRect(bool show) {
    // No redraw here; the flag shows at the next Redraw.
    showFocusRect_ = show;
    NotifyChanged("ShowFocusRect");
}

void korbutton::SetUseMaskColor(bool use) {
    useMaskColor_ = use;
    if (picture_) {
        Redraw();
    }
    NotifyChanged("UseMaskColor");
}

int32_t korbutton::LookOf(int32_t style) const {
    if (variant_ == ButtonVariant::MainProgram) {
        return style;
    }
    // The language editor's own numbering of the same looks.
    static constexpr int32_t kEditorLooks[] = {0, 1, 2, 6, 3, 5, 9, 8, 7, 4, 10, 11};
    // The editor's styles 0 to 11 are mapped through kEditorLooks; numbers outside that range pass
    // unchanged.
    return style >= 0 && style <= 11 ? kEditorLooks[style] : style;
}

void korbutton::SetDefaultColors() {
    const int32_t look = LookOf(buttonStyle_);
    // Looks that share a colour share a case; an unknown look keeps the current BackColor.
    switch (look) {
    case 0:
    case 1:
    case 4:
    case 7:
    case 11: backColor_ = TranslateColor(int32_t(0x8000000F)); break;
    case 2: backColor_ = TranslateColor(0xE7EBEC); break;
    // Look 3 lightens its grey by 0.06 x 255, about 15 per channel, limited to 255.
    case 3: backColor_ = ShiftColor(TranslateColor(0xD4D4D4), 0.06f); break;
    case 5:
        backColor_ = TranslateColor(0xAA6D00);
        foreColor_ = TranslateColor(0xFFFFFF);
        break;
    case 6: backColor_ = TranslateColor(0xECF1F1); break;
    case 8:
    case 10: backColor_ = TranslateColor(0xFFD1AD); break;
    case 9: backColor_ = TranslateColor(0xE1D6D5); break;
    default: break;
    }
    // Look 5 keeps the text colour set in its case; every other look gets this one.
    if (look != 5) {
        foreColor_ = TranslateColor(int32_t(0x80000012));
    }
    // Only looks 0, 1 and 9 show the focus rectangle.
    showFocusRect_ = look == 0 || look == 1 || look == 9;
}

// --- Life cycle -------------------------------------------------------------

void korbutton::InitProperties() {
    showFocusRect_ = true;
    enabled_ = true;
    buttonStyle_ = 0;
    // A new button is captioned with the host's display name, which is "korbutton1" without a
    // host.
    caption_ = host_->DisplayName();
    font_.setFamily(QStringLiteral("Tahoma"));
    pictureAlign_ = 1;
    captionAlign_ = 1;
    useMaskColor_ = true;
    maskColor_ = 0xE0E0E0;
    CacheSize();
    // Runs last, so the colours follow style 0.
    SetDefaultColors();
}

void korbutton::ReadProperties(const PropertyBag& bag) {
    // A key missing from the bag reads as the default passed beside it.
    buttonStyle_ = bag.ReadProperty("ButtonStyle", 1).toInt();
    showFocusRect_ = bag.ReadProperty("ShowFocusRect", false).toBool();
    font_ = bag.ReadProperty("Font", host_->Font()).value<QFont>();
    backColor_ = bag.ReadProperty("BackColor", TranslateColor(int32_t(0x8000000F))).toInt();
    enabled_ = bag.ReadProperty("Enabled", true).toBool();
    caption_ = bag.ReadProperty("Caption", QStringLiteral("korbutton")).toString();
    value_ = bag.ReadProperty("Value", false).toBool();
    mousePointer_ = int16_t(bag.ReadProperty("MousePointer", 0).toInt());
    const QVariant icon = bag.ReadProperty("MouseIcon", QVariant());
    // Any valid variant counts as a stored icon or picture; an absent key gives none.
    mouseIcon_ = icon.isValid() ? std::optional<QImage>(icon.value<QImage>()) : std::nullopt;
    ShowPointer();
    const QVariant picture = bag.ReadProperty("Picture", QVariant());
    picture_ = std::nullopt;
    if (picture.isValid()) {
        // A picture read from the bag is always of the bitmap kind.
        picture_ = ButtonPicture{ButtonPicture::kBitmap, picture.value<QImage>()};
    }
    maskColor_ = bag.ReadProperty("MaskColor", 0xE0E0E0).toInt();
    useMaskColor_ = bag.ReadProperty("UseMaskCOlor", false).toBool();
    checkBoxMode_ = bag.ReadProperty("CheckBoxMode", false).toBool();
    pictureAlign_ = bag.ReadProperty("PictureAlign", 1).toInt();
    captionAlign_ = bag.ReadProperty("CaptionAlign", 1).toInt();
    foreColor_ = bag.ReadProperty("ForeColor", TranslateColor(int32_t(0x80000012))).toInt();

    // Once every field is read, the widget's enabled state, the access keys, the cached size, and
    // the region and look are brought up to date, in that order.
    setEnabled(enabled_);
    SetAccessKeys();
    CacheSize();
    ResizeStep();
    // On a design surface (UserMode false) no interception is installed, so MouseEnter and
    // MouseLeave are never raised from InterceptProc.
    if (UserMode()) {
        SetUpHoverTracking();
    }
}

void korbutton::WriteProperties(PropertyBag& bag) const {
    // An empty QVariant given as both value and default keeps a missing picture or icon out of the
    // bag.
    const QVariant noPicture;
    bag.WriteProperty("ButtonStyle", buttonStyle_, 1);
    bag.WriteProperty("ShowFocusRect", showFocusRect_, false);
    bag.WriteProperty("Enabled", enabled_, true);
    // A font equal to the host's current font is not stored, so reading it back gives whatever
    // font the host has then.
    bag.WriteProperty("Font", font_, host_->Font());
    bag.WriteProperty("BackColor", backColor_, TranslateColor(int32_t(0x8000000F)));
    bag.WriteProperty("Caption", caption_, QStringLiteral("korbutton1"));
    bag.WriteProperty("ForeColor", foreColor_, TranslateColor(int32_t(0x80000012)));
    bag.WriteProperty("CheckBoxMode", checkBoxMode_, false);
    bag.WriteProperty("Value", value_, false);
    bag.WriteProperty("MousePointer", int(mousePointer_), 0);
    bag.WriteProperty("MouseIcon", mouseIcon_ ? QVariant(*mouseIcon_) : noPicture, noPicture);
    bag.WriteProperty("Picture", picture_ ? QVariant(picture_->image) : noPicture, noPicture);
    bag.WriteProperty("PictureAlign", pictureAlign_, 1);
    bag.WriteProperty("UseMaskCOlor", useMaskColor_, false);
    bag.WriteProperty("MaskColor", maskColor_, 0xE0E0E0);
    bag.WriteProperty("CaptionAlign", captionAlign_, 1);
}

bool korbutton::UserMode() const { return host_->UserMode(); }

void korbutton::CacheSize() {
    cachedHeight_ = CLng(ScaleHeight());
    cachedWidth_ = CLng(ScaleWidth());
}

void korbutton::SetSizeTwips(int32_t width, int32_t height) {
    widthTwips_ = width;
    heightTwips_ = height;
    ResizeStep();
}

void korbutton::ResizeStep() {
    // Both sides are held to at least kMinimumSizeTwips before the pixel size is derived from
    // them.
    heightTwips_ = std::max(heightTwips_, kMinimumSizeTwips);
    widthTwips_ = std::max(widthTwips_, kMinimumSizeTwips);
    const QSize pixels(CLng(ScaleWidth()), CLng(ScaleHeight()));
    if (size() != pixels) {
        resize(pixels); // its resize event finds the twips in step and does not come back here
    }
    // The region is set after the resize so it fits the new size, and Redraw then renders the
    // surface.
    SetRegion();
    Redraw();
}

void korbutton::resizeEvent(QResizeEvent*) {
    // A resize made by ResizeStep already matches the twips and stops here.
    if (CLng(ScaleWidth()) == width() && CLng(ScaleHeight()) == height()) {
        return;
    }
    // A foreign resize becomes the new size in twips and then goes through the minimum in
    // ResizeStep.
    widthTwips_ = width() * kTwipsPerPixel;
    heightTwips_ = height() * kTwipsPerPixel;
    ResizeStep();
}

void korbutton::paintEvent(QPaintEvent*) {
    // The tool tip follows the caption as painted: a hidden button draws at
    // its former size until the resize it has pending arrives.
    captionToolTip_.Update(*this, caption_, shownCaption_.fitted.cut);
    QPainter painter(this);
    // The back buffer covers the whole widget, as WA_OpaquePaintEvent requires; nothing is painted
    // here directly.
    painter.drawImage(0, 0, surface_.Image());
}

// --- Hover tracking -----------------------------------------------------------

void korbutton::SetUpHoverTracking() {
    // Leave notices are always to be had here, so the probe for a tracking function always succeeds.
    if (trackingAvailable_) {
        // A second call would stack another interception on the surface window.
        return;
    }
    trackingAvailable_ = true;
    // Both messages go in the after-list, so InterceptProc sees them only after SurfaceProcedure
    // has raised the surface events.
    interception_.Subclass(surfaceWindow_);
    interception_.AddSubclassMsg(surfaceWindow_, WM_MOUSEMOVE, kAfterList);
    interception_.AddSubclassMsg(surfaceWindow_, WM_MOUSELEAVE, kAfterList);
}

// One leave notice per request; when the pointer is already outside it comes at once.
void korbutton::TrackMouseLeave() {
    if (!trackingAvailable_) {
        return;
    }
    // The Leave event in event() uses up this flag. If the pointer is already outside, the notice
    // is posted instead, so it arrives after the current message has finished.
    leaveRequested_ = true;
    if (!pointerOverSurface_) {
        leaveRequested_ = false;
        QMetaObject::invokeMethod(
            this, [this] { surfaceWindow_.SendMessage(WM_MOUSELEAVE, 0, 0); }, Qt::QueuedConnection);
    }
}

void korbutton::InterceptProc(bool, bool&, int32_t&, MessageWindow&, uint32_t& uMsg, int32_t&, int32_t&) {
    // Only the first move after entering counts; pointerInside_ blocks repeats until a leave
    // clears it. bHandled is never set, so nothing is skipped.
    if (uMsg == WM_MOUSEMOVE) {
        if (pointerInside_) {
            return;
        }
        pointerInside_ = true;
        TrackMouseLeave();
        // While Space holds the button down the pushed look stays.
        if (!spaceDown_) {
            drawState_ = kHot;
        }
        Redraw();
        emit MouseEnter();
    } else if (uMsg == WM_MOUSELEAVE) {
        pointerInside_ = false;
        // With Space held the button keeps its pushed look and raises no MouseLeave, but
        // pointerInside_ is cleared all the same.
        if (spaceDown_) {
            return;
        }
        // A disabled button keeps its look.
        if (enabled_) {
            drawState_ = kNormal;
        }
        Redraw();
        emit MouseLeave();
    }
}

// --- The surface's window: Qt events become messages --------------------------

bool korbutton::event(QEvent* event) {
    switch (event->type()) {
    // pointerOverSurface_ tells TrackMouseLeave whether to wait for Leave or send the notice at
    // once.
    case QEvent::Enter: pointerOverSurface_ = true; break;
    case QEvent::Leave:
        pointerOverSurface_ = false;
        if (leaveRequested_) {
            leaveRequested_ = false;
            surfaceWindow_.SendMessage(WM_MOUSELEAVE, 0, 0);
        }
        // Leave is used up here and not passed on to QWidget.
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const uint32_t message =
            event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(*event, mouse->button());
        if (message == 0) {
            break;
        }
        // dispatching_ lets SurfaceProcedure reach the Qt event behind the message. It is cleared
        // afterwards, so a message sent at any other time finds null.
        dispatching_ = event;
        // wParam carries the held button bits and lParam the position packed as y << 16 | x; for
        // example, (5, 3) gives 0x00030005.
        surfaceWindow_.SendMessage(message, ButtonsHeld(mouse->buttons()), PackPosition(at.x(), at.y()));
        dispatching_ = nullptr;
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            break; // the window moves the focus before any control sees Tab
        }
        dispatching_ = event;
        // wParam carries the platform key code from KeyCodeOf, and lParam is unused.
        surfaceWindow_.SendMessage(event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP, KeyCodeOf(*key), 0);
        dispatching_ = nullptr;
        return true;
    }
    // Focus events are handled here and not passed on to QWidget.
    case QEvent::FocusIn: Surface_GotFocus(); return true;
    case QEvent::FocusOut: Surface_LostFocus(); return true;
    // A new parent reruns SetAccessKeys, and the event still reaches QWidget.
    case QEvent::ParentChange: SetAccessKeys(); break;
    default: break;
    }
    return QWidget::event(event);
}

// The surface's own procedure: raises the surface events of the message's Qt event.
int32_t korbutton::SurfaceProcedure(uint32_t message, int32_t, int32_t) {
    // The message only tells keys from mouse; every detail is taken from the Qt event.
    QEvent* event = dispatching_;
    if (event == nullptr) {
        return 0; // a posted notice with nothing of the surface's own to do
    }
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int16_t code = KeyCodeOf(*key);
        const int16_t shift = ShiftState(key->modifiers());
        if (message == WM_KEYDOWN) {
            Surface_KeyDown(code, shift);
        } else if (!key->isAutoRepeat()) {
            // X11 repeats a held key as release and press pairs; only the real release counts.
            Surface_KeyUp(code, shift);
        }
        return 0;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mouse->position();
    const int16_t shift = ShiftState(mouse->modifiers());
    switch (event->type()) {
    case QEvent::MouseMove:
        // A move inside the widget's rectangle also sets pointerOverSurface_, as Enter does.
        if (at.x() >= 0 && at.y() >= 0 && at.x() < width() && at.y() < height()) {
            pointerOverSurface_ = true;
        }
        Surface_MouseMove(ButtonsHeld(mouse->buttons()), shift, float(at.x()), float(at.y()));
        break;
    case QEvent::MouseButtonPress:
        Surface_MouseDown(ButtonCode(mouse->button()), shift, float(at.x()), float(at.y()));
        break;
    case QEvent::MouseButtonRelease:
        Surface_MouseUp(ButtonCode(mouse->button()), shift, float(at.x()), float(at.y()));
        // The capture taken for a double click ends with the button, as the surface's own capture does.
        if (mouse->button() == Qt::LeftButton && !spaceDown_ && QWidget::mouseGrabber() == this) {
            releaseMouse();
        }
        break;
    // A double click goes to Surface_DblClick alone, which takes the button from the last recorded
    // press.
    case QEvent::MouseButtonDblClick: Surface_DblClick(); break;
    default: break;
    }
    return 0;
}

bool korbutton::PointerOverSurface(float x, float y) const {
    if (x < 0 || y < 0 || x >= float(width()) || y >= float(height())) {
        return false;
    }
    // When a mask is set, the hit area narrows to its shape; an empty mask means the whole
    // rectangle.
    return mask().isEmpty() || mask().contains(QPoint(int(x), int(y)));
}

void korbutton::CaptureSurface() {
    // Takes the grab away from any other widget first, since Qt has one mouse grabber at a time.
    if (QWidget* holder = QWidget::mouseGrabber(); holder != this) {
        if (holder != nullptr) {
            holder->releaseMouse();
        }
        grabMouse();
    }
}

// --- Mouse ----------------------------------------------------------------------

void korbutton::Surface_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    if (!enabled_) {
        return;
    }
    // The press is kept for Surface_DblClick, which replays it.
    lastButton_ = Button;
    lastShift_ = Shift;
    lastX_ = X;
    lastY_ = Y;
    if (Button == kLeftButton) {
        focusFlag_ = true;
        leftButtonDown_ = true;
        if (pointerInside_) {
            // The pushed look needs the pointer inside; a press made while the pointer is outside
            // only redraws.
            drawState_ = kDown;
        }
        Redraw();
        emit MouseDown(Button, Shift, X, Y);
    }
    // A middle press is recorded but raises no MouseDown.
    if (Button == kRightButton) {
        emit MouseDown(Button, Shift, X, Y);
    }
}

void korbutton::Surface_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    // Each move outside the shape clears pointerInside_ and raises MouseLeave again.
    if (!PointerOverSurface(X, Y)) {
        pointerInside_ = false;
        emit MouseLeave();
    }
    // Asks for the next leave notice on every move.
    TrackMouseLeave();
    if (pointerInside_) {
        if (leftButtonDown_) {
            drawState_ = kDown;
        } else if (!spaceDown_) {
            drawState_ = kHot;
        }
        Redraw();
    }
    emit MouseMove(Button, Shift, X, Y);
}

void korbutton::Surface_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    if (Button == kLeftButton) {
        leftButtonDown_ = false;
        // Click needs the release strictly inside the scale area, so a release on the edge (X = 0)
        // or after dragging away does not click.
        if (X > 0 && X < ScaleWidth() && Y > 0 && Y < ScaleHeight()) {
            if (checkBoxMode_) {
                // In check box mode the value toggles before Click is raised.
                value_ = !value_;
            }
            Redraw();
            emit Click();
        }
    }
    // MouseUp is raised for every button, inside or not.
    emit MouseUp(Button, Shift, X, Y);
}

void korbutton::Surface_DblClick() {
    // Only a double click whose last recorded press was the left button counts.
    if (lastButton_ != kLeftButton) {
        return;
    }
    // The grab keeps the closing release with this button, and SurfaceProcedure lets go of it on
    // that release.
    CaptureSurface();
    drawState_ = kDown;
    Redraw();
    // Qt reports the second press only as a double click, so the stored press is replayed to raise
    // MouseDown for it.
    Surface_MouseDown(lastButton_, lastShift_, lastX_, lastY_);
    emit DblClick();
}

// --- Keyboard -------------------------------------------------------------------

void korbutton::Surface_KeyDown(int16_t KeyCode, int16_t Shift) {
    switch (KeyCode) {
    // Enter clicks at once, without a pushed look.
    case kKeyEnter: emit Click(); break;
    case kKeySpace:
        // Space presses the button only when the mouse does not already hold it down. With Alt
        // alone the handler returns before the grab and before KeyDown.
        if (!leftButtonDown_) {
            if (Shift == kAltAlone) {
                return;
            }
            spaceDown_ = true;
            // In check box mode Space toggles Value on the press; otherwise it draws the pushed
            // look once.
            if (checkBoxMode_) {
                value_ = !value_;
                Redraw();
            } else if (drawState_ != kDown) {
                drawState_ = kDown;
                Redraw();
            }
        }
        // The grab keeps the later release with this button; Surface_KeyUp lets go of it.
        CaptureSurface();
        break;
    case kKeyLeft:
    // The arrow keys move the focus on the next pass of the event loop, after KeyDown has been
    // raised.
    case kKeyUp: QTimer::singleShot(0, this, [this] { focusNextPrevChild(false); }); break;
    case kKeyRight:
    case kKeyDown: QTimer::singleShot(0, this, [this] { focusNextPrevChild(true); }); break;
    default: break;
    }
    emit KeyDown(KeyCode, Shift);
}

void korbutton::Surface_KeyUp(int16_t KeyCode, int16_t Shift) {
    if (KeyCode != kKeySpace) {
        return;
    }
    // Only the release of a press this button saw counts: a stray release
    // (Alt+Space, or Space pressed before the focus came here) changes nothing.
    if (!spaceDown_ && !leftButtonDown_) {
        return;
    }
    // Click fires unless the left mouse button is held with the pointer inside; the look then
    // follows the pointer and the button.
    const bool clicked = !(pointerInside_ && leftButtonDown_);
    drawState_ = pointerInside_ ? (leftButtonDown_ ? kDown : kHot) : kNormal;
    Redraw();
    if (clicked) {
        emit Click();
    }
    if (QWidget::mouseGrabber() == this) {
        releaseMouse();
    }
    emit KeyUp(KeyCode, Shift);
    // Both flags are cleared only after KeyUp is raised, so its handlers still see the held state.
    spaceDown_ = false;
    leftButtonDown_ = false;
}

void korbutton::AccessKeyPress(int16_t KeyAscii) {
    if (!enabled_) {
        return;
    }
    // An access key ends any Space press in progress.
    if (spaceDown_) {
        spaceDown_ = false;
        leftButtonDown_ = false;
    }
    if (checkBoxMode_) {
        // In check box mode Esc (27) and Enter (13) return without a toggle or a Click; any other
        // key toggles Value.
        if (KeyAscii == 27 || KeyAscii == 13) {
            return;
        }
        value_ = !value_;
        if (!value_) {
            drawState_ = kNormal;
        }
        Redraw();
    }
    // Pending events are processed before Click is raised.
    QCoreApplication::processEvents();
    emit Click();
}

// --- Focus and host notices -------------------------------------------------------

void korbutton::Surface_GotFocus() {
    // Gaining focus only sets the flag and redraws.
    focusFlag_ = true;
    Redraw();
}

void korbutton::Surface_LostFocus() {
    focusFlag_ = false;
    leftButtonDown_ = false;
    spaceDown_ = false;
    // Losing focus during a press drops the pushed look without a Click.
    drawState_ = pointerInside_ ? kHot : kNormal;
    Redraw();
}

void korbutton::AmbientChanged(const QString& propertyName) {
    // The default flag is read again on every ambient change. Only DisplayAsDefault and BackColor
    // cause a redraw, and only while the button is enabled and the pointer is outside.
    defaultFlag_ = host_->DisplayAsDefault();
    if (enabled_ && !pointerInside_ &&
        (propertyName == QLatin1String("DisplayAsDefault") || propertyName == QLatin1String("BackColor"))) {
        Redraw();
    }
}

} // namespace controls
