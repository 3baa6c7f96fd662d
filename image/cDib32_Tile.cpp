// Tiled drawing: the picture drawn once or twice into an off-screen canvas,
// the pattern grown there by copying blocks of rows and columns that double
// each time, and the canvas drawn to the destination in one call.
#include "image/cDib32.h"

#include "image/PixelViews.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Copies a block of pixels between images (or within one, where the two
// blocks do not overlap), cut to both images.
void CopyBlock(const ByteView& from, int32_t fromX, int32_t fromY, const ByteView& to, int32_t toX, int32_t toY,
               int32_t width, int32_t rows) {
    // Width is cut to the pixels left in the row of each image (four bytes a pixel) and rows to
    // the rows left in each; e.g. copying 200 pixels to x 250 on a 300-pixel canvas copies 50.
    width = std::min({width, from.rowLength() / 4 - fromX, to.rowLength() / 4 - toX});
    rows = std::min({rows, from.rows() - fromY, to.rows() - toY});
    // A block that is cut to nothing, or that starts at a negative position, copies nothing.
    if (width < 1 || rows < 1 || fromX < 0 || fromY < 0 || toX < 0 || toY < 0) return;
    for (int32_t r = 0; r < rows; ++r)
        std::memmove(to.topDownRow(toY + r) + size_t(toX) * 4, from.topDownRow(fromY + r) + size_t(fromX) * 4,
                     size_t(width) * 4);
}

// Keeps the interpolation setting of an image as it was.
class InterpolationKeeper {
public:
    // Saves the setting on construction and restores it on destruction, so the change made while
    // tiles are drawn is undone on every exit from that scope, early returns included.
    explicit InterpolationKeeper(cDib32& image) : image_(image), was_(image.HighQualityInterpolation()) {}
    ~InterpolationKeeper() { image_.HighQualityInterpolation(was_); }
    InterpolationKeeper(const InterpolationKeeper&) = delete;
    InterpolationKeeper& operator=(const InterpolationKeeper&) = delete;

private:
    cDib32& image_;
    bool was_;
};

} // namespace

bool cDib32::TileImage(platform::HDC destinationDC, int32_t DestX, int32_t DestY, int32_t DestWidth, int32_t DestHeight,
                       int32_t TileWidth, int32_t TileHeight, int32_t ColumnGap, int32_t RowGap, bool StaggerRows,
                       bool FlipAlternateTilesX, bool FlipAlternateTilesY, int32_t Opacity, int32_t grayScale,
                       float LightAdjustment) {
    // A canvas cannot have a negative size: such a destination is refused.
    if (!destinationDC || !bits_ || DestWidth <= 0 || DestHeight <= 0) return false;
    // A tile size of zero means the picture's own size along that axis.
    if (TileWidth == 0) TileWidth = width_;
    if (TileHeight == 0) TileHeight = height_;
    // Sizes and gaps are made positive in 64 bits, so negating INT32_MIN cannot overflow, and any
    // step too large for 32 bits is refused.
    const int64_t tw = std::abs(int64_t(TileWidth));
    const int64_t th = std::abs(int64_t(TileHeight));
    const int64_t columnGap = std::abs(int64_t(ColumnGap));
    const int64_t rowGap = std::abs(int64_t(RowGap));
    if (tw + columnGap > INT32_MAX || th + rowGap > INT32_MAX) return false;
    const auto columnStep = int32_t(tw + columnGap);
    const auto rowStep = int32_t(th + rowGap);
    // The stagger offset; e.g. 50 for a 101-pixel tile.
    const auto halfTile = int32_t(tw / 2);

    // Only when both dimensions fall short; a destination short one way only still tiles, and the
    // canvas cuts the tile.
    if (DestWidth < tw && DestHeight < th) {
        // No whole tile fits either way: the whole picture, scaled.
        Render(destinationDC, DestX, DestY, DestWidth, DestHeight, 0, 0, 0, 0, Opacity, true, true, nullptr, grayScale,
               LightAdjustment, 0, false);
        return true;
    }

    const bool flipping = FlipAlternateTilesX || FlipAlternateTilesY;
    cDib32 alternate;
    cDib32 canvas;
    {
        InterpolationKeeper keeper(*this);
        // While alpha_ is zero, tiles are drawn without high-quality interpolation; the keeper
        // restores the setting when this block ends.
        if (alpha_ == 0) highQualityInterpolation_ = false;
        // The alternate tile is needed for flipping, and also for a stagger on a canvas narrower
        // than a tile, since such a canvas lacks the right half of the tile that the stagger
        // copies.
        if (flipping || (StaggerRows && DestWidth < tw)) {
            if (!alternate.InitializeDIB(int32_t(tw), int32_t(th))) return false;
            Render(nullptr, 0, 0, FlipAlternateTilesX ? -TileWidth : TileWidth,
                   FlipAlternateTilesY ? -TileHeight : TileHeight, 0, 0, 0, 0, 100, true, true, &alternate, grayScale,
                   LightAdjustment, 0, false);
        }
        if (!canvas.InitializeDIB(DestWidth, DestHeight)) return false;
        // Tiles are drawn at full opacity; the caller's opacity is applied once, when the canvas
        // is drawn out.
        Render(nullptr, 0, 0, TileWidth, TileHeight, 0, 0, 0, 0, 100, true, true, &canvas, grayScale, LightAdjustment,
               0, false);
    }
    const bool hasAlternate = alternate.Handle() != nullptr;

    // x is the width of the first band that already holds the pattern: one tile plus its gap.
    int32_t x = columnStep;
    if (flipping) {
        const int32_t width = int32_t(std::min<int64_t>(tw, int64_t(DestWidth) - columnStep));
        if (width >= 1) {
            // The mirrored tile goes right of the first, so the pattern repeats every two steps;
            // e.g. with a 100-pixel tile and a 10-pixel gap it lands at 110 and x becomes 220.
            CopyBlock(alternate, 0, 0, canvas, columnStep, 0, width, int32_t(std::min<int64_t>(th, DestHeight)));
            x = columnStep + width + int32_t(columnGap);
        }
    }
    if (StaggerRows) {
        const int32_t rows = int32_t(std::min<int64_t>(th, int64_t(DestHeight) - rowStep));
        if (rows >= 1)
            CopyBlock(hasAlternate ? alternate : canvas, halfTile, 0, canvas, 0, rowStep, std::min(halfTile, DestWidth),
                      rows);
    }
    const int32_t bandRows = std::min(rowStep, DestHeight);
    // Doubling copies [0, x) to [x, 2x), cut to the canvas, so source and target never overlap;
    // e.g. x 110 on a 500-pixel canvas copies 110, then 220, then 60 pixels.
    while (x < DestWidth) {
        const int32_t n = std::min(x, DestWidth - x);
        CopyBlock(canvas, 0, 0, canvas, x, 0, n, bandRows);
        x += n;
    }

    int32_t filled = rowStep;
    if (StaggerRows) {
        const int64_t h2 = std::min<int64_t>(rowStep, int64_t(DestHeight) - rowStep);
        // The rest of the second band is the first band shifted right by the half tile and one
        // gap, placed after the half tile copied above.
        const int64_t w2 = int64_t(DestWidth) - (halfTile + columnGap);
        if (h2 >= 1 && w2 >= 1) {
            CopyBlock(canvas, 0, 0, canvas, int32_t(halfTile + columnGap), rowStep, int32_t(w2), int32_t(h2));
            filled = rowStep + int32_t(h2);
        }
    }
    // Rows double the same way over the full width, repeating the one or two bands filled so far.
    while (filled < DestHeight) {
        const int32_t n = std::min(filled, DestHeight - filled);
        CopyBlock(canvas, 0, 0, canvas, 0, filled, DestWidth, n);
        filled += n;
    }

    // The grey formula and lightness were applied when the tiles were drawn, so -1 and 0 here keep
    // them from being applied a second time.
    canvas.Render(destinationDC, DestX, DestY, DestWidth, DestHeight, 0, 0, DestWidth, DestHeight, Opacity, true, true,
                  nullptr, -1, 0, 0, false);
    return true;
}
