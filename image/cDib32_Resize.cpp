// Images of another size made from the object's pixels: copies, scaled or
// mirrored copies, resizing in place, and trimming to the visible pixels.
#include "image/cDib32.h"

#include "image/PixelViews.h"
#include "image/cGDIPlus.h"

#include <cstdlib>
#include <cstring>

namespace {

// Trim sides of the method bits.
constexpr int32_t TrimLeft = 1;
constexpr int32_t TrimTop = 2;
constexpr int32_t TrimRight = 4;
constexpr int32_t TrimBottom = 8;
// All four side bits together make 15; TrimImage treats a Method of 0 as this value.
constexpr int32_t TrimAllSides = TrimLeft | TrimTop | TrimRight | TrimBottom;

// Walks rowLength() / 4 pixels of row y, counted from the top, and tests the fourth byte of each;
// one nonzero byte makes the row visible.
bool RowHasVisiblePixel(const ByteView& image, int32_t y) {
    const uint8_t* row = image.topDownRow(y);
    for (int32_t x = 0; x < image.rowLength() / 4; ++x)
        if (row[size_t(x) * 4 + 3] != 0) return true;
    return false;
}

// Only rows top through bottom (both inclusive) are tested, so the side trims look only at the
// rows the top and bottom trims kept.
bool ColumnHasVisiblePixel(const ByteView& image, int32_t x, int32_t top, int32_t bottom) {
    for (int32_t y = top; y <= bottom; ++y)
        if (image.topDownRow(y)[size_t(x) * 4 + 3] != 0) return true;
    return false;
}

// Every output pointer of TrimImage is optional; a null one is skipped.
void SetOut(int32_t* out, int32_t value) {
    if (out) *out = value;
}

} // namespace

// Trims top first, then bottom (never past top), then left and right within the kept rows. For
// example, a 10x10 image whose only visible pixels are (3,4) and (6,5) gives top 4, bottom 5, left
// 3, right 6, so X=3, y=4, Width=4, Height=2. A negative Method or no pixels returns false.
bool cDib32::TrimImage(bool UpdateDIB, int32_t Method, int32_t* X, int32_t* y, int32_t* Width, int32_t* Height) {
    if (!bits_ || Method < 0) return false;
    if (Method == 0) Method = TrimAllSides;

    // Bounds are inclusive, and a side not named in Method keeps the full extent.
    int32_t top = 0, bottom = height_ - 1, left = 0, right = width_ - 1;
    bool found = true;
    if (Method & TrimTop) {
        while (top < height_ && !RowHasVisiblePixel(*this, top)) ++top;
        // When every row is transparent, found turns false and the later sides are not scanned.
        found = top < height_;
    }
    if (found && (Method & TrimBottom)) {
        while (bottom >= top && !RowHasVisiblePixel(*this, bottom)) --bottom;
        found = bottom >= top;
    }
    if (found && (Method & TrimLeft)) {
        while (left < width_ && !ColumnHasVisiblePixel(*this, left, top, bottom)) ++left;
        found = left < width_;
    }
    if (found && (Method & TrimRight)) {
        while (right >= left && !ColumnHasVisiblePixel(*this, right, top, bottom)) --right;
        found = right >= left;
    }
    // Outputs are zeroed so a caller never reads a stale box after a false return.
    if (!found) {
        // Nothing visible at all.
        for (int32_t* out : {X, y, Width, Height}) SetOut(out, 0);
        return false;
    }

    const int32_t boxWidth = right - left + 1;
    const int32_t boxHeight = bottom - top + 1;
    SetOut(X, left);
    SetOut(y, top);
    SetOut(Width, boxWidth);
    SetOut(Height, boxHeight);
    // Without UpdateDIB, or when the box is the whole image, only the outputs change and the
    // pixels stay as they are.
    if (!UpdateDIB || (boxWidth == width_ && boxHeight == height_)) return true;

    cDib32 cropped;
    cropped.gdiToken(gdiToken_);
    if (!cropped.InitializeDIB(boxWidth, boxHeight)) return false;
    cropped.Alpha(alpha_);
    cropped.imageType_ = imageType_;
    cropped.sourceBytes_ = sourceBytes_;
    const ByteView from = *this, to = cropped;
    for (int32_t row = 0; row < boxHeight; ++row)
        std::memcpy(to.topDownRow(row), from.topDownRow(top + row) + size_t(left) * 4, size_t(boxWidth) * 4);
    // After the swap this object holds the cropped pixels, so the box now starts at the origin and
    // X and y are reset to 0.
    SwapDIBs(&cropped);
    SetOut(X, 0);
    SetOut(y, 0);
    return true;
}

// Remembers whether this object's bitmap was already selected into its DC, selects both images,
// and draws the whole source into the newWidth x newHeight area of the target. The target is
// deselected afterwards, but this object only if it was not selected before, so the caller's
// selection is kept.
void cDib32::DrawWithGdiPlusInto(cDib32& target, int32_t newWidth, int32_t newHeight) {
    const bool wasSelected = previousObject_ != nullptr;
    LoadDIBinDC(true);
    const platform::HDC dc = target.LoadDIBinDC(true);
    GdiPlusBridge()->RenderImage(*this, dc, 0, 100, 0, 0, newWidth, newHeight, 0, 0, width_, height_, true, -1,
                                 gdiToken_, 0);
    target.LoadDIBinDC(false);
    if (!wasSelected) LoadDIBinDC(false);
}

// Non-negative sizes are only resampled; negative sizes of the same magnitude are mirrored
// straight into the target; otherwise a mirrored copy is resampled. For a 100x50 image, -100x50
// only mirrors, while -200x50 mirrors and then resamples.
bool cDib32::MirrorOrResampleInto(cDib32& target, int32_t newWidth, int32_t newHeight) {
    int32_t srcx = 0, srcy = 0;
    float noLightChange = 0;
    PixelRows noSource;
    PixelRows unused;
    if (newWidth >= 0 && newHeight >= 0)
        return ResampleBits(unused, noSource, &target, 0, 0, width_, height_, 0, 0, newWidth, newHeight, noLightChange);
    // The magnitude is taken in 64 bits, so INT32_MIN does not overflow.
    if (std::abs(int64_t(newWidth)) == width_ && std::abs(int64_t(newHeight)) == height_)
        return MirrorBits(srcx, srcy, width_, height_, newWidth, newHeight, unused, &target, noLightChange);
    // Mirrored and scaled: the mirrored copy is resampled into the target.
    PixelRows mirrored;
    if (!MirrorBits(srcx, srcy, width_, height_, newWidth, newHeight, mirrored, nullptr, noLightChange)) return false;
    return ResampleBits(unused, mirrored, &target, 0, 0, width_, height_, 0, 0, newWidth, newHeight, noLightChange);
}

// A size of 0 means the current size, and a negative size is allowed, with its magnitude used for
// the target. A null target is created with this object's settings; an existing one is
// reinitialized only when its size differs. A failure returns without a result.
void cDib32::CopyImageTo(std::unique_ptr<cDib32>& cDIBclass, int32_t newWidth, int32_t newHeight,
                         bool CopyOriginalFormat) {
    if (!bits_) return;
    if (newWidth == 0) newWidth = width_;
    if (newHeight == 0) newHeight = height_;
    const int64_t targetWidth = std::abs(int64_t(newWidth));
    const int64_t targetHeight = std::abs(int64_t(newHeight));
    // Only INT32_MIN gets past this limit, since its magnitude is 2147483648.
    if (targetWidth > INT32_MAX || targetHeight > INT32_MAX) return;

    if (!cDIBclass) {
        cDIBclass = std::make_unique<cDib32>();
        cDIBclass->gdiToken(gdiToken_);
        cDIBclass->isGDIplusEnabled(isGDIplusEnabled());
        cDIBclass->HighQualityInterpolation(highQualityInterpolation_);
        if (!cDIBclass->InitializeDIB(int32_t(targetWidth), int32_t(targetHeight))) return;
    } else {
        cDIBclass->gdiToken(gdiToken_);
        if ((cDIBclass->Width() != targetWidth || cDIBclass->Height() != targetHeight) &&
            !cDIBclass->InitializeDIB(int32_t(targetWidth), int32_t(targetHeight)))
            return;
    }
    cDib32& target = *cDIBclass;
    target.Alpha(alpha_);
    target.imageType_ = imageType_;

    // Only the exact same signed size takes the plain byte copy of scanWidth() * height_ bytes.
    if (newWidth == width_ && newHeight == height_)
        std::memcpy(target.BitsPointer(), bits_, size_t(scanWidth()) * size_t(height_));
    else if (isGDIplusEnabled()) DrawWithGdiPlusInto(target, newWidth, newHeight);
    else MirrorOrResampleInto(target, newWidth, newHeight);

    // The source file's bytes go with the copy only on request.
    if (CopyOriginalFormat) target.sourceBytes_ = sourceBytes_;
}

// Follows the same size rules as CopyImageTo, returns true at once when nothing changes, and
// builds the result in a separate image before swapping it in.
bool cDib32::resize(int32_t newWidth, int32_t newHeight) {
    if (!bits_) return false;
    if (newWidth == 0) newWidth = width_;
    if (newHeight == 0) newHeight = height_;
    if (newWidth == width_ && newHeight == height_) return true;
    const int64_t targetWidth = std::abs(int64_t(newWidth));
    const int64_t targetHeight = std::abs(int64_t(newHeight));
    if (targetWidth > INT32_MAX || targetHeight > INT32_MAX) return false;

    cDib32 resized;
    resized.gdiToken(gdiToken_);
    if (!resized.InitializeDIB(int32_t(targetWidth), int32_t(targetHeight))) return false;
    resized.isGDIplusEnabled(isGDIplusEnabled());
    resized.HighQualityInterpolation(highQualityInterpolation_);
    resized.imageType_ = imageType_;
    resized.Alpha(alpha_);
    resized.sourceBytes_ = sourceBytes_;

    // GDI+ is used only together with high quality. Negative sizes, images not fit for alpha
    // blending, or high quality without GDI+ take the own mirror and resample path; everything
    // else goes through Render into the new image.
    if (isGDIplusEnabled() && highQualityInterpolation_) {
        DrawWithGdiPlusInto(resized, newWidth, newHeight);
    } else if (newWidth < 0 || newHeight < 0 || !isAlphaBlendFriendly() || highQualityInterpolation_) {
        MirrorOrResampleInto(resized, newWidth, newHeight);
    } else {
        // Render takes its GDI+ or its own path here, never the system blend.
        isAlphaBlendFriendly(false);
        Render(nullptr, 0, 0, newWidth, newHeight, 0, 0, 0, 0, 100, true, false, &resized, -1, 0, 0, false);
        // Setting the flag back to true restores its earlier value, because this branch is reached
        // only when isAlphaBlendFriendly() was true.
        isAlphaBlendFriendly(true);
    }
    SwapDIBs(&resized);
    return true;
}
