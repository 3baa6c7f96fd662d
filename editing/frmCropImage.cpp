// The crop window's load step, commands and timers, and what its selection asks of it.
#include "editing/frmCropImage.h"

#include "app/MainWindowServices.h"
#include "controls/Slider.h"
#include "controls/korbutton.h"
#include "editing/CropView.h"
#include "platform/kernel/program_folder.h"
#include "platform/services/services.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

// viewport_ is declared before selection_, so it is built from ViewingArea before the selection
// that holds it and this window as its host. The controls must exist before Translate looks for
// tagged buttons and Wire connects them. LoadStep comes last because ShowViewport places pic_ and
// the scroll bars. An empty programFolder means the program's own folder.
frmCropImage::frmCropImage(quillex::MainWindowServices& main, QWidget* parent, const std::string& programFolder)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main), viewport_(ViewingArea()), selection_(viewport_, *this) {
    setModal(true);
    setWindowTitle("Crop Image");
    BuildControls(programFolder.empty() ? platform::ProgramFolder() : programFolder);
    Translate();
    Wire();
    LoadStep();
}

void frmCropImage::Wire() {
    connect(Command1_, &controls::korbutton::Click, this, &frmCropImage::ZoomOut);
    connect(Command2_, &controls::korbutton::Click, this, &frmCropImage::ZoomIn);
    // The slider's value arguments are ignored; SliderZoom reads the slider's value itself.
    connect(Slider1_, &controls::Slider::Change, this, [this](int32_t&, int32_t&) { SliderZoom(); });
    connect(cmdCrop_, &controls::korbutton::Click, this, &frmCropImage::Crop);
    connect(cmdClear_, &controls::korbutton::Click, this, &frmCropImage::ClearSelection);
    connect(Command5_, &controls::korbutton::Click, this, &frmCropImage::Save);
    connect(cmdReset_, &controls::korbutton::Click, this, &frmCropImage::Reset);
    connect(korbutton1_, &controls::korbutton::Click, this, &QDialog::reject);
    // The bars have tracking off, so these come when the user lets go; the value goes into the
    // viewport, and ShowViewport then shows its state.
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

    // Every 20 ms while running, the viewport scrolls by what the selection's Scroll returns, and
    // the view follows.
    Timer1_.setInterval(kScrollInterval);
    connect(&Timer1_, &QTimer::timeout, this, [this] {
        viewport_.ScrollTick(selection_.Scroll());
        ShowViewport();
    });
    Timer2_.setInterval(kBlinkInterval);
    connect(&Timer2_, &QTimer::timeout, this, [this] { selection_.BlinkTick(); });
    Timer3_.setInterval(kFitInterval);
    // The fit runs tick by tick until FitTick returns false; the last tick is still shown.
    connect(&Timer3_, &QTimer::timeout, this, [this] {
        if (!viewport_.FitTick()) Timer3_.stop();
        ShowViewport();
    });
    // Any zoom change redraws the selection for the new scale, moves the view and repaints it.
    viewport_.zoomChanged = [this] {
        selection_.ZoomChanged();
        ShowViewport();
        pic_->update();
    };
}

void frmCropImage::LoadStep() {
    // An unreadable work copy leaves the picture empty, which loaded() then reports.
    picture_.Load(main_.cr());
    viewport_.SetBase(picture_.Width(), picture_.Height());
    viewport_.ShowScrollBars(true);
    viewport_.SetHValue(viewport_.HScroll1().value);
    viewport_.SetVValue(viewport_.VScroll1().value);
    ShowViewport();
    Timer1_.start();
    Timer2_.start();
    // The fit timer starts only when InitialFit asks for it.
    if (viewport_.InitialFit()) Timer3_.start();
}

void frmCropImage::ShowViewport() {
    pic_->setGeometry(viewport_.ViewLeft(), viewport_.ViewTop(), viewport_.ViewWidth(), viewport_.ViewHeight());
    auto show = [](QScrollBar* widget, const ScrollBarState& bar) {
        // Blocking the bar's signals keeps setValue from coming back through valueChanged into
        // SetHValue or SetVValue.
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
    // A selection without a pixel in the picture leaves everything as it is.
    const SelectionRect cut = picture_.Clamped(selection_.SelOrig());
    if (cut.Width <= 0 || cut.Height <= 0) return;
    // The selection ends before the picture changes. The viewport then takes the cropped size, and
    // ZoomChanged redraws the selection for it. Crop and Clear are turned off and Reset on.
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

// Goes back to the main window's work copy at 100 percent, dropping every crop, with Crop, Clear
// and Reset off.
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
    // The conversion goes through the main window's converter. Only Saved closes the window; any
    // other result shows its message and leaves the window open.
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
    // The overlay toggles the outline, then the view redraws it.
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
    // start() on a running QTimer restarts its interval, so a timer already running is left alone.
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
    // This QImage only borrows the preview's bytes, which go when the function returns, so copy()
    // takes its own before the pixmap is made. Rows are width times 4 bytes without padding, as
    // PixelImage keeps them.
    const QImage pixels(preview.bytes.data(), preview.width, preview.height, preview.width * 4, QImage::Format_RGB32);
    Image1_->setPixmap(QPixmap::fromImage(pixels.copy()));
}
