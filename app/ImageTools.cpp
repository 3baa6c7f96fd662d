/*
 * Edits a QImage in place: the flips reverse each row or swap whole rows from both ends, and the
 * border draws nested one-pixel boxes through two line painters that clip to the picture. Each
 * public edit first makes the pixels 32-bit so that a scan line can be walked as QRgb values.
 */
#include "app/ImageTools.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillex {

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
// The first two boxes inside the edge stay black; the rest of the outer pass is white.
constexpr int kBlackEdgeBoxes = 2;

// Clips to the picture: a row outside it draws nothing, and x1 and x2 may come in either order.
void HorizontalLine(QImage& picture, int y, int x1, int x2, QRgb colour) {
    if (y < 0 || y >= picture.height()) return;
    const int from = std::max(0, std::min(x1, x2));
    const int to = std::min(picture.width() - 1, std::max(x1, x2));
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = from; x <= to; ++x) row[x] = colour;
}

void VerticalLine(QImage& picture, int x, int y1, int y2, QRgb colour) {
    if (x < 0 || x >= picture.width()) return;
    const int from = std::max(0, std::min(y1, y2));
    const int to = std::min(picture.height() - 1, std::max(y1, y2));
    for (int y = from; y <= to; ++y) reinterpret_cast<QRgb*>(picture.scanLine(y))[x] = colour;
}

// Box i: one pixel wide, i - 1 pixels inside each edge; box 0 lies just outside.
void DrawBox(QImage& picture, int i, QRgb colour) {
    // Box 0 sits at -1 on every side, so all four of its lines fall outside and are skipped; box 1
    // is the outermost pixel ring.
    const int left = i - 1, top = i - 1;
    const int right = picture.width() - i, bottom = picture.height() - i;
    HorizontalLine(picture, top, left, right, colour);
    HorizontalLine(picture, bottom, left, right, colour);
    VerticalLine(picture, left, top, bottom, colour);
    VerticalLine(picture, right, top, bottom, colour);
}

// Any other format is converted to RGB32, which drops its alpha; ARGB32 is kept as it is.
void MakeDrawable(QImage& picture) {
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

void FlipHorizontal(QImage& picture) {
    MakeDrawable(picture);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        std::reverse(row, row + picture.width());
    }
}

void FlipVertical(QImage& picture) {
    MakeDrawable(picture);
    const auto rowBytes = size_t(picture.bytesPerLine());
    // Rows are swapped as raw bytes, moving inward from both ends; an odd middle row stays put.
    for (int top = 0, bottom = picture.height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(picture.scanLine(top), picture.scanLine(top) + rowBytes, picture.scanLine(bottom));
}

int BorderBoxCount(int width) { return int(std::lround(width / 1.02)); }

void DrawPhotoBorder(QImage& picture, int width) {
    if (picture.isNull()) return;
    MakeDrawable(picture);
    const int count = BorderBoxCount(width);
    // Width 10: count is lround(9.80) = 10, so boxes 1 and 2 go black and 3 to 10 white, then the
    // second loop paints box 10 black again; width 102 gives count 100 and black boxes 100 to 102.
    for (int i = 0; i <= count; ++i) DrawBox(picture, i, i <= kBlackEdgeBoxes ? kBlack : kWhite);
    for (int j = count; j <= width; ++j) DrawBox(picture, j, kBlack);
}

} // namespace quillex
