// Saving: the overwrite question and the save operations with their writers.
#include "image/cDib32.h"

#include "CodecSlots.h"
#include "cDib32_Bitmap.h"
#include "image/UserQuestions.h"
#include "image/cGDIPlus.h"
#include "image/modParsers_System.h"

#include "platform/kernel/kernel.h"

#include <algorithm>

using namespace platform;

// Returns false for an empty name or no bitmap, and true when the file does not exist. Otherwise
// it asks first if PromptOverwrite is set, refuses a directory, and returns whether the attributes
// could be cleared. Any exception from the name conversion or the file check gives false.
bool cDib32::ConfirmOverwrite(const std::string& Filename, bool PromptOverwrite) {
    if (Filename.empty() || !bitmap_) return false;
    try {
        if (!modParsers::FileExists(Filename, UseWideCalls())) return true;
        if (PromptOverwrite && !AskOverwrite()) return false;
        // The old file stays until a writer has the new one complete beside it;
        // only its read-only, hidden and system attributes go now.
        const std::u16string name = Utf8ToUtf16(Filename);
        const uint32_t attributes = GetFileAttributesW(name);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
        return SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
    } catch (const std::exception&) {
        return false;
    }
}

bool cDib32::SaveToFile_Bitmap(const std::string& Filename, bool KeepPreMultipliedPixels, COLORREF TransparentFillColor,
                               bool PromptOverwrite) {
    // Writing to a file, so the stream argument is a local array that is left unused.
    if (!ConfirmOverwrite(Filename, PromptOverwrite)) return false;
    ByteArray unused;
    return cBMPparser::SaveAsBMP(*this, Filename, unused, KeepPreMultipliedPixels, TransparentFillColor);
}

// Needs only a bitmap; unlike the file save, no overwrite check runs.
bool cDib32::SaveToStream_Bitmap(ByteArray& outStream, bool KeepPreMultipliedPixels, COLORREF TransparentFillColor) {
    if (!bitmap_) return false;
    return cBMPparser::SaveAsBMP(*this, "", outStream, KeepPreMultipliedPixels, TransparentFillColor);
}

// With properties, the own writer runs first and GDI+ is the fallback. Without them, GDI+ runs
// first and then the registered pngWriter, if there is one. False comes only when every writer
// tried fails.
bool cDib32::WritePng(const std::string& Filename, ByteArray& outStream) {
    const CodecSlots& slots = codecSlots();
    // Properties are written only by the own writer, so it goes first when there are any.
    if (pngProperties_)
        return pngProperties_->SavePNG(*this, Filename, outStream) ||
               GdiPlusBridge()->SaveToPNG(Filename, outStream, *this, gdiToken_);
    return GdiPlusBridge()->SaveToPNG(Filename, outStream, *this, gdiToken_) ||
           (slots.pngWriter && slots.pngWriter(*this, Filename, outStream));
}

bool cDib32::SaveToFile_PNG(const std::string& Filename, bool PromptOverwrite) {
    if (!ConfirmOverwrite(Filename, PromptOverwrite)) return false;
    ByteArray unused;
    return WritePng(Filename, unused);
}

bool cDib32::SaveToStream_PNG(ByteArray& outStream) {
    if (!bitmap_) return false;
    return WritePng("", outStream);
}

bool cDib32::SaveToFile_JPG(const std::string& Filename, int32_t Quality, COLORREF TransparentFillColor,
                            bool PromptOverwrite) {
    if (!ConfirmOverwrite(Filename, PromptOverwrite)) return false;
    // The own encoder takes the quality as one byte; anything outside that
    // range is clamped rather than wrapped or refused.
    Quality = std::clamp(Quality, 0, 255);
    ByteArray unused;
    // When GDI+ fails, the registered jpgWriter is tried, if there is one.
    if (GdiPlusBridge()->SaveToJPG(Filename, unused, *this, Quality, TransparentFillColor, gdiToken_)) return true;
    const CodecSlots& slots = codecSlots();
    return slots.jpgWriter && slots.jpgWriter(Filename, unused, *this, uint8_t(Quality), TransparentFillColor);
}

// Unlike the file save, there is no clamping and no fallback writer, and the fill colour passed is
// 0.
bool cDib32::SaveToStream_JPG(ByteArray& outStream, int32_t Quality) {
    if (!bitmap_) return false;
    return GdiPlusBridge()->SaveToJPG("", outStream, *this, Quality, 0, gdiToken_);
}

bool cDib32::SaveToFile_GIF(const std::string& Filename, bool UseAdaptivePalette, uint8_t OpaquenessTolerance,
                            bool PromptOverwrite) {
    if (!ConfirmOverwrite(Filename, PromptOverwrite)) return false;
    ByteArray unused;
    const CodecSlots& slots = codecSlots();
    // GIF output exists only through a registered writer; without one the save reports false.
    return slots.gifWriter && slots.gifWriter(*this, Filename, unused, UseAdaptivePalette, OpaquenessTolerance);
}

// The trailing unnamed bool is accepted and ignored.
bool cDib32::SaveToStream_GIF(ByteArray& outStream, bool UseAdaptivePalette, uint8_t OpaquenessTolerance, bool) {
    if (!bitmap_) return false;
    const CodecSlots& slots = codecSlots();
    return slots.gifWriter && slots.gifWriter(*this, "", outStream, UseAdaptivePalette, OpaquenessTolerance);
}

bool cDib32::SaveToFile_TGA(const std::string& Filename, bool Compress, bool ReduceBitDepth,
                            bool AllowPreMultipliedPixels, bool PromptOverwrite) {
    if (!ConfirmOverwrite(Filename, PromptOverwrite)) return false;
    ByteArray unused;
    const CodecSlots& slots = codecSlots();
    // The writer takes the premultiplied flag before Compress and ReduceBitDepth, an order that
    // differs from this method's parameters.
    return slots.tgaWriter &&
           slots.tgaWriter(Filename, unused, *this, AllowPreMultipliedPixels, Compress, ReduceBitDepth);
}

bool cDib32::SaveToStream_TGA(ByteArray& outStream, bool Compress, bool ReduceBitDepth, bool AllowPreMultipliedPixels,
                              bool) {
    if (!bitmap_) return false;
    const CodecSlots& slots = codecSlots();
    return slots.tgaWriter && slots.tgaWriter("", outStream, *this, AllowPreMultipliedPixels, Compress, ReduceBitDepth);
}

// ID -1 drops the whole property store. A missing value removes one property, which is false when
// there is no store. Otherwise the store is created lazily before the value is set.
bool cDib32::PngPropertySet(int32_t PropertyID, std::optional<PngPropertyValue> PropertyValue,
                            const std::string& Caption_Misc) {
    if (PropertyID == -1) {
        pngProperties_.reset();
        return true;
    }
    if (!PropertyValue) return pngProperties_ && pngProperties_->PropertyRemove(PropertyID, Caption_Misc);
    // Until a PNG writer registers its store factory there is no store to
    // create, and setting a property reports False.
    if (!pngProperties_) {
        const CodecSlots& slots = codecSlots();
        if (slots.pngPropertyStore) pngProperties_ = slots.pngPropertyStore();
        if (!pngProperties_) return false;
    }
    return pngProperties_->PropertySet(PropertyID, *PropertyValue, Caption_Misc);
}

PngPropertyValue cDib32::PngPropertyGet(int32_t PropertyID, const std::string& Caption_Misc) {
    // Without a store, ID 4096 gives -1, ID 2048 gives a zero date, and every other ID gives an
    // empty string.
    if (pngProperties_) return pngProperties_->PropertyGet(PropertyID, Caption_Misc);
    switch (PropertyID) {
    case 4096: // background colour
        return int32_t(-1);
    case 2048: // modification time
        return PngDate{0};
    default: return std::string();
    }
}
