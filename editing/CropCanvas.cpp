/*
 * Renders the visible rectangle of the zoomed crop view and inverts selection outlines over it.
 * OutlineOverlay keeps the outlines as a set, and each Toggle adds a box or removes an equal one.
 * Apply maps each outline into the part's coordinates and inverts its border. Because inverting
 * twice restores a pixel, each border pixel is visited once.
 */
#include "editing/CropCanvas.h"

#include <algorithm>
#include <cstring>
#include <utility>

void OutlineOverlay::Toggle(Outline outline) {
    // Ordered corners make a box drawn from either corner compare equal, so the second drawing
    // finds and removes it.
    if (outline.x1 > outline.x2) std::swap(outline.x1, outline.x2);
    if (outline.y1 > outline.y2) std::swap(outline.y1, outline.y2);
    const auto found = std::find(outlines_.begin(), outlines_.end(), outline);
    if (found != outlines_.end()) outlines_.erase(found);
    else outlines_.push_back(outline);
}

namespace {

// Pixels outside the part are skipped. Only the three colour bytes are inverted, and the fourth is
// left alone.
void InvertPixel(PixelImage& part, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= part.width || y >= part.height) return;
    uint8_t* pixel = part.At(x, y);
    pixel[0] = uint8_t(~pixel[0]);
    pixel[1] = uint8_t(~pixel[1]);
    pixel[2] = uint8_t(~pixel[2]);
}

// One side of a box from `from` to `to` (inclusive) along x or y, the
// pattern counted from `from`; only the pixels inside `part` are visited.
void InvertRow(PixelImage& part, int32_t y, int32_t from, int32_t to, bool dotted) {
    if (y < 0 || y >= part.height) return;
    // The dotted pattern counts from the unclipped start, so a side partly off the part keeps its
    // dots in place.
    for (int32_t x = std::max(from, 0); x <= std::min(to, part.width - 1); ++x)
        if (!dotted || DottedPixelDrawn(x - from)) InvertPixel(part, x, y);
}

void InvertColumn(PixelImage& part, int32_t x, int32_t from, int32_t to, bool dotted) {
    if (x < 0 || x >= part.width) return;
    for (int32_t y = std::max(from, 0); y <= std::min(to, part.height - 1); ++y)
        if (!dotted || DottedPixelDrawn(y - from)) InvertPixel(part, x, y);
}

} // namespace

void OutlineOverlay::Apply(PixelImage& part, int32_t left, int32_t top) const {
    for (const Outline& outline : outlines_) {
        const bool dotted = outline.style == OutlineStyle::Dotted;
        // View coordinates become the part's coordinates by subtracting its top-left view pixel.
        const int32_t x1 = outline.x1 - left;
        const int32_t x2 = outline.x2 - left;
        const int32_t y1 = outline.y1 - top;
        const int32_t y2 = outline.y2 - top;
        InvertRow(part, y1, x1, x2, dotted);
        // A box one row tall has a single row, which must not be inverted a second time.
        if (y2 != y1) InvertRow(part, y2, x1, x2, dotted);
        // The sides between the two rows, so that no pixel is inverted twice.
        InvertColumn(part, x1, y1 + 1, y2 - 1, dotted);
        // When y2 <= y1 + 1 the column range is empty, and a box one pixel wide gets one column.
        if (x2 != x1) InvertColumn(part, x2, y1 + 1, y2 - 1, dotted);
    }
}

void RenderViewPart(const PixelImage& source, int32_t viewWidth, int32_t viewHeight, const ResampleRect& visible,
                    PixelImage& part) {
    part.width = std::max(visible.width, 0);
    part.height = std::max(visible.height, 0);
    part.bytes.resize(size_t(part.width) * size_t(part.height) * 4);
    // With nothing to show, the part is filled with white, keeping the size of the visible
    // rectangle.
    if (part.empty() || source.empty() || viewWidth <= 0 || viewHeight <= 0) {
        std::fill(part.bytes.begin(), part.bytes.end(), uint8_t(0xFF));
        return;
    }
    std::vector<int32_t> columns(size_t(part.width));
    for (int32_t x = 0; x < part.width; ++x) {
        const int64_t viewX = visible.x + x;
        // The view pixel's centre, (viewX + 0.5) * source.width / viewWidth, is computed with
        // everything doubled to stay in integers. Example: source 100 wide and view 50 wide gives
        // source column 1 for view x 0 and column 99 for view x 49.
        columns[size_t(x)] =
            int32_t(std::min<int64_t>((viewX * 2 + 1) * source.width / (int64_t(viewWidth) * 2), source.width - 1));
    }
    for (int32_t y = 0; y < part.height; ++y) {
        const int64_t viewY = visible.y + y;
        const auto sourceY =
            int32_t(std::min<int64_t>((viewY * 2 + 1) * source.height / (int64_t(viewHeight) * 2), source.height - 1));
        const uint8_t* sourceRow = source.At(0, sourceY);
        uint8_t* row = part.At(0, y);
        // At equal widths, (2x + 1) * w / (2w) is x, so the whole row is copied at once. This
        // relies on visible.x not being negative.
        if (viewWidth == source.width) {
            std::memcpy(row, sourceRow + size_t(visible.x) * 4, size_t(part.width) * 4);
            continue;
        }
        for (int32_t x = 0; x < part.width; ++x)
            std::memcpy(row + size_t(x) * 4, sourceRow + size_t(columns[size_t(x)]) * 4, 4);
    }
}
