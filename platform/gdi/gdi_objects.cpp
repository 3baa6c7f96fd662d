#include "platform/gdi/gdi_objects.h"

#include <malloc.h>

#include <climits>

#include "platform/handle_table.h"

namespace platform::detail {

namespace {

struct GdiState {
    HandleTable<GdiObject> objects;
    HDC screen = nullptr;
    HBITMAP stockBitmap = nullptr;
    HBRUSH stockBrush = nullptr;
    HPEN stockPen = nullptr;

    GdiState() {
        Bitmap mono;
        mono.format = *MakeDibFormat(1, 1, 1);
        mono.header.biWidth = 1;
        mono.header.biHeight = 1;
        mono.header.biBitCount = 1;
        mono.bits = AllocatePixels(mono.format);
        mono.stock = true;
        stockBitmap = static_cast<HBITMAP>(objects.Add(std::make_unique<GdiObject>(std::move(mono))));

        stockBrush = static_cast<HBRUSH>(objects.Add(std::make_unique<GdiObject>(Brush{RGB(255, 255, 255), true, 0})));

        stockPen = static_cast<HPEN>(objects.Add(std::make_unique<GdiObject>(Pen{RGB(0, 0, 0), true, 0})));

        screen = static_cast<HDC>(
            objects.Add(std::make_unique<GdiObject>(DeviceContext{false, nullptr, stockBrush, stockPen, {}})));
    }
};

// Built on first use, so no other static's initialisation can run before it.
GdiState& State() {
    static GdiState state;
    return state;
}

} // namespace

namespace {

// Pictures come and go one after another, each needing as much memory as the
// last. Mapping fresh pages for every one and handing them back afterwards
// costs more than the decoding itself, so freed memory stays in the process
// for the next picture instead.
void KeepFreedMemoryForReuse() {
    static const bool done = [] {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        return true;
    }();
    (void)done;
}

} // namespace

std::unique_ptr<uint8_t, FreeDeleter> AllocatePixels(const DibFormat& format) {
    KeepFreedMemoryForReuse();
    // calloc reports failure instead of throwing.
    return std::unique_ptr<uint8_t, FreeDeleter>(static_cast<uint8_t*>(std::calloc(format.imageBytes, 1)));
}

HGDIOBJ AddObject(GdiObject object) { return State().objects.Add(std::make_unique<GdiObject>(std::move(object))); }

bool RemoveObject(HGDIOBJ handle) { return State().objects.Remove(handle); }

GdiObject* FindObject(HGDIOBJ handle) { return handle ? State().objects.Find(handle) : nullptr; }

namespace {

// The object behind `handle` when it is one of kind T.
template <class T>
T* FindKind(HGDIOBJ handle) {
    GdiObject* object = FindObject(handle);
    return object ? std::get_if<T>(object) : nullptr;
}

} // namespace

Bitmap* FindBitmap(HGDIOBJ handle) { return FindKind<Bitmap>(handle); }
Brush* FindBrush(HGDIOBJ handle) { return FindKind<Brush>(handle); }
Pen* FindPen(HGDIOBJ handle) { return FindKind<Pen>(handle); }
DeviceContext* FindDC(HGDIOBJ handle) { return FindKind<DeviceContext>(handle); }
Font* FindFont(HGDIOBJ handle) { return FindKind<Font>(handle); }

Bitmap* SelectedBitmap(HDC dc) {
    const DeviceContext* context = FindDC(dc);
    return context && context->memory ? FindBitmap(context->bitmap) : nullptr;
}

HDC ScreenDC() { return State().screen; }
HBITMAP StockMonochromeBitmap() { return State().stockBitmap; }
HBRUSH StockWhiteBrush() { return State().stockBrush; }
HPEN StockBlackPen() { return State().stockPen; }

} // namespace platform::detail
