// The GDI object table: bitmaps, brushes and device contexts behind handles,
// and the stock objects (the screen context, the 1x1 monochrome bitmap of a
// new memory context, its white brush and black pen) that are never deleted.
#pragma once

#include "platform/gdi/dib.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/logical_font.h"
#include "platform/gdi/pixel_rows.h"

#include <cstdlib>
#include <memory>
#include <variant>

namespace platform {
class MetafileDrawing;
} // namespace platform

namespace platform::detail {

struct FreeDeleter {
    void operator()(uint8_t* memory) const { std::free(memory); }
};

struct Bitmap {
    DibFormat format;
    BITMAPINFOHEADER header; // as the bitmap was described at creation
    std::unique_ptr<uint8_t, FreeDeleter> bits;
    bool dibSection = false; // the caller sees the pixel memory
    bool stock = false;
    HDC selectedInto = nullptr; // stock bitmaps may be selected into many contexts and record none

    SourceSurface Source() const { return {format, bits.get()}; }
    TargetSurface Target() { return {format, bits.get()}; }
};

struct Brush {
    COLORREF colour = 0;
    bool stock = false;
    int selections = 0; // contexts that have it selected
};

struct Pen {
    COLORREF colour = 0;
    bool stock = false;
    int selections = 0;
};

struct DeviceContext {
    bool memory = false; // false: the screen, whose drawing is discarded
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    POINT position;                 // where the next LineTo starts
    int stretchMode = 1;            // BLACKONWHITE, as a new context starts
    HFONT font = nullptr;           // null: the system font
    uint32_t textAlign = 0;         // left, top
    COLORREF textColour = 0;        // black
    COLORREF backColour = 0xFFFFFF; // white
    int backMode = 2;               // opaque
};

struct Font {
    LOGFONTA description;
};

// A metafile behind a handle (platform/ole/metafile_handles.h makes them).
struct Metafile {
    std::shared_ptr<const MetafileDrawing> drawing;
    bool enhanced = false;
};

using GdiObject = std::variant<Bitmap, Brush, DeviceContext, Pen, Font, Metafile>;

// Counts a context's selection of a brush or pen (`change` +1 or -1). Stock
// objects are shared by the contexts of every thread and never deleted, so
// theirs are not counted.
template <class BrushOrPen>
void CountSelection(BrushOrPen* object, int change) {
    if (object && !object->stock) object->selections += change;
}

// Zeroed pixel memory for a format; null when it cannot be had.
std::unique_ptr<uint8_t, FreeDeleter> AllocatePixels(const DibFormat& format);

HGDIOBJ AddObject(GdiObject object);
bool RemoveObject(HGDIOBJ handle);
GdiObject* FindObject(HGDIOBJ handle);
Bitmap* FindBitmap(HGDIOBJ handle);
Brush* FindBrush(HGDIOBJ handle);
Pen* FindPen(HGDIOBJ handle);
DeviceContext* FindDC(HGDIOBJ handle);
Font* FindFont(HGDIOBJ handle);

// GetObjectA for a font: the description, or as much of it as fits; its size without a buffer.
int DescribeFont(const Font& font, int bufferSize, void* buffer);

// The bitmap a memory context draws into; null for the screen or an unknown context.
Bitmap* SelectedBitmap(HDC dc);

HDC ScreenDC();
// The font a context has before another is selected; made again if deleted.
HFONT StockSystemFont();
HBITMAP StockMonochromeBitmap();
HBRUSH StockWhiteBrush();
HPEN StockBlackPen();

} // namespace platform::detail
