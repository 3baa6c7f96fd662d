// The colour-effects window: runs colour effects on the selected work copy
// and writes the result back over it. A large preview, twelve effect
// thumbnails rendered once after the window is on the screen, three colour
// panels that preview on the slider's release and commit with Apply, and
// Reset, Save Image and Cancel. The pictures and the busy state live in
// ColourEffectsState; while an effect runs the window ignores commands and
// refuses to close.
#pragma once

#include "editing/ColourEffectsState.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <array>
#include <string>

class avAlphaView;
class QLineEdit;

namespace controls {
class Slider;
}

namespace quillex {

class MainWindowServices;

class frmMain : public QDialog {
    Q_OBJECT
public:
    // The engine lets the window's events run whenever it yields, after the
    // yield hook of `services` (tests script a user's clicks there).
    explicit frmMain(MainWindowServices& main, QWidget* parent = nullptr,
                     EngineServices services = EngineServices::Defaults());

    // The load step: the working picture from the selected work copy, the
    // preview, the translation. False (and said in a message box) when the
    // copy cannot be read; the window is then not to be shown.
    bool load();

    // The commands, as their controls run them.
    void ThumbnailClick(int index);
    void ColourButtonClick(ColourPanel panel);
    void SliderReleased(ColourPanel panel);
    void ApplyClick();
    void cmdDecreaseRed_Click(); // Reset
    void cmdSave_Click();
    void korbutton7_Click(); // Cancel

    // The first tick of the 10 ms timer: the twelve thumbnails, once.
    void RenderThumbnails();

    const ColourEffectsState& state() const { return state_; }
    bool thumbnailsRendered() const { return thumbnailsRendered_; }
    QWidget* control(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct ColourPanelControls {
        QWidget* panel = nullptr;
        controls::Slider* slider = nullptr;
        QLineEdit* number = nullptr;
    };

    void buildControls();
    void buildThumbnails();
    void buildColourPanel(ColourPanel panel, const char* name, int width, int applyTop);
    void showOnPreview(const PixelImage& picture);
    // The picture on view once an effect or preview has run; a failure said.
    void showOutcome(EffectOutcome outcome);
    bool reloadWorkCopy();

    MainWindowServices& main_;
    ColourEffectsState state_;
    PixelImage thumbnailSource_; // the copy as loaded, stretched to thumbnail size
    avAlphaView* preview_ = nullptr;
    QWidget* waitPanel_ = nullptr;
    std::array<avAlphaView*, kThumbnailCount> thumbnails_{};
    std::array<ColourPanelControls, 3> panels_{};
    QTimer timer1_;
    bool thumbnailsRendered_ = false;
};

} // namespace quillex
