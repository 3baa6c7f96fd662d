// The image's own alpha blending of premultiplied pixels over a device
// context (through a 24-bit copy of its pixels) or over another image.
#include "image/cDib32.h"

#include "image/DrawingSupport.h"
#include "image/modParsers_Pixels.h"

#include "platform/gdi/gdi.h"
#include "platform/parallel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace platform;
using drawing::PixelSource;

namespace {

// These weights come from GetGrayScaleWeights and are used only when grayScale is not -1.
struct GreyWeights {
    double red = 0, green = 0, blue = 0;
};

// One row of blending. A context has blue, green and red; an image also alpha.
// A blended value above 255 (a colour above its alpha) leaves the channel as it was.
template <bool ToImage, bool Grey, bool Full>
void BlendRow(const uint8_t* s, uint8_t* d, int32_t count, uint32_t k, const GreyWeights& w) {
    // Context rows hold 3-byte pixels, while image rows hold 4-byte pixels.
    constexpr int kStep = ToImage ? 4 : 3;
    auto store = [](uint8_t& channel, int64_t value) {
        if (value >= 0 && value <= 255) channel = uint8_t(value);
    };
    for (int32_t x = 0; x < count; ++x, s += 4, d += kStep) {
        const uint32_t a = s[3];
        // A fully transparent source pixel leaves the destination unchanged.
        if (a == 0) continue;
        double grey = 0;
        int64_t greyByte = 0;
        if constexpr (Grey) {
            grey = s[0] * w.blue + s[1] * w.green + s[2] * w.red;
            greyByte = int64_t(std::nearbyint(grey));
        }
        // Full means the constant alpha is 255, so an opaque source pixel simply replaces the
        // destination.
        if (Full && a == 255) {
            if constexpr (Grey) {
                for (int c = 0; c < 3; ++c) store(d[c], greyByte);
                if constexpr (ToImage) d[3] = 255;
            } else {
                // For a context only 3 bytes are copied, so the source's alpha is dropped.
                std::memcpy(d, s, kStep);
            }
            continue;
        }
        // This is the destination's share. For example, a = 128 with k = 255 gives 127, and a =
        // 128 with k = 128 gives 255 - 64 = 191.
        const uint32_t remain = Full ? 255 - a : 255 - a * k / 255;
        for (int c = 0; c < 3; ++c) {
            const int64_t source = Grey ? (greyByte & 255) : s[c];
            // The premultiplied source is added after the destination is scaled. For example, d =
            // 200, remain = 127 and s = 100 give 99 + 100 = 199.
            store(d[c], Full ? d[c] * remain / 255 + source : (d[c] * remain + source * k) / 255);
        }
        if constexpr (ToImage) {
            const int64_t source = Grey ? a : s[3];
            store(d[3], Full ? d[3] * remain / 255 + source : (d[3] * remain + source * k) / 255);
        }
    }
}

using RowBlender = void (*)(const uint8_t*, uint8_t*, int32_t, uint32_t, const GreyWeights&);

// The table index is 4 for an image, plus 2 for grey, plus 1 for full. For example, image, colour
// and full give 5, which is BlendRow<true, false, true>, so the table order must follow the
// template flags.
RowBlender ChooseBlender(bool toImage, bool grey, bool full) {
    static constexpr RowBlender kBlenders[8] = {
        BlendRow<false, false, false>, BlendRow<false, false, true>, BlendRow<false, true, false>,
        BlendRow<false, true, true>,   BlendRow<true, false, false>, BlendRow<true, false, true>,
        BlendRow<true, true, false>,   BlendRow<true, true, true>,
    };
    return kBlenders[(toImage ? 4 : 0) + (grey ? 2 : 0) + (full ? 1 : 0)];
}

// A 24-bit bottom-up section of the given size, with the header it was made from.
struct Section24 {
    BITMAPINFO info{};
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;
    // This is the byte distance between rows of bits, which are owned by bitmap and freed with it.
    size_t stride = 0;
};

bool MakeSection24(int32_t width, int32_t height, Section24& section) {
    section.info.bmiHeader.biWidth = width;
    section.info.bmiHeader.biHeight = height;
    section.info.bmiHeader.biPlanes = 1;
    section.info.bmiHeader.biBitCount = 24;
    section.info.bmiHeader.biCompression = BI_RGB;
    // Rows are padded to 4 bytes; for example, width 5 gives 16.
    section.stride = size_t(((int64_t(width) * 24 + 31) & ~int64_t(31)) / 8);
    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    section.bitmap = CreateDIBSection(screen, &section.info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    section.bits = static_cast<uint8_t*>(bits);
    return section.bitmap != nullptr;
}

} // namespace

// Blends srcBits when given, otherwise a lightened copy, otherwise this image's own pixels. With
// destHostDIB the blend goes into that image; without it, the destination area is copied into a
// 24-bit section, blended there and written back. srcBits is emptied on every return.
bool cDib32::BlendBitsToDC(HDC destinationDC, PixelRows& srcBits, int32_t srcx, int32_t srcy, int32_t DestX,
                           int32_t DestY, int32_t DestWidth, int32_t DestHeight, int32_t constantAlpha,
                           cDib32* destHostDIB, int32_t grayScale, float LightAdjustment) {
    // Where the destination rectangle's top-left pixel comes from.
    PixelRows lighter;
    PixelSource source;
    int64_t firstColumn = 0, topRow = 0;
    int64_t x = DestX, y = DestY, width = DestWidth, height = DestHeight;
    if (!srcBits.bytes.empty()) {
        source = PixelSource::Of(srcBits);
        // Stored rows are bottom-up, so the destination's top row comes from the last stored row.
        topRow = source.rows - 1;
    } else if (LightAdjustment != 0) {
        int32_t sx = srcx, sy = srcy;
        AdjustLightness(this, LightAdjustment, lighter, sx, sy, DestWidth, DestHeight);
        source = PixelSource::Of(lighter);
        topRow = source.rows - 1;
    } else {
        source = PixelSource::Of(*this);
        firstColumn = srcx;
        // srcy counts from the top. For example, height 100 and srcy 10 give stored row 89.
        topRow = int64_t(height_) - 1 - srcy;
    }
    // The shifted copy is not clipped here: the write-back or the host's bounds do that.
    if (!srcBits.bytes.empty() || LightAdjustment == 0) {
        // A negative offset skips source pixels. For example, x = -3 skips 3 source columns and
        // narrows the width by 3.
        if (x < 0) firstColumn -= x, width += x, x = 0;
        if (y < 0) topRow += y, height += y, y = 0;
    }
    if (destHostDIB) {
        // The rectangle is limited to the host's size; the column and row checks below clip
        // against the offset.
        width = std::min<int64_t>(width, destHostDIB->Width());
        height = std::min<int64_t>(height, destHostDIB->Height());
    }
    if (width < 1 || height < 1 || source.base == nullptr) {
        srcBits = PixelRows{};
        return false;
    }

    // Values outside 0 to 255 are clamped, and only 255 selects the Full blenders.
    const uint32_t k = uint32_t(std::clamp(constantAlpha, 0, 255));
    const bool grey = grayScale != -1;
    GreyWeights weights;
    if (grey) {
        const auto w = modParsers::GetGrayScaleWeights(grayScale);
        weights = {w.red, w.green, w.blue};
    }
    const RowBlender blend = ChooseBlender(destHostDIB != nullptr, grey, k == 255);

    // The columns both the source and the destination have.
    const int64_t destinationWidth = destHostDIB ? destHostDIB->Width() - x : width;
    // For example, firstColumn = -2 makes columnFrom 2, so the first two destination columns,
    // which have no source pixel, are skipped.
    const int64_t columnFrom = std::max<int64_t>({0, -firstColumn, destHostDIB ? -x : 0});
    const int64_t columnTo = std::min<int64_t>({width, source.width - firstColumn, destinationWidth});
    // Rows are blended independently, on several threads when there are many.
    const int64_t blendedRows = columnFrom < columnTo ? height : 0;

    if (destHostDIB) {
        const int32_t hostHeight = destHostDIB->Height();
        uint8_t* hostBits = destHostDIB->BitsPointer();
        const size_t hostStride = size_t(destHostDIB->scanWidth());
        platform::ForEachRowBand(blendedRows, columnTo - columnFrom, [&](int64_t first, int64_t end) {
            for (int64_t i = first; i < end; ++i) {
                const int64_t sourceRow = topRow - i;
                const int64_t displayRow = y + i;
                if (sourceRow < 0 || sourceRow >= source.rows || displayRow < 0 || displayRow >= hostHeight) continue;
                // The host is bottom-up, so displayed row y is stored at hostHeight - 1 - y.
                uint8_t* row = hostBits + size_t(hostHeight - 1 - displayRow) * hostStride;
                blend(source.Pixel(int32_t(firstColumn + columnFrom), int32_t(sourceRow)),
                      row + size_t(x + columnFrom) * 4, int32_t(columnTo - columnFrom), k, weights);
            }
        });
        srcBits = PixelRows{};
        return true;
    }

    Section24 section;
    HDC memory = CreateScreenCompatibleDC();
    if (!memory || !MakeSection24(int32_t(width), int32_t(height), section)) {
        if (memory) DeleteDC(memory);
        if (section.bitmap) DeleteObject(section.bitmap);
        srcBits = PixelRows{};
        return false;
    }
    HGDIOBJ previous = SelectObject(memory, section.bitmap);
    // The section receives the destination's current pixels, so there is a background to blend
    // over.
    BitBlt(memory, 0, 0, int32_t(width), int32_t(height), destinationDC, int32_t(x), int32_t(y), SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);

    platform::ForEachRowBand(blendedRows, columnTo - columnFrom, [&](int64_t first, int64_t end) {
        for (int64_t i = first; i < end; ++i) {
            const int64_t sourceRow = topRow - i;
            if (sourceRow < 0 || sourceRow >= source.rows) continue;
            // The section is bottom-up as well, so rectangle row i is at height - 1 - i.
            uint8_t* row = section.bits + size_t(height - 1 - i) * section.stride;
            blend(source.Pixel(int32_t(firstColumn + columnFrom), int32_t(sourceRow)), row + size_t(columnFrom) * 3,
                  int32_t(columnTo - columnFrom), k, weights);
        }
    });
    srcBits = PixelRows{};
    // The blended section is written back to the same rectangle it was copied from.
    SetDIBitsToDevice(destinationDC, int32_t(x), int32_t(y), uint32_t(width), uint32_t(height), 0, 0, 0,
                      uint32_t(height), section.bits, &section.info, DIB_RGB_COLORS);
    DeleteObject(section.bitmap);
    return true;
}
