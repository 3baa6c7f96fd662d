#include "cGDIPlus.h"

#include "modParsers.h"

namespace {
constexpr const char* kLibrary = "gdiplus.dll";
constexpr const char* kStartupExport = "GdiplusStartup";
} // namespace

cGDIPlus::~cGDIPlus() {
    if (ownToken_) StartupShutdown(ownToken_, true);
}

bool cGDIPlus::isGDIplusOk(GdiToken& gdiToken, bool KeepToken) {
    if (ownToken_) return true;
    if (!modParsers::IsDllFunctionAvailable(kLibrary, kStartupExport)) return false;
    const bool ok = StartupShutdown(gdiToken, false);
    if (!KeepToken) StartupShutdown(gdiToken, true);
    return ok;
}

bool cGDIPlus::StartupShutdown(GdiToken& token, bool shutDown) {
    // No GDI+ library is present on this system yet: nothing starts.
    if (shutDown) return false;
    token = 0;
    return false;
}

// Decoding and encoding need the GDI+ library, which this system does not
// offer yet; every such call reports failure so the callers' fallbacks run.
bool cGDIPlus::LoadImage(const std::string&, const ByteArray&, cDib32&, GdiToken) { return false; }

bool cGDIPlus::SaveToPNG(const std::string&, ByteArray&, cDib32&, GdiToken) { return false; }

bool cGDIPlus::SaveToJPG(const std::string&, ByteArray&, cDib32&, int32_t, platform::COLORREF, GdiToken) {
    return false;
}
