#include "editing/ColourEffectsState.h"

#include "app/MainWindowServices.h"
#include "image/ImageError.h"
#include "platform/parallel_rows.h"

#include <QImage>
#include <QString>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <new>

namespace quillex {

namespace {

// The embossing depth differs: deeper on the small thumbnail than on the picture.
constexpr int16_t kEmbossThumbnailDepth = 140;
constexpr int16_t kEmbossPictureDepth = 80;
constexpr float kGlowInTheDarkFactor = 1.0f;
constexpr float kSunShinnyDayFactor = 10.0f;
constexpr int32_t kLightenDarkenAmount = 50;

// The picture's own pixels seen as an image, without copying them.
QImage ViewAsImage(const PixelImage& picture) {
    return QImage(picture.bytes.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGB32);
}

} // namespace

namespace {

// The fourth byte of the engine's pixels may be anything; an image shown on
// the screen needs it opaque.
QImage Opaque(QImage image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) row[x] |= 0xFF000000u;
    }
    return image;
}

} // namespace

QImage ColourEffectsState::ImageOf(const PixelImage& picture) { return Opaque(ViewAsImage(picture).copy()); }

namespace {

// Every block of factor x factor pixels averaged into one (the blocks at the
// right and bottom edges may be smaller), on several threads: a photograph
// made small for the screen costs a pass over its pixels, no more.
PixelImage AverageBlocks(const PixelImage& picture, int32_t factor) {
    PixelImage small((picture.width + factor - 1) / factor, (picture.height + factor - 1) / factor);
    platform::ForEachRowBand(small.height, int64_t(small.width) * factor * factor, [&](int64_t first, int64_t end) {
        std::vector<uint32_t> sums(size_t(small.width) * 3);
        for (int32_t y = int32_t(first); y < int32_t(end); ++y) {
            std::fill(sums.begin(), sums.end(), 0u);
            const int32_t top = y * factor;
            const int32_t rows = std::min(factor, picture.height - top);
            for (int32_t sy = top; sy < top + rows; ++sy) {
                const uint8_t* in = picture.At(0, sy);
                uint32_t* sum = sums.data();
                for (int32_t x = 0; x < picture.width; sum += 3) {
                    const int32_t blockEnd = std::min(x + factor, picture.width);
                    for (; x < blockEnd; ++x, in += 4) {
                        sum[0] += in[0];
                        sum[1] += in[1];
                        sum[2] += in[2];
                    }
                }
            }
            uint8_t* out = small.At(0, y);
            for (int32_t x = 0; x < small.width; ++x) {
                const uint32_t count = uint32_t(rows * std::min(factor, picture.width - x * factor));
                for (int i = 0; i < 3; ++i)
                    out[size_t(x) * 4 + size_t(i)] = uint8_t((sums[size_t(x) * 3 + size_t(i)] + count / 2) / count);
            }
        }
    });
    return small;
}

} // namespace

PixelImage ColourEffectsState::StretchSmoothly(const PixelImage& picture, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return {};
    const int32_t factor = std::min(picture.width / width, picture.height / height);
    return StretchNearest(factor >= 2 ? AverageBlocks(picture, factor) : picture, width, height);
}

QImage ColourEffectsState::ImageOf(const PixelImage& picture, int width, int height) {
    if (picture.empty() || width <= 0 || height <= 0) return {};
    // Averaged down to no less than the size it is shown at, then scaled smoothly.
    // A picture hundreds of times longer than wide comes out less than a
    // pixel across: it is shown one pixel across rather than not at all.
    const QSize shown =
        QSize(picture.width, picture.height).scaled(width, height, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const int32_t factor = std::min(picture.width / shown.width(), picture.height / shown.height());
    const auto fitted = [&](const PixelImage& start) {
        return Opaque(ViewAsImage(start).scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };
    return factor >= 2 ? fitted(AverageBlocks(picture, factor)) : fitted(picture);
}

std::optional<PixelImage> ColourEffectsState::LoadPictureFile(const std::string& path) {
    PixelImage picture;
    if (!ReadPictureFile(path, picture)) return std::nullopt;
    return picture;
}

// Marks the state busy for one command and clears the mark however it ends.
class ColourEffectsState::BusyScope {
public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};

ColourEffectsState::ColourEffectsState(EngineServices services) : engine_(std::move(services)) {
    working_.Picture(PixelImage());
}

bool ColourEffectsState::SetWorking(PixelImage picture) {
    if (busy_) return false;
    working_.Picture(std::move(picture));
    result_.reset();
    edited_ = false;
    return true;
}

bool ColourEffectsState::ShowWorking() {
    if (busy_) return false;
    result_.reset();
    return true;
}

void ColourEffectsState::Run(ThumbnailEffect effect, PictureBox& source, PictureBox& destination, bool thumbnail) {
    switch (effect) {
    case ThumbnailEffect::Incoherence: engine_.Incoherence(source, destination); break;
    case ThumbnailEffect::GrayScale: engine_.GrayScale(source, destination); break;
    case ThumbnailEffect::Negative: engine_.Negative(source, destination); break;
    case ThumbnailEffect::Emboss:
        engine_.Emboss(source, destination, thumbnail ? kEmbossThumbnailDepth : kEmbossPictureDepth);
        break;
    case ThumbnailEffect::Warped: engine_.Warped(source, destination); break;
    case ThumbnailEffect::BlurPlus: engine_.BlurPlus(source, destination); break;
    case ThumbnailEffect::Pixelate: engine_.Pixelate(source, destination); break;
    case ThumbnailEffect::GlowInTheDark: engine_.Glow(source, destination, kGlowInTheDarkFactor); break;
    case ThumbnailEffect::SunShinnyDay: engine_.Glow(source, destination, kSunShinnyDayFactor); break;
    case ThumbnailEffect::Silk: engine_.Silk(source, destination); break;
    case ThumbnailEffect::Lighten: engine_.Lighten(source, destination, kLightenDarkenAmount); break;
    case ThumbnailEffect::Darken: engine_.Darken(source, destination, kLightenDarkenAmount); break;
    }
}

// The canvas's image becomes the result picture by trading memory with the
// last result: the engine draws every effect into a canvas cleared anew, so
// what the canvas holds in between is never seen.
void ColourEffectsState::TakeCanvas() {
    if (!result_) result_.emplace();
    std::swap(*result_, canvas_.ImageForDrawing());
}

namespace {

// Runs engine work; false when the effect raised its error or the memory for
// the pictures ran out (the working picture is then as it was).
template <class Work>
bool Succeeds(Work&& work) {
    try {
        work();
        return true;
    } catch (const ImageError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

// The working picture becomes a copy of the result, in the memory it holds.
void ColourEffectsState::WorkFromResult() {
    PixelImage working = working_.TakePicture().value_or(PixelImage());
    try {
        CopyPixels(working, *result_);
    } catch (const std::bad_alloc&) {
        working_.Picture(std::move(working));
        throw;
    }
    working_.Picture(std::move(working));
}

EffectOutcome ColourEffectsState::Failure() {
    result_.reset();
    return EffectOutcome::Failed;
}

EffectOutcome ColourEffectsState::RunEffect(ThumbnailEffect effect) {
    if (busy_ || Working().empty()) return EffectOutcome::Refused;
    BusyScope scope(busy_);
    if (!Succeeds([&] { Run(effect, working_, canvas_, false); })) return Failure();
    TakeCanvas();
    if (!Succeeds([&] { WorkFromResult(); })) return Failure();
    edited_ = true;
    return EffectOutcome::Done;
}

EffectOutcome ColourEffectsState::PreviewColour(ColourPanel panel, int16_t amount) {
    if (busy_ || Working().empty()) return EffectOutcome::Refused;
    BusyScope scope(busy_);
    const bool done = Succeeds([&] {
        switch (panel) {
        case ColourPanel::Red: engine_.AdjustRed(working_, canvas_, amount); break;
        case ColourPanel::Blue: engine_.AdjustBlue(working_, canvas_, amount); break;
        case ColourPanel::Green: engine_.AdjustGreen(working_, canvas_, amount); break;
        }
    });
    if (!done) return Failure();
    TakeCanvas();
    return EffectOutcome::Done;
}

EffectOutcome ColourEffectsState::Commit() {
    // Without a result on view there is nothing to apply: bringing back one
    // that Reset or a colour button hid would undo what the user chose.
    if (busy_ || !result_) return EffectOutcome::Refused;
    if (!Succeeds([&] { WorkFromResult(); })) return EffectOutcome::Failed;
    edited_ = true;
    return EffectOutcome::Done;
}

std::vector<PixelImage> ColourEffectsState::RenderThumbnails(const PixelImage& source) {
    if (busy_ || source.empty()) return {};
    BusyScope scope(busy_);
    PictureBox box(1, 1);
    box.Picture(source);
    std::vector<PixelImage> thumbnails;
    const bool done = Succeeds([&] {
        for (int i = 0; i < kThumbnailCount; ++i) {
            PictureBox thumbnail(kThumbnailWidth, kThumbnailHeight);
            Run(ThumbnailEffect(i), box, thumbnail, true);
            thumbnails.push_back(thumbnail.Image());
        }
    });
    return done ? thumbnails : std::vector<PixelImage>();
}

EffectsSaveOutcome ColourEffectsState::Save(MainWindowServices& main, const std::string& copy) {
    if (busy_) return EffectsSaveOutcome::Failed;
    // The copy as opened or reset is on view: rewriting it would only lose
    // quality to one more JPEG encoding.
    if (!result_ && !edited_) return EffectsSaveOutcome::NothingToSave;
    // A name of its own beside the copy, so that no file of the work folder
    // is written over; it goes when the conversion is done.
    QTemporaryFile edited(QString::fromStdString(copy) + ".XXXXXX.bmp");
    const bool written = edited.open() && ViewAsImage(OnView()).save(&edited, "BMP") && edited.flush();
    const bool converted = written && main.convert(edited.fileName().toStdString(), copy);
    return converted ? EffectsSaveOutcome::Saved : EffectsSaveOutcome::Failed;
}

} // namespace quillex
