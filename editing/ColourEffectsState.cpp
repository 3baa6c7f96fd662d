#include "editing/ColourEffectsState.h"

#include "app/MainWindowServices.h"
#include "image/ImageError.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstring>
#include <filesystem>
#include <system_error>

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

QImage ImageOf(const PixelImage& picture) { return Opaque(ViewAsImage(picture).copy()); }

QImage ImageOf(const PixelImage& picture, int width, int height) {
    if (picture.empty()) return {};
    return Opaque(ViewAsImage(picture).scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

std::optional<PixelImage> LoadPictureFile(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    // Opaque 32-bit pixels hold blue, green, red and a fourth byte in memory
    // order, the layout of the pictures the engine reads.
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    PixelImage picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.bytes.resize(size_t(picture.width) * size_t(picture.height) * 4);
    const size_t rowBytes = size_t(picture.width) * 4;
    for (int32_t y = 0; y < picture.height; ++y) std::memcpy(picture.At(0, y), image.constScanLine(y), rowBytes);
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

Outcome ColourEffectsState::RunEffect(ThumbnailEffect effect) {
    if (busy_ || Working().empty()) return Outcome::Refused;
    BusyScope scope(busy_);
    try {
        Run(effect, working_, canvas_, false);
    } catch (const ImageError&) {
        return Outcome::Failed;
    }
    result_ = canvas_.Image();
    working_.Picture(result_);
    return Outcome::Done;
}

Outcome ColourEffectsState::PreviewColour(ColourPanel panel, int16_t amount) {
    if (busy_ || Working().empty()) return Outcome::Refused;
    BusyScope scope(busy_);
    try {
        switch (panel) {
        case ColourPanel::Red: engine_.AdjustRed(working_, canvas_, amount); break;
        case ColourPanel::Blue: engine_.AdjustBlue(working_, canvas_, amount); break;
        case ColourPanel::Green: engine_.AdjustGreen(working_, canvas_, amount); break;
        }
    } catch (const ImageError&) {
        return Outcome::Failed;
    }
    result_ = canvas_.Image();
    return Outcome::Done;
}

Outcome ColourEffectsState::Commit() {
    // Without a result the working picture would become empty and every
    // later effect would fail on it.
    if (busy_ || !result_) return Outcome::Refused;
    working_.Picture(result_);
    return Outcome::Done;
}

std::vector<PixelImage> ColourEffectsState::RenderThumbnails(const PixelImage& source) {
    if (busy_ || source.empty()) return {};
    BusyScope scope(busy_);
    PictureBox box(1, 1);
    box.Picture(source);
    std::vector<PixelImage> thumbnails;
    try {
        for (int i = 0; i < kThumbnailCount; ++i) {
            PictureBox thumbnail(kThumbnailWidth, kThumbnailHeight);
            Run(ThumbnailEffect(i), box, thumbnail, true);
            thumbnails.push_back(thumbnail.Image());
        }
    } catch (const ImageError&) {
        return {};
    }
    return thumbnails;
}

SaveOutcome ColourEffectsState::Save(MainWindowServices& main, const std::string& copy) {
    if (busy_) return SaveOutcome::Failed;
    if (!result_) return SaveOutcome::NothingToSave;
    const std::string edited = copy + ".edit.bmp";
    const bool written = ViewAsImage(*result_).save(QString::fromStdString(edited), "BMP");
    const bool converted = written && main.convert(edited, copy);
    std::error_code ignored;
    std::filesystem::remove(edited, ignored);
    return converted ? SaveOutcome::Saved : SaveOutcome::Failed;
}

} // namespace quillex
