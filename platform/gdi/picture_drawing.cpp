/*
 * Paints images into the bitmap selected into a device context, using nearest-neighbour sampling
 * and clipping to that bitmap. SampleIndexes maps each clipped destination column and row to a
 * source pixel once. DrawPixelsStretched then either writes straight into a plain 32-bit DIB
 * section's memory or, for other targets, sends runs of painted pixels through SetDIBitsToDevice.
 * CopyDibSectionUnscaled is a direct row copy between two such sections.
 */
#include "platform/gdi/picture_drawing.h"

#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

bool SelectedBitmapSize(HDC dc, int64_t& width, int64_t& height) {
    BITMAP target{};
    if (GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof target, &target) == 0) return false;
    width = target.bmWidth;
    height = target.bmHeight < 0 ? -int64_t(target.bmHeight) : target.bmHeight;
    return true;
}

// Which source pixel (or -1 for none) the centre of each destination pixel falls on.
std::vector<int64_t> SampleIndexes(int64_t first, int64_t end, int64_t origin, int64_t extent, double srcStart,
                                   double srcExtent, int64_t sourceSize) {
    std::vector<int64_t> indexes;
    indexes.reserve(size_t(end - first));
    for (int64_t i = first; i < end; ++i) {
        // Destination pixel centres are mapped into the source span. For example, destination
        // 10..13 (origin 10, extent 4) over source 0..8 gives 1, 3, 5, 7. A mirrored span (start
        // 8, extent -8) gives 7, 5, 3, 1.
        const double at = std::floor(srcStart + (double(i - origin) + 0.5) * srcExtent / double(extent));
        indexes.push_back(at >= 0 && at < double(sourceSize) ? int64_t(at) : -1);
    }
    return indexes;
}

// The memory of a 32-bit DIB section with the standard blue-green-red layout.
struct DibMemory {
    uint8_t* bits = nullptr;
    int64_t width = 0;
    int64_t height = 0;
    int64_t stride = 0;
    bool topDown = false;

    uint8_t* row(int64_t fromTop) const { return bits + (topDown ? fromTop : height - 1 - fromTop) * stride; }
};

std::optional<DibMemory> Plain32BitMemory(HGDIOBJ bitmap) {
    DIBSECTION section{};
    // GetObjectA must fill a whole DIBSECTION; any object that fills less is not treated as a
    // section.
    if (GetObjectA(bitmap, sizeof section, &section) != int(sizeof section)) return std::nullopt;
    // Sections with another depth, another compression value or no mapped bits are rejected and
    // take the slower path.
    if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits || section.dsBmih.biCompression != BI_RGB)
        return std::nullopt;
    return DibMemory{static_cast<uint8_t*>(section.dsBm.bmBits), section.dsBm.bmWidth,
                     std::abs(int64_t(section.dsBm.bmHeight)), section.dsBm.bmWidthBytes, section.dsBmih.biHeight < 0};
}

} // namespace

bool CopyDibSectionUnscaled(HDC dc, int32_t x, int32_t y, HBITMAP source) {
    const auto from = Plain32BitMemory(source);
    const auto to = Plain32BitMemory(GetCurrentObject(dc, OBJ_BITMAP));
    if (!from || !to) return false;
    // Clip to the target. For example, x -3 with a source 10 wide and a target 5 wide writes
    // columns 0..4, read from source column 3 onward.
    const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t(x) + from->width, to->width);
    const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t(y) + from->height, to->height);
    for (int64_t row = y0; row < y1; ++row) {
        const uint8_t* in = from->row(row - y) + (x0 - x) * 4;
        uint8_t* out = to->row(row) + x0 * 4;
        for (int64_t i = 0; i < x1 - x0; ++i, in += 4, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0;
        }
    }
    return true;
}

bool DrawPixelsStretched(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, const PixelSource& source, double srcX,
                         double srcY, double srcWidth, double srcHeight) {
    if (cx == 0 || cy == 0) return false;
    int64_t left = x, top = y, width = cx, height = cy;
    // For example, x 50 with cx -20 becomes left 30 and width 20. The source start moves to its
    // far edge and the source width is negated, so SampleIndexes walks the source backwards.
    if (width < 0) { // a negative destination extent mirrors
        left += width;
        width = -width;
        srcX += srcWidth;
        srcWidth = -srcWidth;
    }
    if (height < 0) {
        top += height;
        height = -height;
        srcY += srcHeight;
        srcHeight = -srcHeight;
    }
    int64_t targetWidth = 0, targetHeight = 0;
    if (!SelectedBitmapSize(dc, targetWidth, targetHeight)) return false;
    const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min(left + width, targetWidth);
    const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min(top + height, targetHeight);
    // Nothing visible after clipping still counts as success.
    if (x0 >= x1 || y0 >= y1) return true;

    const DecodedImage& image = source.image;
    const auto columns = SampleIndexes(x0, x1, left, width, srcX, srcWidth, image.width);
    const auto rows = SampleIndexes(y0, y1, top, height, srcY, srcHeight, image.height);
    const int32_t rowPixels = int32_t(x1 - x0);
    std::vector<uint8_t> row(size_t(rowPixels) * 4);
    std::vector<bool> paint(static_cast<size_t>(rowPixels));
    BITMAPINFO info{};
    info.bmiHeader.biWidth = rowPixels;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biBitCount = 32;

    // A 32-bit section, the usual target, is written in place; any other
    // format takes each run of painted pixels through the blit's conversion.
    const auto direct = Plain32BitMemory(GetCurrentObject(dc, OBJ_BITMAP));

    for (size_t j = 0; j < rows.size(); ++j) {
        if (rows[j] < 0) continue;
        // rows[j] counts from the top, but the image is stored bottom row first.
        const size_t sourceRow = size_t(image.height - 1 - rows[j]) * size_t(image.width); // stored bottom-up
        const int32_t destY = int32_t(y0 + int64_t(j));
        // Direct writes start at the clipped left edge, and unpainted pixels keep what the target
        // already had.
        uint8_t* const out = direct ? direct->row(destY) + x0 * 4 : row.data();
        for (size_t i = 0; i < columns.size(); ++i) {
            const size_t pixel = sourceRow + size_t(columns[i]);
            paint[i] = columns[i] >= 0 && (source.drawn.empty() || source.drawn[pixel]);
            if (!paint[i]) continue;
            std::copy_n(&image.bits[pixel * 4], 3, &out[i * 4]);
            out[i * 4 + 3] = 0;
        }
        if (direct) continue;
        // Each maximal run of painted pixels is one SetDIBitsToDevice call reading the buffer from
        // column start. Stale buffer bytes under unpainted pixels therefore never reach the
        // target.
        for (int32_t start = 0; start < rowPixels;) {
            if (!paint[size_t(start)]) {
                ++start;
                continue;
            }
            int32_t end = start;
            while (end < rowPixels && paint[size_t(end)]) ++end;
            SetDIBitsToDevice(dc, int32_t(x0) + start, destY, uint32_t(end - start), 1, start, 0, 0, 1, row.data(),
                              &info, DIB_RGB_COLORS);
            start = end;
        }
    }
    return true;
}

} // namespace platform
