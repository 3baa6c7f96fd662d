// Drawing an image through GDI+: scaled, mirrored by negative sizes, turned
// about the destination's centre, with opacity, grey formula and lightness
// as a colour matrix.
#include "image/cGDIPlus.h"

#include "image/modParsers_Pixels.h"

using namespace platform;

namespace {

// Owns what one drawing call makes.
struct DrawingObjects {
    GpGraphics* graphics = nullptr;
    GpImageAttributes* attributes = nullptr;

    // Attributes are disposed before the graphics object, on every return, early ones included.
    ~DrawingObjects() {
        DisposeAttributes();
        if (graphics) GdipDeleteGraphics(graphics);
    }
    void DisposeAttributes() {
        if (attributes) GdipDisposeImageAttributes(attributes);
        attributes = nullptr;
    }
    // The matrix is enabled for bitmaps and passed as both the colour and the grey matrix, with
    // default flags.
    bool SetMatrix(const ColorMatrix& matrix) {
        return GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, 1, &matrix, &matrix, 0) == Ok;
    }
};

// Row 4 adds constants to the output channels; e.g. LightAdjustment 25 adds 0.25 to red, green and
// blue. Zero leaves the row as it is.
void SetLightnessRow(ColorMatrix& matrix, float LightAdjustment) {
    if (LightAdjustment == 0) return;
    const float offset = LightAdjustment / 100.0f;
    matrix.m[4][0] = matrix.m[4][1] = matrix.m[4][2] = offset;
}

} // namespace

bool cGDIPlus::RenderImage(const ByteView& pixels, HDC destinationDC, float Angle, int32_t Opacity, int32_t dstx,
                           int32_t dsty, int32_t dstwidth, int32_t dstheight, int32_t srcx, int32_t srcy,
                           int32_t srcwidth, int32_t srcheight, bool highQuality, int32_t grayScale,
                           GdiToken GlobalToken, float LightAdjustment) {
    // Zero opacity draws nothing and succeeds before GDI+ is touched.
    if (Opacity == 0) return true;
    if (!EnsureStarted(GlobalToken, false)) return false;
    if (!CreateWrapper(pixels)) return false;
    DrawingObjects objects;
    if (GdipCreateFromHDC(destinationDC, &objects.graphics) != Ok || !objects.graphics) return false;
    GdipSetInterpolationMode(objects.graphics,
                             highQuality ? InterpolationModeHighQualityBicubic : InterpolationModeNearestNeighbor);

    // Magnitudes are taken in 64 bits, so negating INT32_MIN cannot overflow.
    const int64_t w = dstwidth < 0 ? -int64_t(dstwidth) : dstwidth;
    const int64_t h = dstheight < 0 ? -int64_t(dstheight) : dstheight;
    // The bottom-up pixels are shown upright unless the height mirrors them.
    int32_t orientation = dstheight >= 0 ? RotateNoneFlipY : RotateNoneFlipNone;
    // A negative width adds an X flip; e.g. width -50 with height 30 combines FlipY with FlipX,
    // flipping both ways.
    if (dstwidth < 0) orientation ^= RotateNoneFlipX;
    RotateFlip(orientation);

    ColorMatrix matrix;
    if (grayScale != -1 || LightAdjustment != 0) {
        if (GdipCreateImageAttributes(&objects.attributes) == Ok) {
            if (grayScale != -1) {
                const auto weights = modParsers::GetGrayScaleWeights(grayScale);
                // Column c is output channel c, so red, green and blue each become the same
                // weighted sum of the inputs.
                for (int c = 0; c < 3; ++c) {
                    matrix.m[0][c] = weights.red;
                    matrix.m[1][c] = weights.green;
                    matrix.m[2][c] = weights.blue;
                }
            } else {
                matrix.m[0][0] = matrix.m[1][1] = matrix.m[2][2] = 1;
            }
            matrix.m[3][3] = 1;
            matrix.m[4][4] = 1;
            SetLightnessRow(matrix, LightAdjustment);
            // If the matrix cannot be set, the attributes are dropped and the picture is drawn
            // without the colour change.
            if (!objects.SetMatrix(matrix)) objects.DisposeAttributes();
        } else {
            objects.attributes = nullptr;
        }
    }

    // A turn also takes this path, so an identity matrix is set even when no other colour change
    // is wanted.
    if (Angle != 0 || Opacity != 100) {
        if (!objects.attributes) {
            if (GdipCreateImageAttributes(&objects.attributes) != Ok) {
                objects.attributes = nullptr;
                return false;
            }
            matrix = ColorMatrix{};
            matrix.m[0][0] = matrix.m[1][1] = matrix.m[2][2] = matrix.m[4][4] = 1;
            SetLightnessRow(matrix, LightAdjustment);
        }
        // Opacity scales alpha; e.g. 40 gives 0.4.
        matrix.m[3][3] = float(Opacity) / 100.0f;
        if (!objects.SetMatrix(matrix)) return false;
    }

    GpStatus status;
    if (Angle != 0) {
        // E.g. a destination at (10, 20) sized 100 by 60 has its centre at (60, 50); the picture
        // is drawn around the origin, covering -50 to 50 by -30 to 30, then turned and moved to
        // that centre.
        const int64_t centreX = dstx + w / 2;
        const int64_t centreY = dsty + h / 2;
        if (GdipRotateWorldTransform(objects.graphics, Angle + 180, MatrixOrderPrepend) == Ok)
            GdipTranslateWorldTransform(objects.graphics, float(centreX), float(centreY), MatrixOrderAppend);
        // The negative sizes turn the picture by another half turn.
        status =
            GdipDrawImageRectRectI(objects.graphics, wrapper_, int32_t(w / 2), int32_t(h / 2), int32_t(-w), int32_t(-h),
                                   srcx, srcy, srcwidth, srcheight, UnitPixel, objects.attributes, nullptr, nullptr);
    } else {
        status = GdipDrawImageRectRectI(objects.graphics, wrapper_, dstx, dsty, int32_t(w), int32_t(h), srcx, srcy,
                                        srcwidth, srcheight, UnitPixel, objects.attributes, nullptr, nullptr);
    }
    // The result reports only the status of the drawing call.
    return status == Ok;
}
