/*
 * Runs the image effects window. It builds its controls in twips from tables, loads the main
 * window's work copy into state_, and shows results on the preview view. The thumbnails are drawn
 * once, from a small copy made at loading, on a single-shot timer tick after the window is shown.
 * A thumbnail click runs its effect, releasing a colour slider previews an amount, Apply commits
 * it, Reset reloads the copy and Save writes through the main window's services. The engine's
 * yields also run the window's events, so handlers that could disturb a running effect first check
 * state_.Busy().
 */
#include "editing/frmMain.h"

#include "app/MainWindowServices.h"
#include "app/TranslationRule.h"
#include "controls/CaptionedButton.h"
#include "controls/Slider.h"
#include "platform/services/services.h"
#include "platform/ui/avAlphaView.h"
#include "platform/ui/fitted_captions.h"
#include "platform/ui/twips_geometry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace quillex {

namespace {

using platform::PlaceInTwips;
using platform::TwipsToPixels;

// Also the caption of every message box this window shows.
constexpr const char* kCaption = "Image Effects ....";
// The window's inside, twips.
constexpr int kWindowWidth = 12600;
constexpr int kWindowHeight = 10755;
constexpr int kPreviewWidth = 7815;
constexpr int kPreviewHeight = 5295;
// The colour sliders run from 0 to kSliderMax and start here. Their number boxes show the value
// less this, so a slider at 300 shows 50 and the range is -250 to 250.
constexpr int kSliderMiddle = 250;
constexpr int kSliderMax = 500;
constexpr int32_t kButtonLook = 8;
constexpr int32_t kButtonFace = 0xE0E0E0;
constexpr int32_t kWhiteText = 0xFFFFFF;
constexpr int kCustomPointer = 99;

QFont Tahoma(bool bold) {
    QFont font("Tahoma");
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

// A thumbnail's object name, place in twips, text tag and tool tip.
struct ThumbnailRow {
    const char* name;
    int left, top;
    const char* tag;
    const char* toolTip;
};

// In the order of ThumbnailEffect.
constexpr ThumbnailRow kThumbnails[kThumbnailCount] = {
    {"Picture7", 240, 600, "143", "Incoherence"},     {"Picture8", 240, 2040, "144", "GrayScale"},
    {"Picture9", 240, 3480, "145", "Negative"},       {"Picture10", 240, 4920, "", "Emboss"},
    {"Picture11", 10560, 720, "154", "Warped +"},     {"Picture12", 10560, 2160, "153", "Blur +"},
    {"Picture13", 10560, 3600, "152", "Pixilated +"}, {"Picture14", 10560, 5040, "151", "Glow In The Dark"},
    {"Picture15", 2280, 6240, "147", "SunShinnyDay"}, {"Picture16", 4320, 6240, "148", "Silk"},
    {"Picture17", 6360, 6240, "149", "Lighten +"},    {"Picture18", 8400, 6240, "150", "Darken +"},
};

// One colour's button (caption, tag, top, face colour &HBBGGRR) and its panel: name, top, width,
// the Apply button's top and the children's names.
struct ColourRow {
    const char* button;
    const char* caption;
    const char* tag;
    int top;
    int32_t face;
    const char* panel;
    int panelTop, panelWidth, applyTop;
    const char* slider;
    const char* number;
    const char* apply;
};

// In the order of ColourPanel.
constexpr ColourRow kColours[3] = {
    {"korbutton4", "Red", "137", 8040, 0x0000FF, "Picture3", 7920, 5925, 60, "Slider1", "Text3", "korbutton1"},
    {"korbutton5", "Blue", "138", 8520, 0xFF0000, "Picture4", 8400, 6045, 60, "Slider2", "Text1", "korbutton2"},
    {"korbutton6", "Green", "139", 9000, 0x00C000, "Picture5", 8880, 6405, 0, "Slider3", "Text2", "korbutton3"},
};

// Each engine yield runs the previous hook, when there is one, and then the window's pending
// events, so the window paints and answers during a long effect. The click, close and reject
// handlers check Busy for this reason.
EngineServices YieldingToTheWindow(EngineServices services) {
    services.yieldToEvents = [hook = std::move(services.yieldToEvents)] {
        if (hook) hook();
        QCoreApplication::processEvents();
    };
    return services;
}

// A bold fitted label, 1575 x 375 twips, at the given place.
QLabel* TitleLabel(QWidget* parent, const char* name, const char* text, const char* tag, int left, int top) {
    auto* label = new platform::FittedLabel(text, parent);
    label->setObjectName(name);
    label->setProperty("Tag", tag);
    label->setFont(Tahoma(true));
    PlaceInTwips(label, left, top, 1575, 375);
    return label;
}

// A Tahoma button with the given face and text colours; the caller places it.
controls::korbutton* Button(QWidget* parent, const char* name, const char* caption, const char* tag, int32_t face,
                            int32_t text) {
    auto* button = new controls::CaptionedButton(parent);
    button->setObjectName(name);
    button->setProperty("Tag", tag);
    button->SetButtonStyle(kButtonLook);
    button->SetUseMaskColor(true);
    button->SetBackColor(face);
    button->SetForeColor(text);
    button->setFont(Tahoma(false));
    button->setProperty("FontCharset", 178);
    button->SetCaption(caption);
    return button;
}

} // namespace

frmMain::frmMain(MainWindowServices& main, QWidget* parent, EngineServices services)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      main_(main), state_(YieldingToTheWindow(std::move(services))) {
    setModal(true);
    setWindowTitle(kCaption);
    setFixedSize(TwipsToPixels(kWindowWidth), TwipsToPixels(kWindowHeight));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    buildControls();
    timer1_.setSingleShot(true);
    timer1_.setInterval(10);
    // A single shot after 10 ms: load() starts it, and its tick draws the thumbnails.
    connect(&timer1_, &QTimer::timeout, this, [this] { RenderThumbnails(); });
}

// The first child with this object name, or null when there is none.
QWidget* frmMain::control(const QString& name) const { return findChild<QWidget*>(name); }

void frmMain::buildControls() {
    TitleLabel(this, "Label1", "Preview ....", "24", 120, 120);
    auto* frame = new QLabel(this);
    frame->setObjectName("Label5");
    frame->setStyleSheet("background-color: #808080;");
    PlaceInTwips(frame, 2280, 600, 8040, 5535);
    preview_ = new avAlphaView(this);
    preview_->setObjectName("avAlphaView1");
    preview_->SetStretch(false);
    PlaceInTwips(preview_, 2400, 720, kPreviewWidth, kPreviewHeight);
    buildThumbnails();

    waitPanel_ = new QWidget(this);
    waitPanel_->setObjectName("Picture6");
    waitPanel_->setAutoFillBackground(true);
    PlaceInTwips(waitPanel_, 2520, 3360, 7500, 1935);
    auto* wait = new platform::FittedLabel("Please Wait.......", waitPanel_);
    wait->setObjectName("Label3");
    wait->setProperty("Tag", "23");
    wait->setFont(Tahoma(false));
    PlaceInTwips(wait, 600, 240, 1455, 495);
    auto* bar = new QProgressBar(waitPanel_);
    bar->setObjectName("ProgBarXP1");
    bar->setRange(0, 0); // a running wait bar: nothing drives it
    bar->setTextVisible(false);
    PlaceInTwips(bar, 960, 840, 5775, 255);
    waitPanel_->hide();

    TitleLabel(this, "Label7", "Coclor Effects ....", "136", 2640, 7680);
    for (int i = 0; i < 3; ++i) {
        const ColourRow& row = kColours[i];
        auto* button = Button(this, row.button, row.caption, row.tag, row.face, kWhiteText);
        PlaceInTwips(button, 2640, row.top, 1215, 375);
        // Index i ties the button, its panel and kColours[i] to ColourPanel(i).
        connect(button, &controls::korbutton::Click, this, [this, i] { ColourButtonClick(ColourPanel(i)); });
        buildColourPanel(ColourPanel(i), row.panel, row.panelWidth, row.applyTop);
    }

    struct CommandRow {
        const char* name;
        const char* caption;
        const char* tag;
        int left;
        void (frmMain::*command)();
    };
    const CommandRow commands[] = {{"cmdDecreaseRed", "Reset", "141", 7680, &frmMain::cmdDecreaseRed_Click},
                                   {"cmdSave", "Save Image", "140", 9120, &frmMain::cmdSave_Click},
                                   {"korbutton7", "Cancel", "132", 10800, &frmMain::korbutton7_Click}};
    for (const CommandRow& row : commands) {
        auto* button = Button(this, row.name, row.caption, row.tag, kButtonFace, 0);
        PlaceInTwips(button, row.left, 10200, 1500, 420);
        // Each row's click calls its member function through the pointer; cmdDecreaseRed is the
        // Reset button.
        connect(button, &controls::korbutton::Click, this, row.command);
    }
}

void frmMain::buildThumbnails() {
    for (int i = 0; i < kThumbnailCount; ++i) {
        const ThumbnailRow& row = kThumbnails[i];
        auto* box = new avAlphaView(this);
        box->setObjectName(row.name);
        box->setProperty("Tag", row.tag);
        box->setToolTip(row.toolTip);
        box->setProperty("MousePointer", kCustomPointer);
        box->setCursor(Qt::PointingHandCursor);
        box->SetStretch(false);
        PlaceInTwips(box, row.left, row.top, 1815, 1335);
        // The view's index is the ThumbnailEffect it runs.
        connect(box, &avAlphaView::Clicked, this, [this, i] { ThumbnailClick(i); });
        thumbnails_[size_t(i)] = box;
    }
}

void frmMain::buildColourPanel(ColourPanel panel, const char* name, int width, int applyTop) {
    const ColourRow& row = kColours[int(panel)];
    ColourPanelControls& parts = panels_[size_t(panel)];
    parts.panel = new QWidget(this);
    parts.panel->setObjectName(name);
    parts.panel->setAutoFillBackground(true);
    PlaceInTwips(parts.panel, 4080, row.panelTop, width, 495);
    auto* strip = new QLabel(parts.panel);
    strip->setStyleSheet("background-color: #F0F0F0; border: 1px solid #C0C0C0;");
    PlaceInTwips(strip, 15, 75, 4635, 345);
    parts.slider = new controls::Slider(parts.panel);
    parts.slider->setObjectName(row.slider);
    PlaceInTwips(parts.slider, 195, 90, 3645, 285);
    parts.slider->SetMax(kSliderMax);
    parts.slider->SetValue(kSliderMiddle);
    parts.number = new QLineEdit("0", parts.panel);
    parts.number->setObjectName(row.number);
    parts.number->setReadOnly(true);
    PlaceInTwips(parts.number, 4125, 105, 465, 285);
    auto* apply = Button(parts.panel, row.apply, "Apply", "142", kButtonFace, 0);
    PlaceInTwips(apply, 4800, applyTop, 855, 375);
    connect(apply, &controls::korbutton::Click, this, &frmMain::ApplyClick);
    // The number box follows the slider as it moves and holds the amount the release will preview.
    connect(parts.slider, &controls::Slider::Change, this, [number = parts.number](int32_t& value, int32_t&) {
        number->setText(QString::number(value - kSliderMiddle));
    });
    connect(parts.slider, &controls::Slider::MouseUp, this,
            [this, panel](int16_t&, int16_t&, float&, float&) { SliderReleased(panel); });
    // Each panel stays hidden until its colour button shows it.
    parts.panel->hide();
}

bool frmMain::reloadWorkCopy() {
    const std::string copy = main_.cr();
    std::optional<PixelImage> picture = ColourEffectsState::LoadPictureFile(copy);
    // An unreadable file shows a message naming the copy. A picture SetWorking refuses returns
    // false with no message here.
    if (!picture) {
        platform::services().messageBoxes->Show(quillex::UnreadableCopyMessage(copy),
                                                platform::MB_OK | platform::MB_ICONSTOP, kCaption);
        return false;
    }
    if (!state_.SetWorking(std::move(*picture))) return false;
    showOnPreview(state_.Working());
    return true;
}

bool frmMain::load() {
    // The timer runs from the loading on; its tick comes once the window is
    // shown and its events run.
    timer1_.start();
    if (!reloadWorkCopy()) {
        // A failed load stops the timer, so no tick draws thumbnails for a window that is not to
        // be shown.
        timer1_.stop();
        return false;
    }
    // The thumbnails start from the copy as it was loaded, whatever runs before they are drawn.
    thumbnailSource_ = ColourEffectsState::StretchSmoothly(state_.Working(), kThumbnailWidth, kThumbnailHeight);
    langfile::TextTable texts;
    for (int key = langfile::kFirstKey; key <= langfile::kLastKey; ++key) texts.Store(key, main_.LangTextEntry(key));
    ApplyTranslationRule(*this, texts, TranslationVariant::B);
    return true;
}

void frmMain::RenderThumbnails() {
    // Thumbnails are drawn once only.
    if (thumbnailsRendered_) return;
    // An effect started before the first tick is still running: draw them after it.
    if (state_.Busy()) {
        // Starting the single shot again repeats the check every 10 ms until the effect ends.
        timer1_.start();
        return;
    }
    const std::vector<PixelImage> pictures = state_.RenderThumbnails(thumbnailSource_);
    thumbnailsRendered_ = true;
    for (size_t i = 0; i < pictures.size(); ++i) thumbnails_[i]->SetPicture(ColourEffectsState::ImageOf(pictures[i]));
}

void frmMain::showOnPreview(const PixelImage& picture) {
    preview_->SetPicture(ColourEffectsState::ImageOf(picture, preview_->width(), preview_->height()));
    // repaint paints now rather than waiting for the next round of events.
    preview_->repaint();
}

void frmMain::showOutcome(EffectOutcome outcome) {
    // A refused effect changes nothing. A failed one still shows what is on view, then the
    // message.
    if (outcome == EffectOutcome::Refused) return;
    showOnPreview(state_.OnView());
    if (outcome == EffectOutcome::Failed) {
        platform::services().messageBoxes->Show("The effect could not be applied to this picture.",
                                                platform::MB_OK | platform::MB_ICONSTOP, kCaption);
    }
}

void frmMain::ThumbnailClick(int index) {
    if (state_.Busy() || index < 0 || index >= kThumbnailCount) return;
    waitPanel_->show();
    waitPanel_->raise();
    // RunEffect returns only when the effect ends, and events run only at its yields, so the wait
    // panel is painted now, before the effect starts.
    waitPanel_->repaint();
    const EffectOutcome outcome = state_.RunEffect(ThumbnailEffect(index));
    waitPanel_->hide();
    showOutcome(outcome);
}

void frmMain::ColourButtonClick(ColourPanel panel) {
    // When the working picture cannot be shown nothing changes; otherwise only the chosen panel is
    // visible.
    if (!state_.ShowWorking()) return;
    for (size_t i = 0; i < panels_.size(); ++i) panels_[i].panel->setVisible(i == size_t(panel));
    showOnPreview(state_.OnView());
    // Moving the handles raises no change: the number boxes keep their numbers.
    for (ColourPanelControls& parts : panels_) parts.slider->SetValue(kSliderMiddle);
}

void frmMain::SliderReleased(ColourPanel panel) {
    if (state_.Busy()) return;
    bool ok = false;
    // The amount comes from the number box, not the slider: a slider released at 130 shows -120
    // and previews -120. Text that is not a number, or lies outside int16_t, previews nothing.
    const int amount = panels_[size_t(panel)].number->text().toInt(&ok);
    if (!ok || amount < INT16_MIN || amount > INT16_MAX) return;
    showOutcome(state_.PreviewColour(panel, int16_t(amount)));
}

void frmMain::ApplyClick() { state_.Commit(); }

void frmMain::cmdDecreaseRed_Click() {
    // Reloads the work copy, dropping every effect, unless an effect is running.
    if (!state_.Busy()) reloadWorkCopy();
}

void frmMain::cmdSave_Click() {
    if (state_.Busy()) return;
    // Only a Failed outcome keeps the window open with a message; any other outcome closes it with
    // accept.
    if (state_.Save(main_, main_.cr()) == EffectsSaveOutcome::Failed) {
        platform::services().messageBoxes->Show(
            "The edited picture could not be written into the list; the work copy is unchanged.",
            platform::MB_OK | platform::MB_ICONSTOP, kCaption);
        return;
    }
    accept();
}

void frmMain::korbutton7_Click() { reject(); }

void frmMain::reject() {
    // QDialog::reject also runs for the Escape key, so neither Cancel nor Escape closes the window
    // while an effect runs.
    if (!state_.Busy()) QDialog::reject();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The engine's state belongs to the running effect: the window stays until it ends.
    if (state_.Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace quillex
