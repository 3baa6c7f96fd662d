/*
 * Builds and runs the capture panel, a fixed-size white window laid out in twips, whose capture
 * tile, delayed-capture countdown and global hot keys all lead to RequestCapture. Tiles report
 * hover, press and release by index through lambdas bound in AddTile, and are looked up again by
 * their object name "regn<index>". A capture hides the panel, waits kGrabDelayMilliseconds, grabs
 * the desktop through the grabber and opens a FormCapturaRect child whose finish callback is
 * Finish. Finish ends a session from the Cancel tile, the overlay or a failed grab: it stops the
 * countdown, hides both windows, shows the main window again and closes the panel, which deletes
 * itself on close.
 */
#include "capture/FormCaptura.h"

#include "app/MainWindowServices.h"
#include "app/TranslationRule.h"
#include "capture/CaptureArtwork.h"
#include "capture/CaptureGeometry.h"
#include "capture/FormCapturaRect.h"
#include "platform/services/services.h"
#include "platform/ui/avAlphaView.h"
#include "platform/ui/desktop_hotkeys.h"
#include "platform/ui/screen_grab.h"
#include "platform/ui/twips_geometry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QWindow>

#include <array>

namespace quillex {

namespace {

using platform::TwipsRect;
using platform::TwipsToPixels;

// Colours of the panel, from the designed &HBBGGRR values.
const QColor kHighlight(0xFB, 0xDC, 0x71);
const QColor kCountdownColour(0xFF, 0x80, 0x00);
const QColor kBorderColour(0xF1, 0xC4, 0x70);
const QColor kNoteColour(0xC0, 0x00, 0x00);

// One system-wide key: modifiers and virtualKey go to RegisterHotKey, and name is the text the
// panel shows when another program holds the key.
struct HotKey {
    uint32_t modifiers;
    uint32_t virtualKey;
    const char* name;
};
// A key's position in this array is its id, used both when it is registered and when the
// destructor gives it back; HotkeyPressed ignores the id, so all three keys act alike.
constexpr std::array<HotKey, 3> kHotKeys = {{
    {platform::MOD_ALT, 'C', "Alt+C"},
    {0, 0x77, "F8"},
    {platform::MOD_ALT, 0x75, "Alt+F6"},
}};

QFont Font(const char* face, double points, bool bold = false) {
    QFont font(face);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The Tag property is set only for a non-empty tag, so untagged labels carry no Tag at all.
QLabel* AddLabel(QWidget* parent, const char* name, const QRect& place, const QString& text, const char* tag = "") {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(Font("Tahoma", 9.75));
    if (*tag) label->setProperty("Tag", tag);
    return label;
}

// Without autoFillBackground the Window colour in the palette would not be painted behind the
// widget.
void SetBackground(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// The frame of the capture tile while the pointer is over it.
class HighlightFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A pen is centred on its path, so the rectangle is inset by half the width to keep the whole
    // stroke inside the widget: for a 100x80 frame the path runs from (4,4) to (96,76) and the
    // 8-pixel stroke covers 0 to 100 and 0 to 80.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        constexpr int kWidth = 8;
        painter.setPen(QPen(kHighlight, kWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
    }
};

} // namespace

FormCaptura::FormCaptura(MainWindowServices& main, platform::ScreenGrabber& grabber,
                         std::unique_ptr<platform::GlobalHotKeys> hotKeys, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), main_(main), grabber_(grabber),
      hotKeys_(std::move(hotKeys)) {
    setObjectName("FormCaptura");
    setWindowTitle("Velmarind Screen Capture");
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(Font("Tahoma", 8.25));
    SetBackground(this, Qt::white);
    // The size is fixed in twips and converted to pixels, so the twips positions in BuildElements
    // land inside it.
    setFixedSize(TwipsToPixels(2970), TwipsToPixels(5280));
    // With no primary screen the panel keeps the window system's default position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(capture::PanelPlace(screen->geometry(), size()));

    // BuildElements must run first: RegisterHotKeys writes into hotKeyNote_ and TranslateElements
    // works on the widgets that already exist.
    BuildElements();
    countdownTimer_.setInterval(capture::CaptureCountdown::kTickMilliseconds);
    connect(&countdownTimer_, &QTimer::timeout, this, &FormCaptura::CountdownTick);
    RegisterHotKeys();
    TranslateElements();
}

FormCaptura::~FormCaptura() {
    // The keys go back to the system; the overlay, a child, goes with the panel.
    if (hotKeys_) {
        // The handler is cleared before the keys are unregistered, so no key press can call back
        // into a panel that is being destroyed.
        hotKeys_->SetPressedHandler(nullptr);
        for (size_t id = 0; id < kHotKeys.size(); ++id) hotKeys_->UnregisterHotKey(int(id));
    }
}

FormCaptura* FormCaptura::Open(MainWindowServices& main, QWidget* owner) {
    // A function-local static lives until the program ends, which keeps the grabber alive longer
    // than any panel that refers to it.
    static platform::DesktopScreenGrabber desktop;
    // Only a direct child of the owner is reused, so opening twice shows the same panel again;
    // with no owner a new panel is created each time.
    FormCaptura* panel = owner ? owner->findChild<FormCaptura*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!panel) panel = new FormCaptura(main, desktop, platform::MakeDesktopHotKeys(), owner);
    main.Visible(false);
    panel->show();
    panel->raise();
    return panel;
}

void FormCaptura::BuildElements() {
    auto* band = AddLabel(this, "Label7", TwipsRect(0, 0, 3255, 375), "");
    SetBackground(band, Qt::black);
    auto* title = AddLabel(this, "Label6", TwipsRect(120, 90, 2175, 255), "Screen Capture", "162");
    title->setFont(Font("Tahoma", 9.75, true));
    SetTextColour(title, Qt::white);

    // Created before the capture tile, so the tile is stacked above it and the frame shows only in
    // the margin around the tile.
    captureFrame_ = new HighlightFrame(this);
    captureFrame_->setObjectName("Label2");
    captureFrame_->setGeometry(TwipsRect(220, 500, 2535, 2055));
    captureFrame_->hide();
    const QRect captureTile = TwipsRect(420, 720, 2175, 1695);
    AddTile(kCaptureTile, captureTile, capture::CaptureTilePicture(captureTile.size()));

    // Stays empty unless RegisterHotKeys finds the keys unsupported or taken.
    hotKeyNote_ = AddLabel(this, "hotKeyNote", TwipsRect(120, 2415, 2775, 225), "");
    hotKeyNote_->setFont(Font("Tahoma", 7));
    hotKeyNote_->setAlignment(Qt::AlignCenter);
    SetTextColour(hotKeyNote_, kNoteColour);
    AddLabel(this, "Label3", TwipsRect(360, 2640, 2535, 240), "Press (ALT + C)   OR   F8", "163");
    SetBackground(AddLabel(this, "Label10", TwipsRect(0, 2950, 3015, 220), "  Delayed capture (Seconds)", "164"),
                  kHighlight);

    const QRect afterTile = TwipsRect(120, 3240, 2085, 765);
    captureAfterTile_ =
        AddTile(kCaptureAfterTile, afterTile, capture::CaptionTilePicture(afterTile.size(), QColor(60, 110, 170)));
    captureAfterTile_->SetCaption("Capture after");
    captureAfterTile_->setProperty("Tag", "165");

    // Occupies the same area as the capture-after tile; ShowCountdown shows one of the two at a
    // time.
    countdownLabel_ = AddLabel(this, "Label8", TwipsRect(840, 3120, 1095, 975), "10");
    countdownLabel_->setFont(Font("Tahoma", 36));
    countdownLabel_->setAlignment(Qt::AlignCenter);
    SetTextColour(countdownLabel_, kCountdownColour);
    countdownLabel_->hide();

    // The delay box and its up-down control in one: stepped, never typed into.
    delayBox_ = new QSpinBox(this);
    delayBox_->setObjectName("XPText1");
    delayBox_->setGeometry(TwipsRect(2280, 3360, 360 + 255, 390));
    delayBox_->setRange(capture::CaptureCountdown::kMinDelay, capture::CaptureCountdown::kMaxDelay);
    // The value is set before the valueChanged connection below, so the lambda runs only when the
    // user steps the box.
    delayBox_->setValue(capture::CaptureCountdown::kInitialDelay);
    // With the line edit read-only, only the arrows and keyboard steps change the value, and
    // setRange keeps it between kMinDelay and kMaxDelay.
    if (auto* text = delayBox_->findChild<QLineEdit*>()) text->setReadOnly(true);
    delayBox_->setFont(Font("Tahoma", 11));
    delayBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTextColour(delayBox_, kCountdownColour);
    connect(delayBox_, &QSpinBox::valueChanged, this, [this](int seconds) {
        countdown_.SetDelay(seconds);
        countdownLabel_->setText(QString::number(countdown_.Shown()));
    });

    SetBackground(AddLabel(this, "Label11", TwipsRect(0, 4080, 3015, 220), "   Cancel capture", "166"), kHighlight);
    const QRect cancelTile = TwipsRect(480, 4440, 1935, 615);
    avAlphaView* cancel =
        AddTile(kCancelTile, cancelTile, capture::CaptionTilePicture(cancelTile.size(), QColor(170, 70, 60)));
    cancel->SetCaption("Cancel");
    cancel->setProperty("Tag", "132");
}

// The object name "regn<index>" is how TileEntered, TilePressed and TileReleased find the tile
// again; each lambda captures its own index.
avAlphaView* FormCaptura::AddTile(int index, const QRect& place, const QImage& picture) {
    auto* tile = new CaptionedPicture(this);
    tile->setObjectName(QString("regn%1").arg(index));
    tile->setGeometry(place);
    tile->SetPicture(picture);
    tile->SetCaptionFont(Font("Verdana", 9.75, true));
    connect(tile, &avAlphaView::Entered, this, [this, index] { TileEntered(index, true); });
    connect(tile, &avAlphaView::Left, this, [this, index] { TileEntered(index, false); });
    connect(tile, &avAlphaView::Pressed, this, [this, index](Qt::MouseButton) { TilePressed(index); });
    connect(tile, &avAlphaView::Released, this, [this, index](Qt::MouseButton) { TileReleased(index); });
    return tile;
}

// No key object means no note; unsupported keys give a note and no handler. Otherwise each key is
// tried, and every one that fails is listed: if only F8 fails, the note reads "Held by another
// program: F8".
void FormCaptura::RegisterHotKeys() {
    if (!hotKeys_) return;
    if (!hotKeys_->Supported()) {
        hotKeyNote_->setText("Hot keys need an X11 display.");
        return;
    }
    hotKeys_->SetPressedHandler([this](int id) { HotkeyPressed(id); });
    QStringList taken;
    for (size_t id = 0; id < kHotKeys.size(); ++id) {
        if (!hotKeys_->RegisterHotKey(int(id), kHotKeys[id].modifiers, kHotKeys[id].virtualKey)) {
            taken << kHotKeys[id].name;
        }
    }
    if (!taken.isEmpty()) hotKeyNote_->setText("Held by another program: " + taken.join(", "));
}

QString FormCaptura::HotKeyNote() const { return hotKeyNote_->text(); }

// Every language entry from 0 up to kKeyCount is copied into a table before the rule is applied to
// the panel's widgets.
void FormCaptura::TranslateElements() {
    langfile::TextTable texts;
    for (int index = 0; index < langfile::kKeyCount; ++index) texts.Store(index, main_.LangTextEntry(index));
    ApplyTranslationRule(*this, texts, TranslationVariant::A);
}

// Over a tile the picture lightens a fifth, as an opacity of 80 on the white panel shows it.
void FormCaptura::TileEntered(int index, bool inside) {
    // A fifth of the full level, so the tile is only slightly lit under the pointer.
    constexpr int kLitLevel = avAlphaView::kFullHoverLevel / 5;
    if (auto* tile = findChild<avAlphaView*>(QString("regn%1").arg(index))) tile->SetHoverLevel(inside ? kLitLevel : 0);
    // Only the capture tile has a highlight frame; other tiles just change their hover level.
    if (index == kCaptureTile) captureFrame_->setVisible(inside);
}

// A press only starts the countdown or hides the delay box and sinks the tile by one pixel; the
// capture itself or the cancel waits for the release.
void FormCaptura::TilePressed(int index) {
    if (index == kCaptureAfterTile) {
        countdown_.Start();
        countdownTimer_.start();
        ShowCountdown(true);
    } else if (index == kCaptureTile) {
        HideDelayBox();
    }
    if (auto* tile = findChild<avAlphaView*>(QString("regn%1").arg(index))) tile->SetOffset(1, 1, true);
}

void FormCaptura::TileReleased(int index) {
    // Undoes the one-pixel press offset before the action, so the tile looks released even when
    // the panel hides straight away.
    if (auto* tile = findChild<avAlphaView*>(QString("regn%1").arg(index))) tile->SetOffset(0, 0, true);
    if (index == kCaptureTile) {
        RequestCapture();
    } else if (index == kCancelTile) {
        Finish();
    }
}

// Swaps the capture-after tile for the big countdown number while counting, and swaps back when
// counting stops.
void FormCaptura::ShowCountdown(bool counting) {
    captureAfterTile_->setVisible(!counting);
    countdownLabel_->setText(QString::number(countdown_.Shown()));
    countdownLabel_->setVisible(counting);
}

void FormCaptura::CountdownTick() {
    // Tick returns false while time remains: the label shows the new remaining value and the timer
    // keeps running.
    if (!countdown_.Tick()) {
        countdownLabel_->setText(QString::number(countdown_.Shown()));
        return;
    }
    // At the end the timer stops before RequestCapture, so no later tick can trigger a second
    // capture.
    countdownTimer_.stop();
    HideDelayBox();
    ShowCountdown(false);
    RequestCapture();
}

void FormCaptura::HideDelayBox() { delayBox_->hide(); }

// A hot key skips any countdown and captures at once; a countdown that is already running is left
// to RequestCapture's guard.
void FormCaptura::HotkeyPressed(int) {
    HideDelayBox();
    RequestCapture();
}

void FormCaptura::RequestCapture() {
    // capturing_ is never reset here, so a tile, a hot key or the countdown firing a second time
    // during one session does nothing.
    if (capturing_) return;
    capturing_ = true;
    hide();
    // The screen repaints where the panel was before it is read.
    QTimer::singleShot(kGrabDelayMilliseconds, this, &FormCaptura::GrabAndShowOverlay);
}

void FormCaptura::GrabAndShowOverlay() {
    const platform::ScreenGrab grab = grabber_.CaptureDesktop();
    if (!grab.ok()) {
        // Finish runs first, so the main window is back before the error message box appears.
        Finish();
        platform::services().messageBoxes->Show(("The screen could not be captured. " + grab.error).toStdString(),
                                                platform::MB_OK | platform::MB_ICONEXCLAMATION, "");
        return;
    }
    // The overlay is a child of the panel, so closing the panel also removes it; its finished
    // callback is Finish.
    overlay_ = new FormCapturaRect(
        main_, grab.picture, [this] { Finish(); }, this);
    overlay_->ShowOverScreen();
}

void FormCaptura::Finish() {
    // Stopping the timer prevents a pending countdown tick from requesting a capture after the
    // session has ended.
    countdownTimer_.stop();
    if (overlay_) overlay_->hide();
    hide();
    main_.Visible(true);
    main_.Refresh();
    // With WA_DeleteOnClose, close() deletes the panel and with it the overlay and the hot keys it
    // holds.
    close();
}

void FormCaptura::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(kBorderColour, 2));
    // A 2-pixel pen inset by 1 keeps the whole border inside the window's edge.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// The panel's background moves the panel.
void FormCaptura::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Only left presses that reach the panel itself start a move, and the drag is handed to the
    // window system; without a native window nothing happens.
    if (QWindow* window = windowHandle()) window->startSystemMove();
}

} // namespace quillex
