// The entries of the icon or cursor file an image was loaded from.
#include "image/cDib32.h"

#include "CodecSlots.h"

namespace {

// How many colours an entry of the given depth holds, as icon directories report it.
int32_t ColourCountCode(int32_t bitDepth) {
    switch (bitDepth) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    case 24: return int32_t(0xFF000000u);
    default: return bitDepth < 24 ? 0xFFFF00 : -1;
    }
}

} // namespace

int32_t cDib32::SourceIconSizes(std::vector<std::array<int32_t, 4>>& sizeArray) const {
    using namespace ImageTypes;
    if (!bitmap_) return 0;
    if (imageType_ != Icon && imageType_ != Cursor && imageType_ != IconAlpha && imageType_ != PngIcon &&
        imageType_ != CursorAlpha)
        return 0;
    if (!sourceBytes_.hasStorage()) {
        sizeArray = {{width_, height_, 32, -1}};
        return 1;
    }
    std::vector<IconEntrySize> entries;
    const CodecSlots& slots = codecSlots();
    if (!slots.iconEntrySizes || !slots.iconEntrySizes(sourceBytes_.bytes, entries)) return 0;
    sizeArray.clear();
    for (const IconEntrySize& entry : entries)
        sizeArray.push_back({entry.width, entry.height, entry.bitDepth, ColourCountCode(entry.bitDepth)});
    return int32_t(sizeArray.size());
}
