// Reading and writing pixels in the caller's layout: single pixels, rectangles
// of pixel bytes and the alpha mask of a rectangle.
#include "image/cDib32.h"

#include "image/ImageConstants.h"
#include "image/modParsers_Pixels.h"
#include "image/modParsers_Regions.h"

#include "platform/gdi/regions.h"

#include <algorithm>
#include <cstring>

namespace {

// A rectangle of the image cut to its edges; rows count from the top.
struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Width and height 0 stand for the image's own; the rectangle is cut to the
// image. Nothing when it starts outside the image or is empty after cutting.
std::optional<PixelRect> CutToImage(const cDib32& image, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!image.Handle() || x < 0 || y < 0 || width < 0 || height < 0) return std::nullopt;
    if (width == 0) width = image.Width();
    if (height == 0) height = image.Height();
    width = int32_t(std::min<int64_t>(width, int64_t(image.Width()) - x));
    height = int32_t(std::min<int64_t>(height, int64_t(image.Height()) - y));
    if (width < 1 || height < 1) return std::nullopt;
    return PixelRect{x, y, width, height};
}

// Row bytes of a caller's pixel layout.
int32_t LayoutRowBytes(int32_t width, bool fourBytes, bool wordAligned) {
    if (fourBytes) return width * 4;
    return wordAligned ? modParsers::ByteAlignOnDword(24, width) : width * 3;
}

// The caller's array: a grid of rows, or the same bytes as one row.
void SizeArray(PixelRows& array, int32_t rowBytes, int32_t rows, bool asGrid) {
    array.bytes.assign(size_t(rowBytes) * size_t(rows), 0);
    array.rowLength = asGrid ? rowBytes : int32_t(array.bytes.size());
    array.rows = asGrid ? rows : 1;
}

// The first byte of the image's pixel (x, y), y counted from the top.
uint8_t* PixelAddress(const ByteView& image, int32_t x, int32_t y) { return image.topDownRow(y) + size_t(x) * 4; }

// The array row that holds rectangle row `row` (from the top).
size_t ArrayRowStart(int32_t row, int32_t rows, int32_t rowBytes, bool bottomUp) {
    return size_t(bottomUp ? rows - 1 - row : row) * size_t(rowBytes);
}

// Writes the caller's rows into `rect`; false when the array is shorter than
// the image's full height of rows, which is the measure even for a lower
// rectangle.
bool WriteRows(const ByteView& image, std::span<const uint8_t> inStream, const PixelRect& rect, bool isBGRformat,
               bool is32bpp, bool isWordAligned, bool isBottomUp) {
    const int32_t pixelBytes = is32bpp ? 4 : 3;
    const int32_t rowBytes = LayoutRowBytes(rect.width, is32bpp, isWordAligned);
    if (inStream.size() < size_t(image.rows()) * size_t(rowBytes)) return false;
    const int blueAt = isBGRformat ? 0 : 2;
    const int redAt = isBGRformat ? 2 : 0;
    for (int32_t row = 0; row < rect.height; ++row) {
        const uint8_t* in = inStream.data() + ArrayRowStart(row, rect.height, rowBytes, isBottomUp);
        uint8_t* out = PixelAddress(image, rect.x, rect.y + row);
        for (int32_t x = 0; x < rect.width; ++x, in += pixelBytes, out += 4) {
            out[0] = in[blueAt];
            out[1] = in[1];
            out[2] = in[redAt];
            if (is32bpp) out[3] = in[3];
        }
    }
    return true;
}

} // namespace

using platform::HRGN;

int32_t cDib32::GetPixel(int32_t X, int32_t y, int32_t* AlphaValue, bool asPreMultiplied) const {
    if (AlphaValue) *AlphaValue = 0;
    if (!bits_ || X < 0 || y < 0 || X >= width_ || y >= height_) return -1;
    const uint8_t* p = PixelAddress(*this, X, y);
    const uint32_t a = p[3];
    if (AlphaValue) *AlphaValue = int32_t(a);
    uint32_t blue = p[0], green = p[1], red = p[2];
    if (!asPreMultiplied && a != 0 && a != 255) {
        blue = modParsers::UnpremultiplyChannel(blue, a);
        green = modParsers::UnpremultiplyChannel(green, a);
        red = modParsers::UnpremultiplyChannel(red, a);
    }
    return int32_t(red | (green << 8) | (blue << 16));
}

uint8_t* cDib32::SetPixel(int32_t X, int32_t y, platform::COLORREF Color, int32_t AlphaValue, bool isPreMultiplied) {
    if (!bits_ || AlphaValue < 0 || AlphaValue > 255 || X < 0 || y < 0 || X >= width_ || y >= height_) return nullptr;
    uint8_t* p = PixelAddress(*this, X, y);
    if (AlphaValue == 0) {
        std::memset(p, 0, 4);
        alpha_ = AlphaKinds::Partial;
        return p;
    }
    const uint32_t a = uint32_t(AlphaValue);
    uint32_t channels[3] = {(Color >> 16) & 0xFF, (Color >> 8) & 0xFF, Color & 0xFF}; // blue, green, red
    for (uint32_t& c : channels) {
        const bool straight = !isPreMultiplied && a != 255;
        if (straight || c > a) c = modParsers::PremultiplyChannel(c, a);
    }
    p[0] = uint8_t(channels[0]);
    p[1] = uint8_t(channels[1]);
    p[2] = uint8_t(channels[2]);
    p[3] = uint8_t(a);
    if (a != 255) alpha_ = AlphaKinds::Partial;
    return p;
}

bool cDib32::GetDIBbits(PixelRows& outStream, bool as2dArray, bool asBGRformat, bool as32bpp, bool asWordAligned,
                        bool asBottomUp, int32_t X, int32_t y, int32_t Width, int32_t Height,
                        bool asPreMultiplied) const {
    const std::optional<PixelRect> rect = CutToImage(*this, X, y, Width, Height);
    if (!rect) return false;
    const int32_t pixelBytes = as32bpp ? 4 : 3;
    const int32_t rowBytes = LayoutRowBytes(rect->width, as32bpp, asWordAligned);
    SizeArray(outStream, rowBytes, rect->height, as2dArray);

    const bool wholeImage = rect->width == width_ && rect->height == height_;
    if (as32bpp && asBGRformat && asBottomUp && asPreMultiplied && wholeImage) {
        std::memcpy(outStream.bytes.data(), bits_, outStream.bytes.size());
        return true;
    }

    // Byte positions of blue, green and red within an array pixel.
    const int blueAt = asBGRformat ? 0 : 2;
    const int redAt = asBGRformat ? 2 : 0;
    for (int32_t row = 0; row < rect->height; ++row) {
        const uint8_t* in = PixelAddress(*this, rect->x, rect->y + row);
        uint8_t* out = outStream.bytes.data() + ArrayRowStart(row, rect->height, rowBytes, asBottomUp);
        for (int32_t x = 0; x < rect->width; ++x, in += 4, out += pixelBytes) {
            const uint32_t a = in[3];
            uint8_t blue = in[0], green = in[1], red = in[2];
            if (!asPreMultiplied && a != 255) {
                if (a == 0) {
                    blue = green = red = 0;
                } else {
                    blue = modParsers::UnpremultiplyChannel(blue, a);
                    green = modParsers::UnpremultiplyChannel(green, a);
                    red = modParsers::UnpremultiplyChannel(red, a);
                }
            }
            out[blueAt] = blue;
            out[1] = green;
            out[redAt] = red;
            if (as32bpp) out[3] = uint8_t(a);
        }
    }
    return true;
}

bool cDib32::SetDIBbits(std::span<const uint8_t> inStream, bool isBGRformat, bool is32bpp, bool isWordAligned,
                        bool isBottomUp, int32_t dstx, int32_t dsty, int32_t dstwidth, int32_t dstheight) {
    const std::optional<PixelRect> rect = CutToImage(*this, dstx, dsty, dstwidth, dstheight);
    // A rectangle that starts at or past the right or bottom edge writes
    // nothing, but the alpha check below still runs and the call succeeds.
    const bool pastTheEdge =
        bits_ && dstx >= 0 && dsty >= 0 && dstwidth >= 0 && dstheight >= 0 && (dstx >= width_ || dsty >= height_);
    if ((!rect && !pastTheEdge) || inStream.empty()) return false;
    if (rect && !WriteRows(*this, inStream, *rect, isBGRformat, is32bpp, isWordAligned, isBottomUp)) return false;

    int32_t alphaKind = AlphaKinds::None;
    int32_t scannedType = 0;
    modParsers::ValidateAlphaChannel(*this, true, alphaKind, scannedType);
    alpha_ = alphaKind;
    return true;
}

bool cDib32::GetAlphaMask(PixelRows& outStream, bool as2dArray, bool asWordAligned, bool asBottomUp, int32_t X,
                          int32_t y, int32_t Width, int32_t Height) const {
    const std::optional<PixelRect> rect = CutToImage(*this, X, y, Width, Height);
    if (!rect) return false;
    const int32_t rowBytes = asWordAligned ? modParsers::ByteAlignOnDword(8, rect->width) : rect->width;
    SizeArray(outStream, rowBytes, rect->height, as2dArray);
    for (int32_t row = 0; row < rect->height; ++row) {
        const uint8_t* in = PixelAddress(*this, rect->x, rect->y + row);
        uint8_t* out = outStream.bytes.data() + ArrayRowStart(row, rect->height, rowBytes, asBottomUp);
        for (int32_t x = 0; x < rect->width; ++x) out[x] = in[size_t(x) * 4 + 3];
    }
    return true;
}

HRGN cDib32::CreateRegion(int32_t Style, int32_t xOffset, int32_t yOffset) const {
    if (!bits_ || Style < modParsers::RegionBoundingBox || Style > modParsers::RegionRuns) return nullptr;
    const HRGN region = modParsers::CreateShapedRegion(*this, alpha_, Style);
    if (region && (xOffset != 0 || yOffset != 0)) OffsetRgn(region, xOffset, yOffset);
    return region;
}
