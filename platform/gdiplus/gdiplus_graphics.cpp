// Graphics objects of the GDI+ stand-in: scaled, mirrored, turned and
// colour-matrix drawing of an image over a device context's 32-bit bitmap,
// done with QPainter over the bitmap's own memory.
#include "platform/gdiplus/gdiplus.h"

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus_bicubic.h"
#include "platform/gdiplus/gdiplus_image.h"
#include "platform/image_limits.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

// The state behind a graphics handle: the device context drawn into, the mode set by
// GdipSetInterpolationMode, and the transform built up by the rotate and translate calls.
struct GpGraphics {
    HDC dc = nullptr;
    int32_t interpolation = InterpolationModeNearestNeighbor;
    QTransform world; // drawing coordinates to device coordinates
};

// matrix is read only while hasMatrix is set.
struct GpImageAttributes {
    bool hasMatrix = false;
    ColorMatrix matrix;
};

namespace {

// A copy of the image's pixels in `rect` with the colour matrix applied to
// straight colours and alpha, premultiplied again.
QImage ApplyColorMatrix(const QImage& source, const QRect& rect, const ColorMatrix& cm) {
    // Only the rectangle is copied, so the result's origin is the rectangle's top-left corner.
    // Bytes are then read as blue, green, red, alpha.
    QImage out = source.copy(rect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<uint8_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x, row += 4) {
            const float a = row[3] / 255.0f;
            // The input is red, green, blue, alpha, 1, with the colours unpremultiplied by
            // dividing by alpha. A fully transparent pixel gets colour 0, and the trailing 1 lets
            // matrix row 4 add offsets.
            const float in[5] = {a > 0 ? row[2] / 255.0f / a : 0, a > 0 ? row[1] / 255.0f / a : 0,
                                 a > 0 ? row[0] / 255.0f / a : 0, a, 1.0f};
            float result[4];
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                // Row vector times matrix: output channel c sums in[r] * m[r][c], and column 4 is
                // never read.
                for (int r = 0; r < 5; ++r) sum += in[r] * cm.m[r][c];
                // Clamping to 0..1 keeps the byte conversions below from wrapping.
                result[c] = std::clamp(sum, 0.0f, 1.0f);
            }
            const float alpha = result[3];
            row[3] = uint8_t(std::lround(alpha * 255));
            // Multiplying by the new alpha premultiplies again: red 1.0 at alpha 0.5 stores
            // lround(127.5), which is 128.
            row[2] = uint8_t(std::lround(result[0] * alpha * 255));
            row[1] = uint8_t(std::lround(result[1] * alpha * 255));
            row[0] = uint8_t(std::lround(result[2] * alpha * 255));
        }
    }
    return out;
}

// True when the matrix only scales alpha (the identity when `opacity` is 1),
// which drawing at an opacity does without touching every pixel.
bool OnlyScalesAlpha(const ColorMatrix& cm, float& opacity) {
    // Every entry but m[3][3] must equal the identity exactly.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            if (r == 3 && c == 3) continue;
            if (cm.m[r][c] != ((r == c) ? 1.0f : 0.0f)) return false;
        }
    // For example, the identity with m[3][3] at 0.4 gives true and opacity 0.4, while 1.5 gives
    // false and sends every pixel through ApplyColorMatrix.
    opacity = cm.m[3][3];
    return opacity >= 0 && opacity <= 1;
}

} // namespace

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    // Only memory and screen DCs are accepted; whether the DC holds a 32-bit DIB section is
    // checked only when drawing.
    if (GetObjectType(dc) != OBJ_MEMDC && GetObjectType(dc) != OBJ_DC) return InvalidParameter;
    *graphics = new GpGraphics{dc, InterpolationModeNearestNeighbor, QTransform()};
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
    if (!graphics) return InvalidParameter;
    delete graphics;
    return Ok;
}

GpStatus GdipSetInterpolationMode(GpGraphics* graphics, int32_t mode) {
    // Only NearestNeighbor and HighQualityBicubic are handled specially when drawing; any other
    // accepted mode just turns on QPainter's smoothing.
    if (!graphics || mode < 0 || mode > InterpolationModeHighQualityBicubic) return InvalidParameter;
    graphics->interpolation = mode;
    return Ok;
}

GpStatus GdipRotateWorldTransform(GpGraphics* graphics, float angle, int32_t order) {
    if (!graphics || (order != MatrixOrderPrepend && order != MatrixOrderAppend)) return InvalidParameter;
    QTransform rotation;
    rotation.rotate(angle);
    // QTransform applies a in a * b first. Prepend therefore turns in drawing coordinates before
    // the existing transform, and Append turns in device coordinates after it.
    graphics->world = order == MatrixOrderPrepend ? rotation * graphics->world : graphics->world * rotation;
    return Ok;
}

GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, float dx, float dy, int32_t order) {
    if (!graphics || (order != MatrixOrderPrepend && order != MatrixOrderAppend)) return InvalidParameter;
    const QTransform translation = QTransform::fromTranslate(dx, dy);
    graphics->world = order == MatrixOrderPrepend ? translation * graphics->world : graphics->world * translation;
    return Ok;
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes) {
    if (!attributes) return InvalidParameter;
    *attributes = new GpImageAttributes;
    return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes) {
    if (!attributes) return InvalidParameter;
    delete attributes;
    return Ok;
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, int32_t type, int32_t enable,
                                           const ColorMatrix* colorMatrix, const ColorMatrix*, int32_t flags) {
    // Only the bitmap adjustment type with no flags is taken, and the gray matrix is ignored.
    // Enabling needs a matrix, while disabling accepts null.
    if (!attributes || type != ColorAdjustTypeBitmap || flags != 0 || (enable && !colorMatrix)) {
        return InvalidParameter;
    }
    // Disabling clears the flag but leaves the stored matrix as it was.
    attributes->hasMatrix = enable != 0;
    if (enable) attributes->matrix = *colorMatrix;
    return Ok;
}

GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int32_t dstx, int32_t dsty, int32_t dstwidth,
                                int32_t dstheight, int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight,
                                int32_t srcUnit, const GpImageAttributes* imageAttributes, void*, void*) {
    // The source rectangle must lie wholly inside the image, in pixels. The 64-bit sums keep srcx
    // + srcwidth from overflowing. Negative destination sizes pass and mirror the picture.
    if (!graphics || !image || srcUnit != UnitPixel || srcwidth <= 0 || srcheight <= 0 || srcx < 0 || srcy < 0 ||
        int64_t(srcx) + srcwidth > image->width || int64_t(srcy) + srcheight > image->height)
        return InvalidParameter;
    // An empty destination draws nothing and still succeeds.
    if (dstwidth == 0 || dstheight == 0) return Ok;

    DIBSECTION target;
    const HGDIOBJ bitmap = GetCurrentObject(graphics->dc, OBJ_BITMAP);
    // Only a 32-bit DIB section is drawn into; a bitmap without its own memory gets
    // NotImplemented.
    if (GetObjectA(bitmap, int(sizeof target), &target) != int(sizeof target) || !target.dsBm.bmBits ||
        target.dsBm.bmBitsPixel != 32)
        return NotImplemented;
    const int32_t targetHeight = std::abs(target.dsBmih.biHeight);
    // The canvas writes straight into the bitmap's memory, so nothing needs copying back.
    // Bottom-up rows are handled by the transform below.
    QImage canvas(static_cast<uchar*>(target.dsBm.bmBits), target.dsBm.bmWidth, targetHeight, target.dsBm.bmWidthBytes,
                  QImage::Format_ARGB32_Premultiplied);

    // The image's memory as a QImage with positive row steps, and how the
    // view the caller sees is flipped against it.
    const bool negativeStride = image->stride < 0;
    // With a negative stride, the last row lies lowest in memory, so the QImage starts there:
    // height 3 and stride -400 give top = scan0 - 800.
    const uchar* top = negativeStride ? image->scan0 + int64_t(image->height - 1) * image->stride : image->scan0;
    const QImage memory(top, image->width, image->height, std::abs(image->stride), QImage::Format_ARGB32_Premultiplied);
    const bool flipX = image->mirroredX;
    // Reversed memory order cancels a vertical mirror, so the memory rows are upside down against
    // the view when exactly one of the two holds.
    const bool flipY = image->mirroredY != negativeStride;
    // The rectangle is moved into memory coordinates: width 100, srcx 10 and srcwidth 30 under
    // flipX give x 60, memory columns 60 to 89.
    const QRect sourceRect(flipX ? image->width - srcx - srcwidth : srcx,
                           flipY ? image->height - srcy - srcheight : srcy, srcwidth, srcheight);

    QImage source = memory;
    QRect drawn = sourceRect;
    float opacity = 1;
    if (imageAttributes && imageAttributes->hasMatrix && !OnlyScalesAlpha(imageAttributes->matrix, opacity)) {
        // OnlyScalesAlpha may have stored m[3][3] before it failed, so opacity is reset.
        opacity = 1;
        source = ApplyColorMatrix(memory, sourceRect, imageAttributes->matrix);
        drawn = QRect(0, 0, srcwidth, srcheight);
    }
    // QPainter scales bilinearly; bicubic drawing scales the pixels to the
    // destination's size first, leaving QPainter only the world transform.
    QTransform toSource;
    const QSize destination(std::abs(dstwidth), std::abs(dstheight));
    // Bicubic scaling runs only when the destination fits MaxImageBytes at 4 bytes a pixel.
    // Otherwise, or when ScaleBicubic returns a null image, QPainter smooths the unscaled pixels
    // instead.
    if (graphics->interpolation == InterpolationModeHighQualityBicubic &&
        int64_t(destination.width()) * destination.height() <= MaxImageBytes() / 4) {
        QImage scaled = ScaleBicubic(source, drawn, destination);
        if (!scaled.isNull()) {
            source = std::move(scaled);
            // This maps scaled pixels back to source units, so the later steps stay the same: 30
            // pixels scaled to 90 gives 1/3.
            toSource =
                QTransform::fromScale(double(srcwidth) / destination.width(), double(srcheight) / destination.height());
            drawn = QRect(QPoint(0, 0), destination);
        }
    }
    // Source pixels -> the caller's view of the rectangle -> the destination
    // rectangle -> the world transform -> the bitmap's memory rows.
    QTransform map = QTransform::fromTranslate(-drawn.x(), -drawn.y()) * toSource;
    // Mirrors within the rectangle, so x becomes srcwidth - x.
    map *= QTransform::fromScale(flipX ? -1 : 1, flipY ? -1 : 1) *
           QTransform::fromTranslate(flipX ? srcwidth : 0, flipY ? srcheight : 0);
    // A negative dstwidth mirrors about dstx: dstwidth -60 with srcwidth 30 scales by -2, covering
    // dstx - 60 to dstx.
    map *= QTransform::fromScale(double(dstwidth) / srcwidth, double(dstheight) / srcheight) *
           QTransform::fromTranslate(dstx, dsty);
    map *= graphics->world;
    // Bottom-up memory maps y to height - y, so device pixel row y lands in memory row height - 1
    // - y.
    if (target.dsBmih.biHeight > 0) map *= QTransform::fromScale(1, -1) * QTransform::fromTranslate(0, targetHeight);

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, graphics->interpolation != InterpolationModeNearestNeighbor);
    painter.setTransform(map);
    painter.setOpacity(opacity);
    // The same rectangle serves as target and source because map already carries all the geometry.
    painter.drawImage(QRectF(drawn), source, QRectF(drawn));
    return Ok;
}

} // namespace platform
