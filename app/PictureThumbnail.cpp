#include "app/PictureThumbnail.h"

#include "image/ImageConstants.h"
#include "image/cDib32.h"

#include <QLabel>
#include <QPixmap>

namespace quillex {

QImage PictureThumbnail(const cDib32& image, QSize box) {
    if (!image.BitsPointer() || image.Width() <= 0 || image.Height() <= 0 || box.isEmpty()) return {};
    // The object's rows are premultiplied blue, green, red, alpha, bottom row first.
    const QImage::Format format =
        image.Alpha() == AlphaKinds::None ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const QImage pixels(image.BitsPointer(), image.Width(), image.Height(), image.scanWidth(), format);
    const QSize fitted = pixels.size().scaled(box, Qt::KeepAspectRatio).boundedTo(pixels.size());
    // Sampling down to twice the size first keeps the smooth pass small on a
    // photo of many megapixels; the smooth pass then averages what is left.
    const QSize sampled = (fitted * 2).boundedTo(pixels.size());
    return pixels.scaled(sampled, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .mirrored(false, true);
}

void ShowPictureFitted(QLabel& view, const QImage& picture) {
    view.setScaledContents(false);
    view.setAlignment(Qt::AlignCenter);
    const QSize box = view.contentsRect().size();
    if (picture.isNull() || box.isEmpty()) {
        view.setPixmap(QPixmap::fromImage(picture));
        return;
    }
    view.setPixmap(QPixmap::fromImage(picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace quillex
