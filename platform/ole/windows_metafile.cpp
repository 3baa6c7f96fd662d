// Windows metafiles: the structure walked record by record before libwmf
// sees it, then played by libwmf through our own device (wmf_device.*).
#include "platform/ole/metafile.h"

#include "platform/little_endian.h"
#include "platform/ole/ole_picture.h"
#include "platform/ole/wmf_device.h"

#include <QImage>

#include <libwmf/api.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kMetaHeaderSize = 18;
constexpr uint16_t kMetaHeaderWords = 9;
constexpr uint16_t kRecordEof = 0x0000;
constexpr uint16_t kRecordSetWindowExt = 0x020C;

struct CheckedWmf {
    MetafileFormat format;
    std::optional<WmfBounds> bounds; // a placeable header's
};

// A metafile header at `pos`: in memory or on disk, of nine words, in either
// version written.
bool IsMetaHeader(std::span<const uint8_t> bytes, size_t pos) {
    const auto type = ReadLE16(bytes, pos), headerWords = ReadLE16(bytes, pos + 2), version = ReadLE16(bytes, pos + 4);
    return type && headerWords && version && (*type == 1 || *type == 2) && *headerWords == kMetaHeaderWords &&
           (*version == 0x0100 || *version == 0x0300);
}

// The header, then every record: a length of at least three words that
// stays inside the bytes and within the header's largest record, up to the
// end record. libwmf takes a buffer of the largest record's size, so that
// size must lie inside the bytes too.
std::optional<CheckedWmf> CheckWmf(std::span<const uint8_t> bytes) {
    CheckedWmf checked;
    size_t pos = 0;
    int64_t himetricWidth = 0, himetricHeight = 0;
    if (ReadLE32(bytes, 0) == kPlaceableKey) {
        if (bytes.size() < kPlaceableHeaderSize) return std::nullopt;
        const auto left = int16_t(LoadLE16(&bytes[6])), top = int16_t(LoadLE16(&bytes[8])),
                   right = int16_t(LoadLE16(&bytes[10])), bottom = int16_t(LoadLE16(&bytes[12]));
        const uint16_t unitsPerInch = LoadLE16(&bytes[14]);
        if (unitsPerInch == 0) return std::nullopt;
        checked.bounds = WmfBounds{double(left), double(top), double(right), double(bottom)};
        const auto toHimetric = [&](int32_t units) {
            return int64_t(std::nearbyint(std::abs(double(units)) * 2540.0 / unitsPerInch));
        };
        himetricWidth = toHimetric(int32_t(right) - left);
        himetricHeight = toHimetric(int32_t(bottom) - top);
        pos = kPlaceableHeaderSize;
    }
    const auto largestRecordWords = ReadLE32(bytes, pos + 12);
    if (!IsMetaHeader(bytes, pos) || !largestRecordWords || *largestRecordWords > (bytes.size() - pos) / 2)
        return std::nullopt;
    pos += kMetaHeaderSize;

    std::optional<std::pair<int16_t, int16_t>> windowExtent; // x, y
    for (bool ended = false; !ended;) {
        const auto words = ReadLE32(bytes, pos);
        const auto function = ReadLE16(bytes, pos + 4);
        if (!words || !function || *words < 3 || *words > *largestRecordWords || *words > (bytes.size() - pos) / 2)
            return std::nullopt;
        if (*function == kRecordSetWindowExt && *words >= 5 && !windowExtent)
            windowExtent = {int16_t(LoadLE16(&bytes[pos + 8])), int16_t(LoadLE16(&bytes[pos + 6]))};
        ended = *function == kRecordEof;
        pos += size_t(*words) * 2;
    }

    if (!checked.bounds) {
        // Without a placeable header the window is the picture, one unit a pixel.
        if (!windowExtent) return std::nullopt;
        himetricWidth = PixelsToHimetric(std::abs(windowExtent->first));
        himetricHeight = PixelsToHimetric(std::abs(windowExtent->second));
    }
    if (!SetMetafileSizes(himetricWidth, himetricHeight, checked.format)) return std::nullopt;
    return checked;
}

// libwmf and libuemf both export `wmf_free`; libwmf works only when the name
// resolves to its own (its library is linked before the EMF libraries).
bool LibwmfOwnsItsSymbols() {
    static const bool owns = [] {
        Dl_info resolved{}, library{};
        void* freeFunction = dlsym(RTLD_DEFAULT, "wmf_free");
        return freeFunction && dladdr(freeFunction, &resolved) &&
               dladdr(reinterpret_cast<void*>(&wmf_lite_create), &library) && resolved.dli_fbase == library.dli_fbase;
    }();
    return owns;
}

class WindowsMetafileDrawing final : public MetafileDrawing {
public:
    WindowsMetafileDrawing(std::span<const uint8_t> bytes, const CheckedWmf& checked)
        : MetafileDrawing(checked.format), bytes_(bytes.begin(), bytes.end()), bounds_(checked.bounds) {}

protected:
    bool Draw(QImage& canvas) const override { return PlayWindowsMetafile(bytes_, bounds_, canvas); }

private:
    std::vector<uint8_t> bytes_;
    std::optional<WmfBounds> bounds_;
};

} // namespace

bool LooksLikeWindowsMetafile(std::span<const uint8_t> bytes) {
    return ReadLE32(bytes, 0) == kPlaceableKey || IsMetaHeader(bytes, 0);
}

std::optional<MetafileFormat> CheckWindowsMetafile(std::span<const uint8_t> bytes) {
    const auto checked = CheckWmf(bytes);
    if (!checked) return std::nullopt;
    return checked->format;
}

std::shared_ptr<const MetafileDrawing> LoadWindowsMetafile(std::span<const uint8_t> bytes) {
    const auto checked = CheckWmf(bytes);
    // A metafile that paints nothing is no picture.
    if (!checked || !LibwmfOwnsItsSymbols() || !WindowsMetafilePaintsSomething(bytes)) return nullptr;
    return std::make_shared<WindowsMetafileDrawing>(bytes, *checked);
}

} // namespace platform
