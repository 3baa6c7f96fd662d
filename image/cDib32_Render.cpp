// Render: argument normalisation and the choice among the system's alpha
// blend, GDI+ and the image's own mirroring, resampling and blending.
#include "image/cDib32.h"

#include "image/DrawingSupport.h"
#include "image/cGDIPlus.h"

#include "platform/gdi/gdi.h"

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// Guards each 64-bit rectangle result before it is narrowed back to int32_t.
bool FitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// True when the angle turns the picture: a fraction, or a whole number of
// degrees that is not a multiple of 360.
bool NeedsTurn(float angle) {
    // Example: 90.5 turns, 720 does not, and -360 gives fmod -0, which compares equal to 0, so it
    // does not turn either.
    if (angle != std::trunc(angle)) return true;
    return std::fmod(std::nearbyint(double(angle)), 360.0) != 0;
}

} // namespace

cDib32::RenderPath cDib32::ChooseRenderPath(bool mirrored, bool stretched, int32_t grayScale,
                                            float LightAdjustment) const {
    // The system blend needs all of these together: GDI+ neither kept active nor initialised and
    // enabled, an alpha-blend-friendly image, no mirroring, grayscale -1, no light change, and no
    // high-quality stretching.
    const bool systemBlend = !keepGdiPlusActive_ && !(gdiToken_ != 0 && isGDIplusEnabled()) && isAlphaBlendFriendly() &&
                             !mirrored && grayScale == -1 && LightAdjustment == 0 &&
                             (!stretched || !highQualityInterpolation_);
    if (systemBlend) return RenderPath::SystemBlend;
    // Otherwise GDI+ draws whenever it is enabled, and the image's own code draws only when it is
    // not.
    return isGDIplusEnabled() ? RenderPath::GdiPlus : RenderPath::Own;
}

bool cDib32::Render(HDC destinationDC, int32_t DestX, int32_t DestY, int32_t DestWidth, int32_t DestHeight,
                    int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight, int32_t Opacity, bool,
                    bool SetHalfTone, cDib32* destHostDIB, int32_t grayScale, float LightAdjustment, float Angle,
                    bool CenterOnDestXY) {
    // Opacity below 1 draws nothing but still reports success when an image exists.
    if (Opacity < 1) return bitmap_ != nullptr;
    if (!bitmap_ || (!destinationDC && !destHostDIB)) return false;

    // Rectangles, in 64 bits so that no sum wraps; anything out of range is refused.
    int64_t dw = DestWidth ? DestWidth : width_;
    int64_t dh = DestHeight ? DestHeight : height_;
    int64_t sx = std::max(srcx, 0);
    int64_t sy = std::max(srcy, 0);
    int64_t sw = srcwidth ? srcwidth : width_;
    int64_t sh = srcheight ? srcheight : height_;
    if (sw < 0) sw = -sw, dw = -dw;
    if (sh < 0) sh = -sh, dh = -dh;
    // The source is cut to the image. Example: width 100, srcx 80 and srcwidth 0 give sw 100, cut
    // to 20.
    if (sx + sw > width_) sw = width_ - sx;
    if (sy + sh > height_) sh = height_ - sy;
    if (sw < 1 || sh < 1) return false; // nothing of the image lies in the source rectangle

    const bool turn = NeedsTurn(Angle);
    // Opacity is taken as a percentage modulo 100, with multiples of 100 meaning full. Example:
    // 150 gives 50, 200 gives 100, -30 gives 30.
    const int32_t opacity = int32_t(std::abs(int64_t(Opacity)) % 100 == 0 ? 100 : std::abs(int64_t(Opacity)) % 100);
    // A light adjustment beyond ±100 is ignored rather than clamped.
    if (LightAdjustment > 100 || LightAdjustment < -100) LightAdjustment = 0;
    int64_t dx = DestX, dy = DestY;
    if (CenterOnDestXY) {
        // Centring uses the absolute size, so a mirrored destination is centred the same way.
        dx -= std::abs(dw) / 2;
        dy -= std::abs(dh) / 2;
    }
    // The far edges are checked too, so no later DestX + DestWidth can overflow.
    if (!FitsInt32(std::abs(dw)) || !FitsInt32(std::abs(dh)) || !FitsInt32(dx) || !FitsInt32(dy) ||
        !FitsInt32(dx + std::abs(dw)) || !FitsInt32(dy + std::abs(dh)))
        return false;
    DestX = int32_t(dx), DestY = int32_t(dy), DestWidth = int32_t(dw), DestHeight = int32_t(dh);
    srcx = int32_t(sx), srcy = int32_t(sy), srcwidth = int32_t(sw), srcheight = int32_t(sh);

    if (turn) {
        // A host image is drawn into through its own DC, which is opened only for this call and
        // released afterwards.
        if (destHostDIB) destinationDC = destHostDIB->LoadDIBinDC(true);
        const bool drawn = RenderRotated(destinationDC, Angle, DestX, DestY, DestWidth, DestHeight, srcx, srcy,
                                         srcwidth, srcheight, opacity, destHostDIB, grayScale, LightAdjustment);
        if (destHostDIB) destHostDIB->LoadDIBinDC(false);
        return drawn;
    }

    const bool mirrored = DestWidth < 0 || DestHeight < 0;
    // Stretching compares absolute destination sizes, so a same-size mirror is not treated as
    // stretched.
    const bool stretched = std::abs(DestWidth) != srcwidth || std::abs(DestHeight) != srcheight;
    const RenderPath path = ChooseRenderPath(mirrored, stretched, grayScale, LightAdjustment);

    if (path == RenderPath::GdiPlus) {
        std::shared_ptr<cGDIPlus> bridge = GdiPlusBridge();
        // Storing the bridge keeps it alive after this call when keepGdiPlusActive_ asks for that.
        if (keepGdiPlusActive_) keptGdiPlus_ = bridge;
        if (destHostDIB) destinationDC = destHostDIB->LoadDIBinDC(true);
        const bool drawn =
            bridge->RenderImage(*this, destinationDC, 0, opacity, DestX, DestY, DestWidth, DestHeight, srcx, srcy,
                                srcwidth, srcheight, highQualityInterpolation_, grayScale, gdiToken_, LightAdjustment);
        if (destHostDIB) destHostDIB->LoadDIBinDC(false);
        return drawn;
    }

    // Both remaining paths read this image through a memory context.
    const bool createdDC = ownDC_ == nullptr;
    // A DC is made only when none exists, and only that DC is deleted at the end.
    if (createdDC) ownDC_ = CreateScreenCompatibleDC();
    // The bitmap is selected only when previousObject_ is null, and only that selection is undone
    // at the end.
    const bool selectedHere = previousObject_ == nullptr;
    HGDIOBJ previous = selectedHere ? SelectObject(ownDC_, bitmap_) : nullptr;

    bool drawn = false;
    if (path == RenderPath::SystemBlend) {
        if (destHostDIB) destinationDC = destHostDIB->LoadDIBinDC(true);
        // Halftone stretching is used only when both SetHalfTone and UseWideCalls() are true, and
        // the old mode is restored after drawing.
        const bool halftone = SetHalfTone && UseWideCalls();
        const int previousMode = halftone ? SetStretchBltMode(destinationDC, HALFTONE) : 0;
        // The percentage becomes a constant alpha, e.g. 50 gives 127. Per-pixel alpha is used only
        // when alpha_ is above 0.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, uint8_t(opacity * 255 / 100), uint8_t(alpha_ > 0 ? AC_SRC_ALPHA : 0)};
        drawn = AlphaBlend(destinationDC, DestX, DestY, DestWidth, DestHeight, ownDC_, srcx, srcy, srcwidth, srcheight,
                           blend);
        if (halftone) SetStretchBltMode(destinationDC, previousMode);
        if (destHostDIB) destHostDIB->LoadDIBinDC(false);
    } else {
        drawn = RenderOwnPath(destinationDC, DestX, DestY, DestWidth, DestHeight, srcx, srcy, srcwidth, srcheight,
                              opacity, destHostDIB, grayScale, LightAdjustment, mirrored, stretched);
    }

    // The selection is undone before the DC is deleted, in reverse order of setup.
    if (selectedHere) SelectObject(ownDC_, previous);
    if (createdDC) DeleteOwnDC();
    return drawn;
}

bool cDib32::RenderOwnPath(HDC destinationDC, int32_t DestX, int32_t DestY, int32_t DestWidth, int32_t DestHeight,
                           int32_t srcx, int32_t srcy, int32_t srcwidth, int32_t srcheight, int32_t opacity,
                           cDib32* destHostDIB, int32_t grayScale, float LightAdjustment, bool mirrored,
                           bool stretched) {
    PixelRows mirroredCopy;
    // MirrorBits takes its arguments by reference. On success it resets srcx and srcy to 0, makes
    // the destination sizes positive and applies and clears LightAdjustment, so the steps below
    // see the mirrored copy's coordinates.
    if (mirrored) {
        MirrorBits(srcx, srcy, srcwidth, srcheight, DestWidth, DestHeight, mirroredCopy, nullptr, LightAdjustment);
    }
    const int32_t constantAlpha = opacity * 255 / 100;
    if (!stretched) {
        return BlendBitsToDC(destinationDC, mirroredCopy, srcx, srcy, DestX, DestY, DestWidth, DestHeight,
                             constantAlpha, destHostDIB, grayScale, LightAdjustment);
    }
    PixelRows resampled;
    // ResampleBits shrinks the output by any negative DestX or DestY and sets DestWidth and
    // DestHeight to the drawn size, so the blend starts at the clamped position and at the array's
    // origin.
    if (!ResampleBits(resampled, mirroredCopy, nullptr, srcx, srcy, srcwidth, srcheight, DestX, DestY, DestWidth,
                      DestHeight, LightAdjustment))
        return false;
    return BlendBitsToDC(destinationDC, resampled, 0, 0, std::max(DestX, 0), std::max(DestY, 0), DestWidth, DestHeight,
                         constantAlpha, destHostDIB, grayScale, LightAdjustment);
}
