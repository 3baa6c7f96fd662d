// The crop window: cuts a rectangle out of the work copy selected in the
// main window's list and writes the result back over it. The picture is
// shown at 20 to 500 percent in a scrolled viewing area, fitted at the
// opening; a selection is drawn, moved and resized on it and previewed
// beside it; Crop cuts it (crops accumulate), Reset goes back to the work
// copy, Save writes the result back through the main window's converter
// and closes, Cancel closes without writing.
#pragma once

#include "editing/CropCanvas.h"
#include "editing/CropPicture.h"
#include "editing/CropSelection.h"
#include "editing/CropViewport.h"

#include <QDialog>
#include <QTimer>

#include <string>

class QLabel;
class QScrollBar;
class CropView;

namespace controls {
class korbutton;
class Slider;
} // namespace controls

namespace quillex {
class MainWindowServices;
}

class frmCropImage : public QDialog, private CropSelectionHost {
    Q_OBJECT

public:
    static constexpr int32_t kScrollInterval = 20;
    static constexpr int32_t kBlinkInterval = 25;
    static constexpr int32_t kFitInterval = 10;
    static constexpr uint32_t kPreviewBackColour = 0x534F4F;

    // Loads the main window's selected work copy (`cr`). The decoration
    // pictures come from `programFolder`/Resource (the program's own folder when empty).
    explicit frmCropImage(quillex::MainWindowServices& main, QWidget* parent = nullptr,
                          const std::string& programFolder = {});

    const CropViewport& viewport() const { return viewport_; }
    const CropSelection& selection() const { return selection_; }
    const CropPicture& picture() const { return picture_; }
    // False when the work copy could not be read: the window is not to be shown.
    bool loaded() const { return !picture_.Image().empty(); }
    const OutlineOverlay& overlay() const { return overlay_; }
    CropView* view() const { return pic_; }
    bool fitting() const { return Timer3_.isActive(); }
    // The hidden holder of the zoom: a value outside 20 to 500 is refused.
    bool SetZoom(int32_t zoom) { return viewport_.SetZoom(zoom); }
    bool blinking() const { return Timer2_.isActive(); }

private:
    // frmCropImage_Layout.cpp: the viewing area's size, the controls, their captions.
    static CropViewport ViewingArea();
    void BuildControls(const std::string& programFolder);
    void Translate();
    // The controls' and the timers' events.
    void Wire();
    void LoadStep();
    // Shows the viewport's state: the view's place and size, the scroll bars.
    void ShowViewport();

    void ZoomOut();
    void ZoomIn();
    void SliderZoom();
    void Crop();
    void ClearSelection();
    void Reset();
    void Save();
    void ShowSliderZoom();

    // CropSelectionHost
    void DrawOutline(const Outline& outline) override;
    void ClearView() override;
    void SetPointer(int32_t pointer) override;
    void EnableCrop(bool enabled) override;
    void EnableClear(bool enabled) override;
    void RunBlinkTimer(bool run) override;
    void RunScrollTimer(bool run) override;
    void Preview() override;

    quillex::MainWindowServices& main_;
    CropPicture picture_;
    CropViewport viewport_;
    OutlineOverlay overlay_;
    CropSelection selection_;

    QWidget* areaInside_ = nullptr;
    CropView* pic_ = nullptr;
    QScrollBar* HScroll1_ = nullptr;
    QScrollBar* VScroll1_ = nullptr;
    controls::Slider* Slider1_ = nullptr;
    controls::korbutton* Command1_ = nullptr;
    controls::korbutton* Command2_ = nullptr;
    controls::korbutton* Command5_ = nullptr;
    controls::korbutton* korbutton1_ = nullptr;
    controls::korbutton* cmdCrop_ = nullptr;
    controls::korbutton* cmdClear_ = nullptr;
    controls::korbutton* cmdReset_ = nullptr;
    QLabel* Image1_ = nullptr;
    QTimer Timer1_;
    QTimer Timer2_;
    QTimer Timer3_;
};
