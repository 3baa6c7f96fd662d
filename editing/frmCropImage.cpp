#include "editing/frmCropImage.h"

#include "app/MainWindowServices.h"
#include "app/TranslationRule.h"
#include "controls/Slider.h"
#include "controls/korbutton.h"
#include "editing/CropView.h"
#include "platform/kernel/program_folder.h"
#include "platform/services/services.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kAreaBorder = 2;
constexpr int kButtonLook = 8;

int Pixels(int twips) { return int(std::nearbyint(double(twips) / kTwipsPerPixel)); }

void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

QColor DesignColour(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

void Fill(QWidget* widget, uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, DesignColour(bgr));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A decoration picture of the program's Resource folder stretched over its place; none when missing.
void Decoration(QWidget* window, const std::string& folder, const char* file, int left, int top, int width,
                int height) {
    const QPixmap picture(QString::fromStdString(platform::FindIgnoringCase(folder + "/Resource/" + file)));
    if (picture.isNull()) return;
    auto* label = new QLabel(window);
    label->setPixmap(picture);
    label->setScaledContents(true);
    Place(label, left, top, width, height);
}

// The zoom buttons' pictures: a magnifier with a minus or a plus, on a
// background the button leaves out.
constexpr QRgb kPictureMask = qRgb(255, 0, 255);

QImage MagnifierPicture(bool plus) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(kPictureMask);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.drawEllipse(QRect(1, 1, 9, 9));
    painter.drawLine(9, 9, 14, 14);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.drawLine(4, 6, 8, 6);
    if (plus) painter.drawLine(6, 4, 6, 8);
    return picture;
}

controls::korbutton* Button(QWidget* parent, const char* name, const char* caption, const char* tag, int left, int top,
                            int width, int height) {
    auto* button = new controls::korbutton(parent);
    button->setObjectName(name);
    button->SetButtonStyle(kButtonLook);
    button->SetBackColor(0xFFFFFF);
    QFont font("Tahoma");
    font.setPointSizeF(8.25);
    button->setFont(font);
    button->SetFont(font);
    button->SetCaption(caption);
    if (*tag) {
        button->setProperty("Tag", tag);
        button->setProperty("caption", caption);
    }
    Place(button, left, top, width, height);
    return button;
}

void GivePicture(controls::korbutton* button, bool plus) {
    button->SetUseMaskColor(true);
    button->SetMaskColor(int32_t(0xFF00FF));
    button->SetPicture(controls::ButtonPicture{controls::ButtonPicture::kBitmap, MagnifierPicture(plus)});
}

} // namespace

frmCropImage::frmCropImage(quillex::MainWindowServices& main, QWidget* parent, const std::string& programFolder)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main),
      viewport_(Pixels(9375) - 2 * kAreaBorder, Pixels(5895) - 2 * kAreaBorder, Pixels(9375), Pixels(5895)),
      selection_(viewport_, *this) {
    setModal(true);
    setWindowTitle("Crop Image");
    BuildControls(programFolder.empty() ? platform::ProgramFolder() : programFolder);
    Translate();
    LoadStep();
}

void frmCropImage::BuildControls(const std::string& programFolder) {
    setFixedSize(Pixels(16140), Pixels(9255));
    Fill(this, 0x00C0FFFF);

    Decoration(this, programFolder, "list_header_bar.png", -225, -15, 16545, 480);
    Decoration(this, programFolder, "bottom_bar.png", -60, 8775, 16545, 480);
    Decoration(this, programFolder, "bottom_bar.png", 10485, 6225, 5475, 480);

    auto* Label5 = new QLabel(this);
    Fill(Label5, 0x00EAEAEA);
    Place(Label5, 315, 915, 9840, 6960);

    auto* Picholder = new QFrame(this);
    Picholder->setObjectName("Picholder");
    Picholder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picholder->setLineWidth(kAreaBorder);
    Fill(Picholder, 0x0059585A);
    Place(Picholder, 345, 1095, 9375, 5895);
    areaInside_ = new QWidget(Picholder);
    areaInside_->setGeometry(kAreaBorder, kAreaBorder, viewport_.AreaInnerWidth(), viewport_.AreaInnerHeight());
    pic_ = new CropView(picture_, viewport_, overlay_, areaInside_);
    pic_->setObjectName("pic");

    // The scroll bars lie against the right and the bottom of the viewing area.
    VScroll1_ = new QScrollBar(Qt::Vertical, this);
    VScroll1_->setObjectName("VScroll1");
    VScroll1_->setGeometry(Picholder->x() + Picholder->width(), Picholder->y(), Pixels(255), Picholder->height());
    HScroll1_ = new QScrollBar(Qt::Horizontal, this);
    HScroll1_->setObjectName("HScroll1");
    HScroll1_->setGeometry(Picholder->x(), Picholder->y() + Picholder->height(), Picholder->width(), Pixels(255));
    for (QScrollBar* bar : {HScroll1_, VScroll1_}) {
        bar->setSingleStep(1);
        bar->setPageStep(10);
        bar->setTracking(false);
    }

    auto* Picture2 = new QWidget(this);
    Fill(Picture2, 0x00E0E0E0);
    Place(Picture2, 60, 7335, 10020, 495);
    auto* Command1 = Button(Picture2, "Command1", "", "", 3765, 75, 405, 360);
    GivePicture(Command1, false);
    Slider1_ = new controls::Slider(Picture2);
    Slider1_->setObjectName("Slider1");
    Slider1_->SetMax(300);
    Slider1_->SetValue(25);
    Place(Slider1_, 4305, 105, 4545, 285);
    auto* Command2 = Button(Picture2, "Command2", "", "", 9015, 75, 405, 360);
    GivePicture(Command2, true);

    Image1_ = new QLabel(this);
    Image1_->setObjectName("Image1");
    Image1_->setScaledContents(true);
    Place(Image1_, 10725, 2295, 4935, 3735);

    cmdCrop_ = Button(this, "cmdCrop", "Crop", "155", 10620, 6270, 1965, 375);
    cmdClear_ = Button(this, "cmdClear", "Clear Selection", "156", 13845, 6270, 1965, 375);
    auto* Command5 = Button(this, "Command5", "Save", "28", 10560, 8835, 1680, 360);
    cmdReset_ = Button(this, "cmdReset", "Reset", "141", 12450, 8835, 1680, 360);
    auto* korbutton1 = Button(this, "korbutton1", "Cancel", "132", 14310, 8835, 1680, 360);

    connect(Command1, &controls::korbutton::Click, this, &frmCropImage::ZoomOut);
    connect(Command2, &controls::korbutton::Click, this, &frmCropImage::ZoomIn);
    connect(Slider1_, &controls::Slider::Change, this, [this](int32_t&, int32_t&) { SliderZoom(); });
    connect(cmdCrop_, &controls::korbutton::Click, this, &frmCropImage::Crop);
    connect(cmdClear_, &controls::korbutton::Click, this, &frmCropImage::ClearSelection);
    connect(Command5, &controls::korbutton::Click, this, &frmCropImage::Save);
    connect(cmdReset_, &controls::korbutton::Click, this, &frmCropImage::Reset);
    connect(korbutton1, &controls::korbutton::Click, this, &QDialog::reject);
    connect(HScroll1_, &QScrollBar::valueChanged, this, [this](int value) {
        viewport_.SetHValue(value);
        ShowViewport();
    });
    connect(VScroll1_, &QScrollBar::valueChanged, this, [this](int value) {
        viewport_.SetVValue(value);
        ShowViewport();
    });
    connect(pic_, &CropView::MouseDown, this, [this](float x, float y) { selection_.MouseDown(x, y); });
    connect(pic_, &CropView::MouseMove, this,
            [this](int16_t button, float x, float y) { selection_.MouseMove(button, x, y); });
    connect(pic_, &CropView::MouseUp, this, [this](float x, float y) { selection_.MouseUp(x, y); });

    Timer1_.setInterval(kScrollInterval);
    connect(&Timer1_, &QTimer::timeout, this, [this] {
        viewport_.ScrollTick(selection_.Scroll());
        ShowViewport();
    });
    Timer2_.setInterval(kBlinkInterval);
    connect(&Timer2_, &QTimer::timeout, this, [this] { selection_.BlinkTick(); });
    Timer3_.setInterval(kFitInterval);
    connect(&Timer3_, &QTimer::timeout, this, [this] {
        if (!viewport_.FitTick()) Timer3_.stop();
        ShowViewport();
    });
    viewport_.zoomChanged = [this] {
        selection_.ZoomChanged();
        ShowViewport();
        pic_->update();
    };
}

// The buttons' captions and font from the main window's text table.
void frmCropImage::Translate() {
    langfile::TextTable texts;
    for (int key = langfile::kFirstKey; key <= langfile::kLastKey; ++key) texts.Store(key, main_.LangTextEntry(key));
    ApplyTranslationRule(*this, texts, TranslationVariant::A);
    for (auto* button : findChildren<controls::korbutton*>()) {
        if (button->property("Tag").toString().isEmpty()) continue;
        button->SetFont(button->font());
        button->SetCaption(button->property("caption").toString());
    }
    if (!texts[155].empty()) setWindowTitle(QString::fromStdString(texts[155]));
}

void frmCropImage::LoadStep() {
    picture_.Load(main_.cr());
    viewport_.SetBase(picture_.Width(), picture_.Height());
    viewport_.ShowScrollBars(true);
    viewport_.SetHValue(viewport_.HScroll1().value);
    viewport_.SetVValue(viewport_.VScroll1().value);
    ShowViewport();
    Timer1_.start();
    Timer2_.start();
    if (viewport_.InitialFit()) Timer3_.start();
}

void frmCropImage::ShowViewport() {
    pic_->setGeometry(viewport_.ViewLeft(), viewport_.ViewTop(), viewport_.ViewWidth(), viewport_.ViewHeight());
    auto show = [](QScrollBar* widget, const ScrollBarState& bar) {
        const QSignalBlocker quiet(widget);
        widget->setRange(0, bar.max);
        widget->setValue(bar.value);
        widget->setEnabled(bar.enabled);
        widget->setVisible(bar.visible);
    };
    show(HScroll1_, viewport_.HScroll1());
    show(VScroll1_, viewport_.VScroll1());
}

void frmCropImage::ShowSliderZoom() { Slider1_->SetValue(viewport_.Zoom()); }

void frmCropImage::ZoomOut() {
    if (viewport_.ZoomOut()) ShowSliderZoom();
}

void frmCropImage::ZoomIn() {
    if (viewport_.ZoomIn()) ShowSliderZoom();
    ShowViewport();
}

void frmCropImage::SliderZoom() { viewport_.SliderZoom(Slider1_->Value()); }

void frmCropImage::Crop() {
    // A selection without a pixel in the picture leaves it as it is.
    if (picture_.Clamped(selection_.SelOrig()).Width <= 0 || picture_.Clamped(selection_.SelOrig()).Height <= 0) return;
    selection_.EndSelection();
    picture_.Crop(selection_.SelOrig());
    viewport_.SetBase(picture_.Width(), picture_.Height());
    selection_.ZoomChanged();
    ShowViewport();
    pic_->update();
    cmdCrop_->SetEnabled(false);
    cmdClear_->SetEnabled(false);
    cmdReset_->SetEnabled(true);
}

void frmCropImage::ClearSelection() { selection_.ClearSelection(); }

void frmCropImage::Reset() {
    selection_.EndSelection();
    picture_.Load(main_.cr());
    viewport_.SetBase(picture_.Width(), picture_.Height());
    cmdCrop_->SetEnabled(false);
    cmdClear_->SetEnabled(false);
    cmdReset_->SetEnabled(false);
    viewport_.SetZoom(100);
    ShowSliderZoom();
    viewport_.SetHValue(viewport_.HScroll1().value);
    viewport_.SetVValue(viewport_.VScroll1().value);
    ShowViewport();
    pic_->update();
}

void frmCropImage::Save() {
    const auto result = picture_.Save(main_.cr(), [this](const std::string& source, const std::string& target) {
        return main_.convert(source, target);
    });
    if (result == CropPicture::SaveResult::Saved) {
        accept();
        return;
    }
    const char* problem = result == CropPicture::SaveResult::NotWritten
                              ? "The cropped picture could not be written beside the work copy."
                              : "The cropped picture could not be converted; the work copy is unchanged.";
    platform::services().messageBoxes->Show(problem, platform::MB_OK | platform::MB_ICONSTOP, "Crop Image");
}

void frmCropImage::DrawOutline(const Outline& outline) {
    overlay_.Toggle(outline);
    pic_->UpdateOutline(outline);
}

void frmCropImage::ClearView() {
    overlay_.Clear();
    pic_->update();
}

void frmCropImage::SetPointer(int32_t pointer) { pic_->ShowPointer(pointer); }
void frmCropImage::EnableCrop(bool enabled) { cmdCrop_->SetEnabled(enabled); }
void frmCropImage::EnableClear(bool enabled) { cmdClear_->SetEnabled(enabled); }

void frmCropImage::RunBlinkTimer(bool run) {
    if (!run) Timer2_.stop();
    else if (!Timer2_.isActive()) Timer2_.start();
}

void frmCropImage::RunScrollTimer(bool run) {
    if (!run) Timer1_.stop();
    else if (!Timer1_.isActive()) Timer1_.start();
}

void frmCropImage::Preview() {
    const PixelImage preview =
        picture_.Preview(selection_.SelOrig(), Image1_->width(), Image1_->height(), kPreviewBackColour);
    const QImage pixels(preview.bytes.data(), preview.width, preview.height, preview.width * 4, QImage::Format_RGB32);
    Image1_->setPixmap(QPixmap::fromImage(pixels.copy()));
}
