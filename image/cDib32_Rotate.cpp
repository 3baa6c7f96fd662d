// Turned drawing: GDI+ first; otherwise the picture is turned by whole
// degrees into a square buffer by inverse mapping and blended from there.
#include "image/cDib32.h"

#include "image/BilinearSampling.h"
#include "image/DrawingSupport.h"
#include "image/cGDIPlus.h"

#include "platform/parallel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

using namespace platform;
using drawing::BilinearPair;
using drawing::BilinearSample;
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
                                srcwidth, srcheight, highQualityInterpolation_, grayScale, gdiToken_, LightAdjustment))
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

    // The square's side is the destination's diagonal; a square beyond the
    // image object's size limit is refused even where only part of it is made.
    const int64_t squares = int64_t(DestWidth) * DestWidth + int64_t(DestHeight) * DestHeight;
    const auto side = int64_t(std::nearbyint(std::sqrt(double(squares))));
    if (side < 1 || side * side > drawing::kMaxPixelBytes / 4) return false;
    const int32_t cx = srcx + srcwidth / 2, cy = sb + srcheight / 2;
    const int64_t offX = (side - srcwidth) / 2 - srcx, offY = (side - srcheight) / 2 - sb;
    const int64_t px = int64_t(DestX) + DestWidth / 2 - side / 2;
    const int64_t py = int64_t(DestY) + DestHeight / 2 - side / 2;

    // The square's columns left to right - 1 and its rows top to bottom - 1
    // (counted from its top) that can show: over a destination image only
    // those inside it, the rest is never drawn and need not be made.
    int64_t left = 0, right = side, top = 0, bottom = side;
    if (destHostDIB) {
        left = std::max<int64_t>(0, -px), right = std::min<int64_t>(side, destHostDIB->Width() - px);
        top = std::max<int64_t>(0, -py), bottom = std::min<int64_t>(side, destHostDIB->Height() - py);
        if (left >= right || top >= bottom) {
            // Nothing shows; the answer is the one blending the whole square
            // gives: its part right of and below the origin, cut to the host's size.
            return std::min<int64_t>(side + std::min<int64_t>(px, 0), destHostDIB->Width()) >= 1 &&
                   std::min<int64_t>(side + std::min<int64_t>(py, 0), destHostDIB->Height()) >= 1;
        }
    }
    PixelRows buffer;
    if (!drawing::MakePixelArray(buffer, right - left, bottom - top)) return false;

    // Each square row starts from its own source point and advances column by
    // column from the square's left edge, whichever part of it is made, so
    // every sampled point is the same. Rows go to threads in bands, and a band
    // walks its rows in blocks of columns, which keeps the source it reads in
    // the cache.
    const bool smooth = highQualityInterpolation_;
    const int32_t lastColumn = xEnd - 1;
    const int64_t firstSquareRow = side - bottom; // square rows count from the bottom
    constexpr int64_t kColumnBlock = 256;
    constexpr double kAhead = 16;
    platform::ForEachRowBand(bottom - top, right - left, [&](int64_t firstRow, int64_t endRow) {
        std::vector<double> fxs(size_t(endRow - firstRow)), fys(size_t(endRow - firstRow));
        for (int64_t r = firstRow; r < endRow; ++r) {
            const double y = double(firstSquareRow + r - offY);
            const double x0 = double(-offX);
            double fx = cx + (x0 - cx) * cX + (y - cy) * sX;
            double fy = cy + (y - cy) * cY - (x0 - cx) * sY;
            for (int64_t u = 0; u < left; ++u) fx += cX, fy -= sY;
            fxs[size_t(r - firstRow)] = fx;
            fys[size_t(r - firstRow)] = fy;
        }
        std::vector<BilinearSample> samples(smooth ? size_t(kColumnBlock) : 0);
        for (int64_t blockStart = left; blockStart < right; blockStart += kColumnBlock) {
            const int64_t blockEnd = std::min(right, blockStart + kColumnBlock);
            for (int64_t r = firstRow; r < endRow; ++r) {
                double fx = fxs[size_t(r - firstRow)], fy = fys[size_t(r - firstRow)];
                uint8_t* out = buffer.row(int32_t(r)) + size_t(blockStart - left) * 4;
                size_t sampleCount = 0;
                for (int64_t u = blockStart; u < blockEnd; ++u, out += 4, fx += cX, fy -= sY) {
                    if (!(fy >= sb && fy < yEnd && fx >= srcx && fx < xEnd)) continue;
                    // The source is read along a slant the processor cannot foresee: ask
                    // for the rows a few columns on in good time.
                    const double aheadX = fx + kAhead * cX, aheadY = fy - kAhead * sY;
                    if (aheadY >= 1 && aheadY < yEnd && aheadX >= srcx && aheadX < xEnd) {
                        __builtin_prefetch(source.Pixel(int32_t(aheadX), int32_t(aheadY)));
                        __builtin_prefetch(source.Pixel(int32_t(aheadX), int32_t(aheadY) - 1));
                    }
                    // Inside the rectangle both are non-negative: truncating is the floor.
                    const auto ix = int32_t(fx), iy = int32_t(fy);
                    if (!smooth) {
                        std::memcpy(out, source.Pixel(ix, iy), 4);
                        continue;
                    }
                    // Row iy - 1 of the bottom row sb lies inside the source too, or iy is row 0.
                    const BilinearPair rows = Settled(RowPair(iy, fy - iy));
                    samples[sampleCount++] = {source.Row(rows.first),
                                              source.Row(rows.second),
                                              rows.firstWeight,
                                              rows.secondWeight,
                                              Settled(ColumnPair(ix, fx - ix, lastColumn)),
                                              out};
                }
                drawing::SumSamples(samples.data(), int64_t(sampleCount));
                fxs[size_t(r - firstRow)] = fx;
                fys[size_t(r - firstRow)] = fy;
            }
        }
    });
    copy = PixelRows{};

    return BlendBitsToDC(destinationDC, buffer, 0, 0, int32_t(px + left), int32_t(py + top), int32_t(right - left),
                         int32_t(bottom - top), Opacity * 255 / 100, destHostDIB, grayScale, 0);
}
