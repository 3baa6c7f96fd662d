#include "app/PictureThumbnail.h"

#include "image/ImageConstants.h"
#include "image/cDib32.h"
#include "platform/decoders/jpeg_decoder.h"

#include <QLabel>
#include <QPixmap>

#include <turbojpeg.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace quillex {

namespace {

// `picture` made `size`, no larger than it. Sampling down to twice the size
// first keeps the smooth pass small on a photo of many megapixels; the
// smooth pass then averages what is left.
QImage ShrunkTo(const QImage& picture, QSize size) {
    const QSize sampled = (size * 2).boundedTo(picture.size());
    return picture.scaled(sampled, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage PictureThumbnail(const cDib32& image, QSize box) {
    if (!image.BitsPointer() || image.Width() <= 0 || image.Height() <= 0 || box.isEmpty()) return {};
    // The object's rows are premultiplied blue, green, red, alpha, bottom row first.
    const QImage::Format format =
        image.Alpha() == AlphaKinds::None ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const QImage pixels(image.BitsPointer(), image.Width(), image.Height(), image.scanWidth(), format);
    return FittedPicture(pixels, box).mirrored(false, true);
}

QImage FittedPicture(const QImage& picture, QSize box) {
    if (picture.isNull() || box.isEmpty()) return {};
    return ShrunkTo(picture,
                    picture.size().scaled(box, Qt::KeepAspectRatio).boundedTo(picture.size()).expandedTo({1, 1}));
}

namespace {

// The most pixels a scaled decoding may make: far more than a panel shows,
// little enough that a forged header cannot ask for much memory.
constexpr int64_t kMostScaledPixels = 16 * 1024 * 1024;

struct TurboDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

QImage ScaledJpegPicture(const std::string& path, QSize box) {
    if (box.isEmpty()) return {};
    const std::vector<unsigned char> bytes = ReadBytes(path);
    const std::unique_ptr<void, TurboDeleter> decoder(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!decoder || bytes.empty() ||
        tjDecompressHeader3(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colourspace) != 0 ||
        width <= 0 || height <= 0 || platform::JpegOrientation(bytes) != 1)
        return {};
    const QSize fitted = QSize(width, height).scaled(box, Qt::KeepAspectRatio).boundedTo(QSize(width, height));
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    QSize decoded(width, height);
    for (int i = 0; factors && i < count; ++i) {
        const QSize scaled(TJSCALED(width, factors[i]), TJSCALED(height, factors[i]));
        if (scaled.width() >= fitted.width() && scaled.height() >= fitted.height() &&
            int64_t(scaled.width()) * scaled.height() < int64_t(decoded.width()) * decoded.height())
            decoded = scaled;
    }
    if (int64_t(decoded.width()) * decoded.height() > kMostScaledPixels) return {};
    QImage picture(decoded, QImage::Format_RGB32);
    if (picture.isNull() ||
        tjDecompress2(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), picture.bits(),
                      decoded.width(), int(picture.bytesPerLine()), decoded.height(), TJPF_BGRX, 0) != 0)
        return {};
    return picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ShowPictureFitted(QLabel& view, const QImage& picture) {
    view.setScaledContents(false);
    view.setAlignment(Qt::AlignCenter);
    const QSize box = view.contentsRect().size();
    if (picture.isNull() || box.isEmpty()) {
        view.setPixmap(QPixmap::fromImage(picture));
        return;
    }
    const QSize shown = picture.size().scaled(box, Qt::KeepAspectRatio);
    // A large picture is made small in two passes, never smoothed at its full size.
    const QImage fitted = shown.width() < picture.width()
                              ? ShrunkTo(picture, shown)
                              : picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    view.setPixmap(QPixmap::fromImage(fitted));
}

} // namespace quillex
