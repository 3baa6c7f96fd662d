// Turned drawing: GDI+ first; otherwise the picture is turned by whole
// degrees into a square buffer by inverse mapping and blended from there.
#include "image/cDib32.h"

#include "image/BilinearSampling.h"
#include "image/DrawingSupport.h"
#include "image/cGDIPlus.h"

#include "platform/parallel_rows.h"

#include <cmath>
#include <cstring>
#include <numbers>

using namespace platform;
using drawing::BilinearPair;
using drawing::ColumnPair;
using drawing::PixelSource;
using drawing::RowPair;

bool cDib32::RenderRotated(HDC destinationDC, float Angle, int32_t DestX, int32_t DestY, int32_t DestWidth,
                           int32_t DestHeight, int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight,
                           int32_t Opacity, cDib32* destHostDIB, int32_t grayScale, float LightAdjustment) {
    if (isGDIplusEnabled()) {
        // A bridge made here is never kept.
        const std::shared_ptr<cGDIPlus> bridge = GdiPlusBridge();
        if (bridge->RenderImage(*this, destinationDC, Angle, Opacity, DestX, DestY, DestWidth, DestHeight, srcx, srcy,
                                srcwidth, srcheight, highQualityInterpolation_, grayScale, gdiToken_,
                                LightAdjustment))
            return true;
    }
    if (!bitmap_ || srcwidth < 1 || srcheight < 1 || DestWidth == 0 || DestHeight == 0) return false;

    PixelRows copy;
    if (!MirrorBits(srcx, srcy, srcwidth, srcheight, DestWidth, DestHeight, copy, nullptr, LightAdjustment) &&
        LightAdjustment != 0) {
        AdjustLightness(this, LightAdjustment, copy, srcx, srcy, srcwidth, srcheight);
        if (copy.bytes.empty()) return false;
    }
    if (DestWidth < 0 || DestHeight < 0) return false; // the mirrored copy could not be made
    const PixelSource source = copy.bytes.empty() ? PixelSource::Of(*this) : PixelSource::Of(copy);

    const double xs = double(DestWidth) / srcwidth;
    const double ys = double(DestHeight) / srcheight;
    const double a = std::fmod(std::nearbyint(double(Angle)), 360.0);
    const double r = -(std::numbers::pi * a) / 180.0;
    double cosine = std::cos(r), sine = std::sin(r);
    if (std::fmod(a, 90.0) == 0) {
        // Quarter turns get their exact values: cos(pi / 2) computes as 6e-17,
        // which would cut the picture's edge pixels in a stair.
        cosine = std::nearbyint(cosine);
        sine = std::nearbyint(sine);
    }
    const double cY = cosine / ys, sY = sine / ys;
    const double cX = cosine / xs, sX = sine / xs;

    const int32_t sb = source.rows - srcheight - srcy;
    const int32_t xEnd = srcx + srcwidth, yEnd = sb + srcheight;
    if (srcx < 0 || sb < 0 || xEnd > source.width || yEnd > source.rows) return false;

    // The square buffer's side is the destination's diagonal; MakePixelArray
    // refuses a square beyond the image object's size limit.
    const int64_t squares = int64_t(DestWidth) * DestWidth + int64_t(DestHeight) * DestHeight;
    const auto side = int64_t(std::nearbyint(std::sqrt(double(squares))));
    PixelRows buffer;
    if (!drawing::MakePixelArray(buffer, side, side)) return false;
    const int32_t cx = srcx + srcwidth / 2, cy = sb + srcheight / 2;
    const int64_t offX = (side - srcwidth) / 2 - srcx, offY = (side - srcheight) / 2 - sb;

    // Rows are independent: each starts from its own source point.
    const bool smooth = highQualityInterpolation_;
    const int32_t lastColumn = xEnd - 1;
    platform::ForEachRowBand(side, side, [&](int64_t firstRow, int64_t endRow) {
        for (int64_t v = firstRow; v < endRow; ++v) {
            const double y = double(v - offY);
            const double x0 = double(-offX);
            double fx = cx + (x0 - cx) * cX + (y - cy) * sX;
            double fy = cy + (y - cy) * cY - (x0 - cx) * sY;
            uint8_t* out = buffer.row(int32_t(v));
            for (int64_t u = 0; u < side; ++u, out += 4, fx += cX, fy -= sY) {
                if (!(fy >= sb && fy < yEnd && fx >= srcx && fx < xEnd)) continue;
                // Inside the rectangle both are non-negative: truncating is the floor.
                const auto ix = int32_t(fx), iy = int32_t(fy);
                if (!smooth) {
                    std::memcpy(out, source.Pixel(ix, iy), 4);
                    continue;
                }
                // Row iy - 1 of the bottom row sb lies inside the source too, or iy is row 0.
                const BilinearPair rows = Settled(RowPair(iy, fy - iy));
                const BilinearPair columns = Settled(ColumnPair(ix, fx - ix, lastColumn));
                SumFour(source.Row(rows.first), source.Row(rows.second), rows.firstWeight, rows.secondWeight, columns,
                        out);
            }
        }
    });
    copy = PixelRows{};

    const int64_t px = int64_t(DestX) + DestWidth / 2 - side / 2;
    const int64_t py = int64_t(DestY) + DestHeight / 2 - side / 2;
    return BlendBitsToDC(destinationDC, buffer, 0, 0, int32_t(px), int32_t(py), int32_t(side), int32_t(side),
                         Opacity * 255 / 100, destHostDIB, grayScale, 0);
}
