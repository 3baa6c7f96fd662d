/*
 * Manages the lifetime of a cDib32's 32-bit DIB section, its optional memory device context, its
 * GDI+ state and the swapping of images between two objects. Capability flags come from the system
 * version at construction and gate the alpha-blend and GDI+ setters. bitmap_, bits_, width_ and
 * height_ are set together by InitializeDIB and cleared together by DestroyDIB. previousObject_ is
 * non-null exactly while the bitmap is selected into ownDC_, and every path that deletes the DC or
 * the bitmap first selects that object back.
 */
#include "image/cDib32.h"

#include "CodecSlots.h"
#include "image/cGDIPlus.h"
#include "image/modParsers_Pixels.h"
#include "image/modParsers_System.h"

#include "platform/gdi/gdi.h"
#include "platform/image_limits.h"
#include "platform/kernel/kernel.h"

#include <cstring>

using namespace platform;

namespace {

// The first call uses the larger structure size; if the system refuses it, a zeroed structure with
// the smaller size is tried.
uint32_t CapabilitiesFromVersion() {
    OSVERSIONINFOEXA version;
    version.dwOSVersionInfoSize = 156;
    if (!GetVersionExA(&version)) {
        version = OSVERSIONINFOEXA();
        version.dwOSVersionInfoSize = 148;
        GetVersionExA(&version);
    }
    // On the Windows 9x platform, minor version 0 gets only NoGdiPlus and every other gets only
    // AlphaBlend98, so WideCalls stays off.
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return version.dwMinorVersion == 0 ? Capabilities::NoGdiPlus : Capabilities::AlphaBlend98;

    // On NT, version 5 and later gets both alpha-blend flags, and version 4 below service pack 6
    // loses GDI+; for example NT 4 with service pack 6 ends with WideCalls alone.
    uint32_t flags = 0;
    if (version.dwMajorVersion > 4) flags = Capabilities::AlphaBlendOn | Capabilities::AlphaBlendNT5;
    else if (version.wServicePackMajor < 6) flags = Capabilities::NoGdiPlus;
    return flags | Capabilities::WideCalls;
}

} // namespace

cDib32::cDib32() : flags_(CapabilitiesFromVersion()) {
    // GdiPlusOn starts clear, so this call always runs the probe; high-quality interpolation is
    // switched on only when the probe succeeded.
    isGDIplusEnabled(true);
    if (isGDIplusEnabled()) highQualityInterpolation_ = true;
}

cDib32::~cDib32() { DestroyDIB(); }

void cDib32::ManageOwnDC(bool manage) {
    // The bitmap's previous object goes back into the DC before the DC is deleted, so the bitmap
    // is never deleted while selected.
    if (!manage) {
        if (ownDC_) {
            if (bitmap_ && previousObject_) SelectObject(ownDC_, previousObject_);
            previousObject_ = nullptr;
            DeleteDC(ownDC_);
            ownDC_ = nullptr;
        }
    } else if (!ownDC_ && bitmap_) {
        // Without a bitmap the DC is not made here; InitializeDIB makes it once manageOwnDC_ is
        // set.
        ownDC_ = CreateScreenCompatibleDC();
    }
    manageOwnDC_ = manage;
}

void cDib32::isAlphaBlendFriendly(bool enabled) {
    if (!enabled) flags_ &= ~Capabilities::AlphaBlendOn;
    else if (flags_ & (Capabilities::AlphaBlendNT5 | Capabilities::AlphaBlend98)) flags_ |= Capabilities::AlphaBlendOn;
}

void cDib32::isGDIplusEnabled(bool enabled) {
    if (enabled == isGDIplusEnabled()) return;
    flags_ &= ~Capabilities::GdiPlusOn;
    // NoGdiPlus is never cleared, so on such systems the flag stays off whatever is asked.
    if (!enabled || (flags_ & Capabilities::NoGdiPlus)) return;
    GdiToken probeToken = 0;
    if (GdiPlusBridge()->isGDIplusOk(probeToken, false)) flags_ |= Capabilities::GdiPlusOn;
}

void cDib32::gdiToken(GdiToken token) {
    // A new token drops the kept bridge, so a later operation builds a fresh one.
    if (keepGdiPlusActive_) ReleaseKeptGdiPlus();
    gdiToken_ = token;
}

void cDib32::KeepGDIplusActive(bool keepActive) {
    keepGdiPlusActive_ = keepActive;
    if (!keepActive) ReleaseKeptGdiPlus();
    else if (!isGDIplusEnabled()) keepGdiPlusActive_ = false;
}

int32_t cDib32::scanWidth() const {
    // InitializeDIB refuses sizes whose byte count leaves the 32-bit range,
    // so a row of an existing image always fits.
    return width_ * 4;
}

bool cDib32::isZlibEnabled() {
    return modParsers::IsDllFunctionAvailable("zlib1.dll", "crc32") ||
           modParsers::IsDllFunctionAvailable("zlib.dll", "crc32");
}

void cDib32::FinishLoad(std::optional<int32_t> imageType, bool repairAlpha, bool mayHaveAlpha) {
    int32_t alphaKind = AlphaKinds::None;
    int32_t scannedType = mayHaveAlpha ? 0 : -1;
    modParsers::ValidateAlphaChannel(*this, repairAlpha, alphaKind, scannedType);
    alpha_ = alphaKind;
    // An explicit image type wins over the one the alpha scan reports.
    imageType_ = imageType.value_or(scannedType);
}

std::shared_ptr<cGDIPlus> cDib32::GdiPlusBridge() { return keptGdiPlus_ ? keptGdiPlus_ : std::make_shared<cGDIPlus>(); }

bool cDib32::GetOrginalFormat(ByteArray& outStream) const {
    outStream = sourceBytes_;
    // The copy is made even when empty; the result tells whether any source bytes exist.
    return sourceBytes_.hasStorage();
}

HDC cDib32::CreateScreenCompatibleDC() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    return dc;
}

HDC cDib32::LoadDIBinDC(bool bLoad) {
    if (bLoad) {
        if (!bitmap_) return nullptr;
        if (!ownDC_) ownDC_ = CreateScreenCompatibleDC();
        // A non-null previousObject_ marks the bitmap as already selected, so repeated loads do
        // not select it twice.
        if (!previousObject_) previousObject_ = SelectObject(ownDC_, bitmap_);
        return ownDC_;
    }
    if (previousObject_) SelectObject(ownDC_, previousObject_);
    // With ManageOwnDC set the DC is kept for the next load; otherwise it is deleted.
    if (!manageOwnDC_) DeleteOwnDC();
    previousObject_ = nullptr;
    return nullptr;
}

void cDib32::DeleteOwnDC() {
    if (!ownDC_) return;
    DeleteDC(ownDC_);
    ownDC_ = nullptr;
}

bool cDib32::InitializeDIB(int32_t Width, int32_t Height) {
    DestroyDIB();
    if (Width < 0 || Height == 0) return false;
    // A negative height asks for a top-down image, but it is made positive, so the DIB is always
    // bottom-up.
    if (Height < 0) Height = -Height;

    // The 64-bit product cannot overflow before the limit check, for example 1000 x 1000 x 4 is
    // 4,000,000 bytes.
    const int64_t byteCount = int64_t(Width) * int64_t(Height) * 4;
    if (byteCount > platform::MaxImageBytes()) return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = uint32_t(byteCount);

    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (manageOwnDC_ && !ownDC_) ownDC_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);

    if (!bitmap_) return false;
    bits_ = static_cast<uint8_t*>(bits);
    width_ = Width;
    height_ = Height;
    // A new DIB section comes zeroed: the image is blank without touching
    // every page of a large picture a second time.
    MarkBlank();
    return true;
}

void cDib32::DestroyDIB() {
    ReleaseKeptGdiPlus();
    if (ownDC_) {
        if (previousObject_) SelectObject(ownDC_, previousObject_);
        DeleteOwnDC();
    }
    if (bitmap_) {
        DeleteObject(bitmap_);
        // Source bytes are dropped only when an image existed.
        sourceBytes_.clear();
    }
    width_ = height_ = 0;
    bitmap_ = nullptr;
    bits_ = nullptr;
    previousObject_ = nullptr;
    alpha_ = AlphaKinds::None;
    imageType_ = ImageTypes::None;
}

void cDib32::EraseDIB() {
    if (!bitmap_) return;
    std::memset(bits_, 0, size_t(width_) * size_t(height_) * 4);
    MarkBlank();
}

void cDib32::MarkBlank() {
    imageType_ = ImageTypes::Blank;
    alpha_ = AlphaKinds::Simple;
}

GdiToken cDib32::CreateGDIplusToken() {
    GdiToken token = 0;
    return GdiPlusBridge()->isGDIplusOk(token, true) ? token : 0;
}

bool cDib32::DestroyGDIplusToken(GdiToken Token) {
    if (!Token) return false;
    return GdiPlusBridge()->StartupShutdown(Token, true);
}

void cDib32::SwapDIBs(cDib32* SwapFromDIB) {
    if (!SwapFromDIB || SwapFromDIB == this) return;
    ReleaseKeptGdiPlus();

    // If the bitmap is selected into the DC, it is taken out before the exchange and the new
    // bitmap is selected afterwards.
    const bool reselect = previousObject_ != nullptr;
    if (reselect) LoadDIBinDC(false);

    const int32_t partnerWidth = SwapFromDIB->width_;
    if (partnerWidth < 0) {
        // The partner started the exchange and waits with a marked width.
        bitmap_ = SwapFromDIB->bitmap_;
        bits_ = SwapFromDIB->bits_;
        width_ = -1 - partnerWidth;
        height_ = SwapFromDIB->height_;
        imageType_ = SwapFromDIB->imageType_;
        alpha_ = SwapFromDIB->alpha_;
        if (!SwapFromDIB->GetOrginalFormat(sourceBytes_)) sourceBytes_.clear();
    } else {
        const HBITMAP theirBitmap = SwapFromDIB->bitmap_;
        uint8_t* const theirBits = SwapFromDIB->bits_;
        const int32_t theirHeight = SwapFromDIB->height_;
        const int32_t theirType = SwapFromDIB->imageType_;
        const int32_t theirAlpha = SwapFromDIB->alpha_;
        ByteArray theirSource;
        SwapFromDIB->GetOrginalFormat(theirSource);

        // The width is marked as -1 - width, negative even for 0 (640 becomes -641, and -1 -
        // (-641) gives back 640); the partner's call then sees it, copies these fields and
        // restores the width, after which this object takes the partner's saved fields.
        width_ = -1 - width_;
        SwapFromDIB->SwapDIBs(this);

        bitmap_ = theirBitmap;
        bits_ = theirBits;
        height_ = theirHeight;
        imageType_ = theirType;
        width_ = partnerWidth;
        alpha_ = theirAlpha;
        sourceBytes_ = std::move(theirSource);
    }
    if (reselect && bitmap_) LoadDIBinDC(true);
}
