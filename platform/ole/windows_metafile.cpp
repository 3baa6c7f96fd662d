// Windows metafiles: the structure walked record by record before libwmf
// sees it, then libwmf's SVG device draws it framed by the picture's own
// bounds (libwmf alone would frame it by what is painted).
#include "platform/ole/metafile.h"

#include "platform/little_endian.h"
#include "platform/ole/ole_picture.h"

#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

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

// Where the picture lies in the metafile's own units: the placeable header's
// bounds, or for a plain metafile its window as first set.
struct LogicalBounds {
    bool placeable = false;
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct CheckedWmf {
    MetafileFormat format;
    LogicalBounds bounds;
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
        checked.bounds = {true, double(left), double(top), double(right), double(bottom)};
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

    if (!checked.bounds.placeable) {
        // Without a placeable header the window is the picture, one unit a pixel.
        if (!windowExtent) return std::nullopt;
        checked.bounds = {false, 0, 0, double(windowExtent->first), double(windowExtent->second)};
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

int AppendToString(char* text, void* context) {
    static_cast<std::string*>(context)->append(text);
    return 0;
}

int ClearString(void* context) {
    static_cast<std::string*>(context)->clear();
    return 0;
}

// The frame is set at the first painting call, when the metafile's mapping
// into libwmf's device units is known: a logical point p lies at
// (p - window origin) x pixel size there.
struct FramingState {
    wmfFunctionReference original{};
    LogicalBounds bounds;
    bool framed = false;
};

void SetFrame(wmfAPI* api, FramingState& state, const wmfDC* dc) {
    state.framed = true;
    if (dc == nullptr) return;
    LogicalBounds b = state.bounds;
    if (!b.placeable) {
        b.left = dc->Window.Ox;
        b.top = dc->Window.Oy;
        b.right = double(dc->Window.Ox) + dc->Window.width;
        b.bottom = double(dc->Window.Oy) + dc->Window.height;
    }
    const auto x = [&](double v) { return float((v - dc->Window.Ox) * dc->pixel_width); };
    const auto y = [&](double v) { return float((v - dc->Window.Oy) * dc->pixel_height); };
    wmfD_Rect frame;
    frame.TL.x = std::min(x(b.left), x(b.right));
    frame.BR.x = std::max(x(b.left), x(b.right));
    frame.TL.y = std::min(y(b.top), y(b.bottom));
    frame.BR.y = std::max(y(b.top), y(b.bottom));
    if (std::isfinite(frame.TL.x) && std::isfinite(frame.BR.x) && std::isfinite(frame.TL.y) &&
        std::isfinite(frame.BR.y) && frame.BR.x > frame.TL.x && frame.BR.y > frame.TL.y)
        WMF_SVG_GetData(api)->bbox = frame;
}

template <typename Info>
using PaintFunction = void (*)(wmfAPI*, Info*);

template <typename Info, PaintFunction<Info> wmfFunctionReference::*Member>
void FramedPaint(wmfAPI* api, Info* info) {
    auto& state = *static_cast<FramingState*>(api->user_data);
    if (!state.framed) SetFrame(api, state, info->dc);
    (state.original.*Member)(api, info);
}

template <typename Info, PaintFunction<Info> wmfFunctionReference::*Member>
void Hook(wmfFunctionReference& functions) {
    if (functions.*Member) functions.*Member = &FramedPaint<Info, Member>;
}

void HookPaintingCalls(wmfFunctionReference& f) {
    using F = wmfFunctionReference;
    Hook<wmfFlood_t, &F::flood_interior>(f);
    Hook<wmfFlood_t, &F::flood_exterior>(f);
    Hook<wmfDrawPixel_t, &F::draw_pixel>(f);
    Hook<wmfDrawArc_t, &F::draw_pie>(f);
    Hook<wmfDrawArc_t, &F::draw_chord>(f);
    Hook<wmfDrawArc_t, &F::draw_arc>(f);
    Hook<wmfDrawArc_t, &F::draw_ellipse>(f);
    Hook<wmfDrawLine_t, &F::draw_line>(f);
    Hook<wmfPolyLine_t, &F::poly_line>(f);
    Hook<wmfPolyLine_t, &F::draw_polygon>(f);
    Hook<wmfPolyPoly_t, &F::draw_polypolygon>(f);
    Hook<wmfDrawRectangle_t, &F::draw_rectangle>(f);
    Hook<wmfROP_Draw_t, &F::rop_draw>(f);
    Hook<wmfBMP_Draw_t, &F::bmp_draw>(f);
    Hook<wmfDrawText_t, &F::draw_text>(f);
    Hook<wmfPolyRectangle_t, &F::region_frame>(f);
    Hook<wmfPolyRectangle_t, &F::region_paint>(f);
}

QByteArray WmfToSvg(std::span<const uint8_t> bytes, const CheckedWmf& checked) {
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return {};
    }
    std::string svg;
    wmfStream stream{&svg, &AppendToString, &ClearString};
    FramingState state;
    state.bounds = checked.bounds;
    std::vector<unsigned char> contents(bytes.begin(), bytes.end());
    wmfD_Rect bbox{};
    bool drawn = false;
    if (wmf_mem_open(api, contents.data(), long(contents.size())) == wmf_E_None) {
        if (wmf_scan(api, 0, &bbox) == wmf_E_None) {
            wmf_svg_t* device = WMF_SVG_GetData(api);
            device->out = &stream;
            device->bbox = bbox;
            device->width = unsigned(checked.format.pixelWidth);
            device->height = unsigned(checked.format.pixelHeight);
            device->flags |= WMF_SVG_INLINE_IMAGES;
            auto* functions = static_cast<wmfFunctionReference*>(api->function_reference);
            state.original = *functions;
            HookPaintingCalls(*functions);
            api->user_data = &state;
            drawn = wmf_play(api, 0, &bbox) == wmf_E_None;
            device->out = nullptr;
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return drawn ? QByteArray(svg.data(), qsizetype(svg.size())) : QByteArray();
}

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
    if (!checked || !LibwmfOwnsItsSymbols()) return nullptr;
    QByteArray svg = WmfToSvg(bytes, *checked);
    return MetafileDrawing::FromSvg(checked->format, std::move(svg));
}

} // namespace platform
