// The image's own pixel preparation: mirrored copies, nearest or bilinear
// resampling, and lighter or darker copies that stay validly premultiplied.
#include "image/cDib32.h"

#include "image/BilinearSampling.h"
#include "image/DrawingSupport.h"

#include "platform/parallel_rows.h"

#include <cmath>
#include <cstring>
#include <vector>

using drawing::BilinearPair;
using drawing::ColumnPair;
using drawing::MakePixelArray;
using drawing::PixelSource;
using drawing::RowPair;

namespace {

// The output pixels: a target image's own memory or a new array.
struct PixelTarget {
    // Rows lie back to back at width * 4 bytes, with no padding; Pixel indexes row y from the
    // start of the memory.
    uint8_t* base = nullptr;
    int32_t width = 0;
    int32_t rows = 0;

    uint8_t* Pixel(int32_t x, int32_t y) const { return base + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

PixelTarget TargetOf(cDib32* target, PixelRows& array) {
    // A target image supplies its own memory and size. Otherwise the array supplies them, with
    // rowLength / 4 as the width.
    if (target) return {target->BitsPointer(), target->Width(), target->Height()};
    return {array.bytes.data(), array.rowLength / 4, array.rows};
}

// A resampling that needs a pixel outside its source produces nothing.
bool FailResample(PixelRows& outBits, cDib32* target) {
    // Only the caller's array is cleared. A target image keeps any rows already written.
    if (!target) outBits = PixelRows{};
    return false;
}

} // namespace

bool cDib32::MirrorBits(int32_t& srcx, int32_t& srcy, int32_t srcwidth, int32_t srcheight, int32_t& DestWidth,
                        int32_t& DestHeight, PixelRows& outBits, cDib32* targetDIB, float& LightAdjustment) {
    // Mirroring is done only when a destination size is negative. Otherwise nothing changes and
    // the result is false.
    if (DestWidth >= 0 && DestHeight >= 0) return false;
    if (!bitmap_ || srcx < 0 || srcy < 0 || srcwidth < 0 || srcheight < 0 || int64_t(srcx) + srcwidth > width_ ||
        int64_t(srcy) + srcheight > height_)
        return false;
    if (targetDIB) {
        // A target image must match the source rectangle exactly, because rows are copied whole
        // into it.
        if (targetDIB->Width() != srcwidth || targetDIB->Height() != srcheight) return false;
    } else if (srcwidth > 0 && srcheight > 0 && !MakePixelArray(outBits, srcwidth, srcheight)) {
        return false;
    }
    const PixelSource source = PixelSource::Of(*this);
    const PixelTarget target = TargetOf(targetDIB, outBits);
    const bool mirrorX = DestWidth < 0;
    const bool mirrorY = DestHeight < 0;
    for (int32_t m = 0; m < srcheight; ++m) {
        // displayRow counts from the top, and the source row index is height_ - 1 - displayRow.
        // Example: height 10, srcy 2, m 0 reads display row 7 when flipped, row 2 otherwise. The
        // output is filled from its last row up.
        const int32_t displayRow = mirrorY ? height_ - 1 - srcy - m : srcy + m;
        const uint8_t* from = source.Row(height_ - 1 - displayRow);
        uint8_t* to = target.Pixel(0, srcheight - 1 - m);
        if (!mirrorX) {
            std::memcpy(to, from + size_t(srcx) * 4, size_t(srcwidth) * 4);
            continue;
        }
        // A horizontal flip starts at column width_ - 1 - srcx and walks left. Example: width 10,
        // srcx 2, width 3 reads columns 7, 6, 5.
        const uint8_t* pixel = from + size_t(width_ - 1 - srcx) * 4;
        for (int32_t k = 0; k < srcwidth; ++k, to += 4, pixel -= 4) std::memcpy(to, pixel, 4);
    }
    // The outputs now describe the copy: it starts at 0,0 and its sizes are positive.
    srcx = 0;
    srcy = 0;
    DestWidth = std::abs(DestWidth);
    DestHeight = std::abs(DestHeight);
    // Lightness is applied in place to the copy and then cleared, so later steps do not apply it
    // again.
    if (LightAdjustment != 0) {
        int32_t zeroX = 0, zeroY = 0;
        AdjustLightness(nullptr, LightAdjustment, outBits, zeroX, zeroY, srcwidth, srcheight);
        LightAdjustment = 0;
    }
    return true;
}

bool cDib32::ResampleBits(PixelRows& outBits, PixelRows& inBits, cDib32* targetDIB, int32_t srcx, int32_t srcy,
                          int32_t srcwidth, int32_t srcheight, int32_t DestX, int32_t DestY, int32_t& DestWidth,
                          int32_t& DestHeight, float& LightAdjustment) {
    // A source size of 0 means the image's own size.
    if (srcwidth == 0) srcwidth = width_;
    if (srcheight == 0) srcheight = height_;
    if (srcwidth <= 0 || srcheight <= 0) return false;

    int64_t outW, outH, dx, dy;
    double xr, yr;
    if (!targetDIB) {
        outW = std::abs(int64_t(DestWidth));
        outH = std::abs(int64_t(DestHeight));
        if (outW == 0 || outH == 0) return false;
        xr = double(srcwidth) / double(outW);
        yr = double(srcheight) / double(outH);
        dx = 0;
        dy = 0;
        // Ratios are fixed before cutting, so cutting loses no scale. Example: DestWidth 200 at
        // DestX -50 gives outW 150 and dx 50, so column 0 samples position 50 * xr. A negative
        // DestY only shortens outH.
        if (DestX < 0) {
            outW += DestX;
            dx = -int64_t(DestX);
        }
        if (DestY < 0) outH += DestY;
    } else {
        // With a target image, its whole area is filled, and DestX and DestY become offsets into
        // the scaled grid.
        outW = targetDIB->Width();
        outH = targetDIB->Height();
        if (DestWidth == 0 || DestHeight == 0) return false;
        xr = double(srcwidth) / double(outW);
        yr = double(srcheight) / double(outH);
        dx = DestX;
        dy = DestY;
    }
    if (outW < 1 || outH < 1) return false;

    const bool fromArray = !inBits.bytes.empty();
    const PixelSource source = fromArray ? PixelSource::Of(inBits) : PixelSource::Of(*this);
    if (!source.base) return false;
    // sb is the number of source rows below the rectangle. Example: 100 rows, srcy 10, height 50
    // gives 40.
    const int32_t sb = source.rows - srcheight - srcy;
    if (!targetDIB && !MakePixelArray(outBits, outW, outH)) return false;
    const PixelTarget target = TargetOf(targetDIB, outBits);
    if (!target.base) return false;

    // The source columns are worked out once. The source rows are worked out
    // from the top output row down; a row outside the source ends the work
    // there, after the rows above it were drawn.
    std::vector<double> fx(static_cast<size_t>(outW));
    for (int64_t i = 0; i < outW; ++i) fx[size_t(i)] = double(i + dx) * xr + srcx;
    const bool smooth = highQualityInterpolation_;
    const int32_t lastColumn = srcx + srcwidth - 1;
    std::vector<int32_t> nearestColumns;
    std::vector<BilinearPair> columnPairs;
    if (smooth) columnPairs.resize(size_t(outW));
    else nearestColumns.resize(size_t(outW));
    for (int64_t i = 0; i < outW; ++i) {
        const double column = std::floor(fx[size_t(i)]);
        if (!smooth) {
            // Any column outside the source fails the whole resampling before a pixel is written.
            if (column < 0 || column >= source.width) return FailResample(outBits, targetDIB);
            nearestColumns[size_t(i)] = int32_t(column);
            continue;
        }
        const BilinearPair pair = ColumnPair(int32_t(column), fx[size_t(i)] - int32_t(column), lastColumn);
        if (LowestUsed(pair) < 0 || HighestUsed(pair) >= source.width) return FailResample(outBits, targetDIB);
        columnPairs[size_t(i)] = Settled(pair);
    }
    std::vector<BilinearPair> rowPairs; // output row outH - 1 - n in entry n
    rowPairs.reserve(size_t(outH));
    // Rows are worked out from the top output row, j = outH - 1, downward; a break leaves the rows
    // below uncomputed.
    for (int64_t j = outH - 1; j >= 0; --j) {
        BilinearPair pair;
        if (!smooth) {
            const double row = std::floor(double(j + dy) * yr) + sb;
            if (row < 0 || row >= source.rows) break;
            pair = {int32_t(row), int32_t(row), 1.0, 0.0};
        } else {
            const double fy = double(j + dy) * yr + sb;
            const auto iy = int32_t(std::floor(fy));
            pair = RowPair(iy, fy - iy);
            if (LowestUsed(pair) < 0 || HighestUsed(pair) >= source.rows) break;
        }
        rowPairs.push_back(Settled(pair));
    }
    // Each band writes only its own output rows and reads only shared, unchanging tables, so the
    // bands share no output.
    platform::ForEachRowBand(int64_t(rowPairs.size()), outW, [&](int64_t first, int64_t end) {
        for (int64_t n = first; n < end; ++n) {
            const BilinearPair& rows = rowPairs[size_t(n)];
            uint8_t* to = target.Pixel(0, int32_t(outH - 1 - n));
            const uint8_t* upper = source.Row(rows.first);
            if (!smooth) {
                for (int64_t i = 0; i < outW; ++i, to += 4)
                    std::memcpy(to, upper + size_t(nearestColumns[size_t(i)]) * 4, 4);
                continue;
            }
            const uint8_t* lower = source.Row(rows.second);
            drawing::SumRow(upper, lower, rows.firstWeight, rows.secondWeight, columnPairs.data(), outW, to);
        }
    });
    // Too few rows means failure, after the rows above were drawn; the array is then cleared, but
    // a target image keeps them.
    if (int64_t(rowPairs.size()) < outH) return FailResample(outBits, targetDIB);

    DestWidth = int32_t(outW);
    DestHeight = int32_t(outH);
    // The input copy is no longer needed once the output exists, so it is released.
    inBits = PixelRows{};
    if (LightAdjustment != 0) {
        int32_t zeroX = 0, zeroY = 0;
        AdjustLightness(nullptr, LightAdjustment, outBits, zeroX, zeroY, int32_t(outW), int32_t(outH));
        LightAdjustment = 0;
    }
    return true;
}

void cDib32::AdjustLightness(cDib32* sourceDIB, float LightAdjustment, PixelRows& bits, int32_t& srcx, int32_t& srcy,
                             int32_t srcwidth, int32_t srcheight) {
    if (LightAdjustment == 0) return;
    if (sourceDIB && !sourceDIB->Handle()) return;

    PixelSource source;
    // With sourceDIB, pixels are read from this image into a new array. Without it, the array is
    // read and changed in place.
    if (sourceDIB) {
        source = PixelSource::Of(*this);
        if (!MakePixelArray(bits, srcwidth, srcheight)) return;
    } else {
        source = PixelSource::Of(bits);
    }
    const PixelTarget target{bits.bytes.data(), bits.rowLength / 4, bits.rows};
    // The adjustment is a fraction of 255. Example: 50 gives 127.5.
    const float step = LightAdjustment / 100.0f * 255.0f;
    const bool lighter = step > 0;

    for (int32_t m = 0; m < srcheight; ++m) {
        const int64_t sourceRow = int64_t(source.rows) - 1 - srcy - m;
        const int64_t targetRow = int64_t(srcheight) - 1 - m;
        for (int32_t k = 0; k < srcwidth; ++k) {
            // Pixels outside either side are left out.
            if (!source.Contains(int64_t(srcx) + k, sourceRow) || k >= target.width || targetRow < 0 ||
                targetRow >= target.rows)
                continue;
            const uint8_t* in = source.Pixel(srcx + k, int32_t(sourceRow));
            const int32_t a = in[3];
            // Fully transparent pixels are skipped, so they keep whatever the target held.
            if (a == 0) continue;
            uint8_t* out = target.Pixel(k, int32_t(targetRow));
            // The change is scaled by alpha to stay premultiplied. Example: 127.5 * 128 = 16320,
            // divided by 255 gives 64.
            const auto d = int32_t(std::nearbyint(static_cast<long double>(step) * a)) / 255;
            for (int c = 0; c < 3; ++c) {
                const int32_t v = in[c] + d;
                // Lightening is capped at alpha and darkening is floored at 0, so each channel
                // stays within 0..alpha.
                out[c] = uint8_t(lighter ? std::min(v, a) : std::max(v, 0));
            }
            out[3] = uint8_t(a);
        }
    }
    // The result starts at the array's origin, so the caller's source offsets are reset.
    srcx = 0;
    srcy = 0;
}
