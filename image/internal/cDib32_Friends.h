// What the image and codec libraries' own readers and writers may do to an
// image object beyond its public operations: record the type, finish a
// load, carry the source bytes along, and load through the GDI+ bridge.
#pragma once

#include "image/ByteArray.h"
#include "image/GdiToken.h"
#include "image/cDib32.h"

#include <cstdint>
#include <optional>
#include <string>

class cGDIPlus;

// Forwards to the image object's private operations; nothing of the image
// object's own code depends on it.
struct cDib32Friends {
    static void SetImageType(cDib32& image, int32_t code) { image.imageType_ = code; }
    // How a reader finishes a load once the pixels are written (see cDib32::FinishLoad).
    static void FinishLoad(cDib32& image, std::optional<int32_t> imageType, bool repairAlpha,
                           bool mayHaveAlpha = true) {
        image.FinishLoad(imageType, repairAlpha, mayHaveAlpha);
    }
    static void SetOriginalFormatBytes(cDib32& image, const ByteArray& bytes) { image.sourceBytes_ = bytes; }
    static uint32_t CapabilityFlags(const cDib32& image) { return image.flags_; }
    // A view over the image's pixels (detached when it holds none).
    static ByteView Pixels(const cDib32& image) { return image; }
    // Decodes whatever GDI+ reads (the file, or `inStream` when `Filename` is
    // empty) into the image as a PNG-type picture.
    static bool LoadImage(cDib32& image, cGDIPlus& bridge, const std::string& Filename, const ByteArray& inStream,
                          GdiToken GlobalToken) {
        return image.LoadWithGdiPlus(bridge, Filename, inStream, GlobalToken);
    }
};
