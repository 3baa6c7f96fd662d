// What the colour-effects window works on, without widgets: the working
// picture the next effect starts from, the canvas the engine draws into, the
// result picture of the last effect or colour preview, and the busy state.
//
// Effects accumulate: an effect command commits its result as the new working
// picture; a colour preview leaves the working picture alone until Apply.
// Apply and Save act on the picture on view: the result while it is shown,
// else the working picture. Reset and the colour buttons put the working
// picture on view, so a result they hid is never applied or saved.
// The engine keeps the state of one effect and lets window events run while
// it works, so while anything runs every further command is refused.
#pragma once

#include "editing/EffectsEngine.h"
#include "editing/PictureBox.h"
#include "editing/PixelImage.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillex {

class MainWindowServices;

// The twelve thumbnails in the window's order, each with the effect its click runs.
enum class ThumbnailEffect {
    Incoherence,
    GrayScale,
    Negative,
    Emboss,
    Warped,
    BlurPlus,
    Pixelate,
    GlowInTheDark,
    SunShinnyDay,
    Silk,
    Lighten,
    Darken,
};
inline constexpr int kThumbnailCount = 12;

// The three colour panels and the channel each changes.
enum class ColourPanel { Red, Blue, Green };

// The size of every thumbnail in pixels (1815 x 1335 twips).
inline constexpr int32_t kThumbnailWidth = 121;
inline constexpr int32_t kThumbnailHeight = 89;

enum class EffectOutcome {
    Done,
    Refused, // something else runs, or there is nothing to act on
    Failed,  // the effect raised an error or memory ran out; the working picture is as it was
};

enum class EffectsSaveOutcome {
    Saved,
    NothingToSave, // the copy as opened or reset is on view: the work copy stays as it is
    Failed,        // the work copy stays as it was
};

class ColourEffectsState {
public:
    // A picture file read by its content (bitmap data may stand under a
    // ".jpg" name); nothing when it cannot be read.
    static std::optional<PixelImage> LoadPictureFile(const std::string& path);
    // A picture as an opaque image: at its own size, or scaled smoothly to
    // fit inside width x height with its proportions.
    static QImage ImageOf(const PixelImage& picture);
    static QImage ImageOf(const PixelImage& picture, int width, int height);
    // `picture` stretched to width x height, each pixel the average of the
    // pixels it stands for where it stands for many (the thumbnails' source).
    static PixelImage StretchSmoothly(const PixelImage& picture, int32_t width, int32_t height);

    explicit ColourEffectsState(EngineServices services = EngineServices::Defaults());

    // The opening and Reset: `picture` becomes the working picture, on view,
    // as the copy it was read from. Refused while busy.
    bool SetWorking(PixelImage picture);
    const PixelImage& Working() const { return *working_.Picture(); }
    // A colour button: the working picture goes back on view and the result
    // is dropped. Refused while busy.
    bool ShowWorking();
    // The last effect's or colour preview's picture while it is on view;
    // none after the opening, Reset, a colour button or a failed effect.
    const std::optional<PixelImage>& Result() const { return result_; }
    // What the preview shows: the result, else the working picture.
    const PixelImage& OnView() const { return result_ ? *result_ : Working(); }
    bool Busy() const { return busy_; }

    // An effect command at the full picture's amount, committed at once.
    // On failure the working picture is as it was and goes back on view.
    EffectOutcome RunEffect(ThumbnailEffect effect);
    // A colour change of the working picture into the result picture.
    EffectOutcome PreviewColour(ColourPanel panel, int16_t amount);
    // Apply: the result picture becomes the working picture. Refused while
    // no result is on view.
    EffectOutcome Commit();

    // The twelve thumbnails of `source` (already at thumbnail size), each at
    // the thumbnail's amount. Empty when refused or failed.
    std::vector<PixelImage> RenderThumbnails(const PixelImage& source);

    // Save Image: the picture on view becomes the work copy `copy` through
    // the main window's converter; nothing is written while that is the copy
    // as opened or reset. The picture is written beside the copy as a bitmap
    // first and converted into it, so the copy is replaced only by a whole
    // JPEG; on any failure it stays as it was.
    EffectsSaveOutcome Save(MainWindowServices& main, const std::string& copy);

private:
    class BusyScope;
    // Runs one effect from `source` into `destination` at the command's or the thumbnail's amount.
    void Run(ThumbnailEffect effect, PictureBox& source, PictureBox& destination, bool thumbnail);
    void TakeCanvas();
    // A failed effect or preview: the result is dropped, the working picture goes on view.
    EffectOutcome Failure();
    void WorkFromResult();

    EffectsEngine engine_;
    PictureBox working_{1, 1};
    PictureBox canvas_{1, 1}; // white, sized by the engine to each picture
    std::optional<PixelImage> result_;
    bool edited_ = false; // the working picture holds a commit since the opening or Reset
    bool busy_ = false;
};

} // namespace quillex
