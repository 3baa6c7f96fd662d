// The image's own pixel preparation: mirrored copies, nearest or bilinear
// resampling, and lighter or darker copies that stay validly premultiplied.
#include "image/cDib32.h"

#include "image/DrawingSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

using drawing::MakePixelArray;
using drawing::PixelSource;

namespace {

// The output pixels: a target image's own memory or a new array.
struct PixelTarget {
    uint8_t* base = nullptr;
    int32_t width = 0;
    int32_t rows = 0;

    uint8_t* Pixel(int32_t x, int32_t y) const { return base + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

PixelTarget TargetOf(cDib32* target, PixelRows& array) {
    if (target) return {target->BitsPointer(), target->Width(), target->Height()};
    return {array.bytes.data(), array.rowLength / 4, array.rows};
}

// Sum of up to two rows and two columns with their weights; a weight of
// exactly 0 leaves its pixel out. Each byte is the integer part of its sum.
struct BilinearTaps {
    int32_t index[2];
    double weight[2];
    int count = 0;

    void Add(int32_t i, double w) {
        if (w != 0) {
            index[count] = i;
            weight[count] = w;
            ++count;
        }
    }
};

// Rows: row 0 alone, else row iy at ty and row iy - 1 at 1 - ty.
BilinearTaps RowTaps(double fy) {
    BilinearTaps taps;
    const auto iy = int32_t(std::floor(fy));
    if (iy == 0) {
        taps.Add(0, 1.0);
    } else {
        const double ty = fy - iy;
        taps.Add(iy, ty);
        taps.Add(iy - 1, 1.0 - ty);
    }
    return taps;
}

// Columns: the last column alone, else ix at 1 - tx and ix + 1 at tx.
BilinearTaps ColumnTaps(double fx, int32_t lastColumn) {
    BilinearTaps taps;
    const auto ix = int32_t(std::floor(fx));
    if (ix == lastColumn) {
        taps.Add(ix, 1.0);
    } else {
        const double tx = fx - ix;
        taps.Add(ix, 1.0 - tx);
        taps.Add(ix + 1, tx);
    }
    return taps;
}

// The weighted sum of the chosen pixels of the given rows; each byte its integer part.
void SumTaps(const uint8_t* const rowData[2], const BilinearTaps& rows, const BilinearTaps& columns, uint8_t* out) {
    double sum[4] = {0, 0, 0, 0};
    for (int r = 0; r < rows.count; ++r) {
        for (int c = 0; c < columns.count; ++c) {
            const uint8_t* pixel = rowData[r] + size_t(columns.index[c]) * 4;
            const double w = columns.weight[c] * rows.weight[r];
            for (int k = 0; k < 4; ++k) sum[k] += w * pixel[k];
        }
    }
    for (int k = 0; k < 4; ++k) out[k] = uint8_t(std::min(255.0, std::floor(sum[k])));
}

// True when every pixel the taps name lies inside the source.
bool TapsInside(const PixelSource& source, const BilinearTaps& rows, const BilinearTaps& columns) {
    for (int r = 0; r < rows.count; ++r)
        if (rows.index[r] < 0 || rows.index[r] >= source.rows) return false;
    for (int c = 0; c < columns.count; ++c)
        if (columns.index[c] < 0 || columns.index[c] >= source.width) return false;
    return true;
}

} // namespace

namespace drawing {

bool SampleBilinear(const PixelSource& source, double fx, double fy, int32_t lastColumn, uint8_t* out) {
    const BilinearTaps rows = RowTaps(fy);
    const BilinearTaps columns = ColumnTaps(fx, lastColumn);
    if (!TapsInside(source, rows, columns)) return false;
    const uint8_t* rowData[2] = {source.Row(rows.index[0]), rows.count > 1 ? source.Row(rows.index[1]) : nullptr};
    SumTaps(rowData, rows, columns, out);
    return true;
}

} // namespace drawing

bool cDib32::MirrorBits(int32_t& srcx, int32_t& srcy, int32_t srcwidth, int32_t srcheight, int32_t& DestWidth,
                        int32_t& DestHeight, PixelRows& outBits, cDib32* targetDIB, float& LightAdjustment) {
    if (DestWidth >= 0 && DestHeight >= 0) return false;
    if (!bitmap_ || srcx < 0 || srcy < 0 || srcwidth < 0 || srcheight < 0 || int64_t(srcx) + srcwidth > width_ ||
        int64_t(srcy) + srcheight > height_)
        return false;
    if (targetDIB) {
        if (targetDIB->Width() != srcwidth || targetDIB->Height() != srcheight) return false;
    } else if (srcwidth > 0 && srcheight > 0 && !MakePixelArray(outBits, srcwidth, srcheight)) {
        return false;
    }
    const PixelSource source = PixelSource::Of(*this);
    const PixelTarget target = TargetOf(targetDIB, outBits);
    const bool mirrorX = DestWidth < 0;
    const bool mirrorY = DestHeight < 0;
    for (int32_t m = 0; m < srcheight; ++m) {
        const int32_t displayRow = mirrorY ? height_ - 1 - srcy - m : srcy + m;
        const uint8_t* from = source.Row(height_ - 1 - displayRow);
        uint8_t* to = target.Pixel(0, srcheight - 1 - m);
        if (!mirrorX) {
            std::memcpy(to, from + size_t(srcx) * 4, size_t(srcwidth) * 4);
            continue;
        }
        const uint8_t* pixel = from + size_t(width_ - 1 - srcx) * 4;
        for (int32_t k = 0; k < srcwidth; ++k, to += 4, pixel -= 4) std::memcpy(to, pixel, 4);
    }
    srcx = 0;
    srcy = 0;
    DestWidth = std::abs(DestWidth);
    DestHeight = std::abs(DestHeight);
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
        if (DestX < 0) {
            outW += DestX;
            dx = -int64_t(DestX);
        }
        if (DestY < 0) outH += DestY;
    } else {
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
    const int32_t sb = source.rows - srcheight - srcy;
    if (!targetDIB && !MakePixelArray(outBits, outW, outH)) return false;
    const PixelTarget target = TargetOf(targetDIB, outBits);
    if (!target.base) return false;

    const bool failed = [&] {
        std::vector<double> fx(static_cast<size_t>(outW));
        for (int64_t i = 0; i < outW; ++i) fx[size_t(i)] = double(i + dx) * xr + srcx;
        if (!highQualityInterpolation_) {
            std::vector<int32_t> xm(static_cast<size_t>(outW));
            for (int64_t i = 0; i < outW; ++i) {
                const double column = std::floor(fx[size_t(i)]);
                if (column < 0 || column >= source.width) return true;
                xm[size_t(i)] = int32_t(column);
            }
            for (int64_t j = outH - 1; j >= 0; --j) {
                const double row = std::floor(double(j + dy) * yr) + sb;
                if (row < 0 || row >= source.rows) return true;
                const uint8_t* from = source.Row(int32_t(row));
                uint8_t* to = target.Pixel(0, int32_t(j));
                for (int64_t i = 0; i < outW; ++i, to += 4) std::memcpy(to, from + size_t(xm[size_t(i)]) * 4, 4);
            }
            return false;
        }
        // The column taps are worked out once; each row then needs its two rows only.
        const int32_t lastColumn = srcx + srcwidth - 1;
        std::vector<BilinearTaps> columns(static_cast<size_t>(outW));
        for (int64_t i = 0; i < outW; ++i) columns[size_t(i)] = ColumnTaps(fx[size_t(i)], lastColumn);
        const BilinearTaps noRows{};
        for (const BilinearTaps& column : columns)
            if (!TapsInside(source, noRows, column)) return true;
        for (int64_t j = outH - 1; j >= 0; --j) {
            const BilinearTaps rows = RowTaps(double(j + dy) * yr + sb);
            if (!TapsInside(source, rows, BilinearTaps{})) return true;
            const uint8_t* rowData[2] = {source.Row(rows.index[0]),
                                         rows.count > 1 ? source.Row(rows.index[1]) : nullptr};
            uint8_t* to = target.Pixel(0, int32_t(j));
            for (int64_t i = 0; i < outW; ++i, to += 4) SumTaps(rowData, rows, columns[size_t(i)], to);
        }
        return false;
    }();
    if (failed) {
        if (!targetDIB) outBits = PixelRows{};
        return false;
    }

    DestWidth = int32_t(outW);
    DestHeight = int32_t(outH);
    inBits = PixelRows{};
    if (LightAdjustment != 0) {
        int32_t zeroX = 0, zeroY = 0;
        AdjustLightness(nullptr, LightAdjustment, outBits, zeroX, zeroY, int32_t(outW), int32_t(outH));
        LightAdjustment = 0;
    }
    return true;
}

void cDib32::AdjustLightness(cDib32* sourceDIB, float LightAdjustment, PixelRows& bits, int32_t& srcx,
                             int32_t& srcy, int32_t srcwidth, int32_t srcheight) {
    if (LightAdjustment == 0) return;
    if (sourceDIB && !sourceDIB->Handle()) return;

    PixelSource source;
    if (sourceDIB) {
        source = PixelSource::Of(*this);
        if (!MakePixelArray(bits, srcwidth, srcheight)) return;
    } else {
        source = PixelSource::Of(bits);
    }
    const PixelTarget target{bits.bytes.data(), bits.rowLength / 4, bits.rows};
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
            if (a == 0) continue;
            uint8_t* out = target.Pixel(k, int32_t(targetRow));
            const auto d = int32_t(std::nearbyint(static_cast<long double>(step) * a)) / 255;
            for (int c = 0; c < 3; ++c) {
                const int32_t v = in[c] + d;
                out[c] = uint8_t(lighter ? std::min(v, a) : std::max(v, 0));
            }
            out[3] = uint8_t(a);
        }
    }
    srcx = 0;
    srcy = 0;
}
