// Colour operations that change the pixels in place and keep the
// premultiplied rule: checker board, grey scale, inversion, a transparent
// colour, and blending toward a colour.
#include "image/cDib32.h"

#include "image/ImageConstants.h"
#include "image/modParsers_Pixels.h"

#include "platform/gdi/gdi.h"

#include <array>
#include <cmath>
#include <cstring>

using namespace platform;

namespace {

// Calls `change` with the bytes of every pixel whose alpha is not 0.
template <class Change>
void ForEachVisiblePixel(const cDib32& image, Change change) {
    uint8_t* p = image.BitsPointer();
    const size_t pixels = size_t(image.Width()) * size_t(image.Height());
    for (size_t i = 0; i < pixels; ++i, p += 4)
        if (p[3] != 0) change(p);
}

// A colour reference as the bytes of an opaque stored pixel.
uint32_t OpaquePixel(COLORREF colour) {
    const uint8_t bytes[4] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 255};
    uint32_t pixel;
    std::memcpy(&pixel, bytes, 4);
    return pixel;
}

} // namespace

bool cDib32::CreateCheckerBoard(int32_t CheckerSize, COLORREF FirstColor, COLORREF SecondColor) {
    // A square size below 1 would never advance across the image.
    if (!bits_ || CheckerSize < 1) return false;
    const bool wasSelected = previousObject_ != nullptr;
    const HDC dc = LoadDIBinDC(true);
    const HBRUSH brushes[2] = {CreateSolidBrush(FirstColor), CreateSolidBrush(SecondColor)};
    int32_t row = 0;
    for (int64_t top = 0; top < height_; top += CheckerSize, ++row) {
        int32_t column = 0;
        for (int64_t left = 0; left < width_; left += CheckerSize, ++column) {
            const RECT square{int32_t(left), int32_t(top), int32_t(std::min<int64_t>(left + CheckerSize, width_)),
                              int32_t(std::min<int64_t>(top + CheckerSize, height_))};
            FillRect(dc, &square, brushes[(row + column) % 2]);
        }
    }
    DeleteObject(brushes[0]);
    DeleteObject(brushes[1]);
    if (!wasSelected) LoadDIBinDC(false);

    const ByteView pixels = *this;
    for (int32_t y = 0; y < pixels.rows(); ++y)
        for (int32_t x = 3; x < pixels.rowLength(); x += 4) pixels(x, y) = 255;
    imageType_ = ImageTypes::CheckerBoard;
    alpha_ = AlphaKinds::None;
    return true;
}

bool cDib32::MakeGrayScale(int32_t Formula) {
    if (!bits_ || Formula == -1) return false;
    const modParsers::GrayScaleWeights weights = modParsers::GetGrayScaleWeights(Formula);
    ForEachVisiblePixel(*this, [&](uint8_t* p) {
        const float grey = p[0] * weights.blue + p[1] * weights.green + p[2] * weights.red;
        // Halves round to the even neighbour; weights summing above 1 cannot leave the byte.
        const uint8_t g = uint8_t(std::min(std::nearbyint(grey), float(p[3])));
        p[0] = p[1] = p[2] = g;
    });
    return true;
}

bool cDib32::MakeImageInverse() {
    if (!bits_) return false;
    ForEachVisiblePixel(*this, [](uint8_t* p) {
        // A pixel with a byte above its alpha is not valid data and is skipped.
        if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3]) return;
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[3] - p[c]);
    });
    return true;
}

bool cDib32::MakeTransparent(COLORREF TransparentColor, bool Revert) {
    if (!bits_) return false;
    const uint32_t key = OpaquePixel(TransparentColor);
    const uint32_t match = Revert ? 0 : key;
    const uint32_t replacement = Revert ? key : 0;
    uint8_t* p = bits_;
    const size_t pixels = size_t(width_) * size_t(height_);
    bool changed = false;
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, p, 4);
        if (pixel != match) continue;
        std::memcpy(p, &replacement, 4);
        changed = true;
    }

    if (!Revert) {
        if (changed) {
            alpha_ = AlphaKinds::Simple;
            if (imageType_ == ImageTypes::Opaque) imageType_ = ImageTypes::Premultiplied;
        }
        return true;
    }
    int32_t kind = AlphaKinds::None;
    int32_t scannedType = 0;
    modParsers::ValidateAlphaChannel(*this, false, kind, scannedType);
    alpha_ = kind;
    if (kind == AlphaKinds::None &&
        (imageType_ == ImageTypes::StraightAlpha || imageType_ == ImageTypes::Premultiplied))
        imageType_ = ImageTypes::Opaque;
    return true;
}

bool cDib32::BlendToColor(COLORREF BlendColor, int32_t BlendOpacity) {
    if (!bits_) return false;
    if (BlendOpacity <= 0) return true;
    BlendOpacity = std::min(BlendOpacity, 100);

    // The stored colour is already premultiplied, so only the blend colour is
    // weighed by alpha: c' = (c (100 - op) 255 + k op a) / 25500. An opaque
    // pixel thus blends exactly, and a semi-transparent one keeps its colour
    // byte at or below its alpha.
    std::array<uint32_t, 256> keptPart;
    for (uint32_t c = 0; c < 256; ++c) keptPart[c] = c * uint32_t(100 - BlendOpacity) * 255;
    const uint32_t blendPart[3] = {((BlendColor >> 16) & 0xFF) * uint32_t(BlendOpacity),
                                   ((BlendColor >> 8) & 0xFF) * uint32_t(BlendOpacity),
                                   (BlendColor & 0xFF) * uint32_t(BlendOpacity)};
    ForEachVisiblePixel(*this, [&](uint8_t* p) {
        const uint32_t a = p[3];
        for (int c = 0; c < 3; ++c) p[c] = uint8_t((keptPart[p[c]] + blendPart[c] * a) / 25500);
    });
    return true;
}

bool cDib32::MirrorImage(bool MirrorAxisX, bool MirrorAxisY) {
    if (!bits_ || (!MirrorAxisX && !MirrorAxisY)) return false;
    int32_t srcx = 0, srcy = 0;
    int32_t destWidth = MirrorAxisX ? -width_ : width_;
    int32_t destHeight = MirrorAxisY ? -height_ : height_;
    float noLightChange = 0;
    PixelRows mirrored;
    if (!MirrorBits(srcx, srcy, width_, height_, destWidth, destHeight, mirrored, nullptr, noLightChange)) return false;
    std::memcpy(bits_, mirrored.bytes.data(), size_t(scanWidth()) * size_t(height_));
    return true;
}

bool cDib32::MakeLighterDarker(float Percent) {
    if (!bits_) return false;
    if (Percent > 100 || Percent < -100) Percent = 0;
    if (Percent == 0) return false;
    int32_t srcx = 0, srcy = 0;
    PixelRows adjusted;
    AdjustLightness(this, Percent, adjusted, srcx, srcy, width_, height_);
    if (adjusted.bytes.size() != size_t(scanWidth()) * size_t(height_)) return false;
    std::memcpy(bits_, adjusted.bytes.data(), adjusted.bytes.size());
    return true;
}
