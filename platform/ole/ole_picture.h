// Picture objects and the picture loader that decodes bytes into them.
//
// A picture holds a bitmap, icon or metafile handle together with its size in
// hundredths of a millimetre, and can draw itself into a device context. The
// loader reads BMP of every depth, JPEG, the first frame of a GIF (as a
// palette-index bitmap), icons, and Windows and enhanced metafiles;
// everything else is refused.
#pragma once

#include "platform/ole/himetric.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class MetafileDrawing;

constexpr int16_t PICTYPE_NONE = 0;
constexpr int16_t PICTYPE_BITMAP = 1;
constexpr int16_t PICTYPE_METAFILE = 2;
constexpr int16_t PICTYPE_ICON = 3;
constexpr int16_t PICTYPE_ENHMETAFILE = 4;

class Picture {
public:
    Picture(int16_t type, HGDIOBJ handle, int32_t himetricWidth, int32_t himetricHeight, bool ownsHandle);
    // A metafile picture, played from its drawing; made from a file it has
    // no handle, made from a metafile handle it keeps that one.
    explicit Picture(std::shared_ptr<const MetafileDrawing> metafile, HGDIOBJ handle = nullptr,
                     bool ownsHandle = false);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int16_t Type() const { return type_; }
    HGDIOBJ Handle() const { return handle_; }
    int32_t Width() const { return width_; }   // hundredths of a millimetre
    int32_t Height() const { return height_; } // hundredths of a millimetre

    // Draws the source rectangle (picture units, y measured from the bottom, a
    // negative height taking the picture upright) stretched over the
    // destination rectangle (device pixels). Pixels drawn get alpha 0, as the
    // platform's drawing clears the fourth byte of what it paints. A metafile
    // is played whole and upright only.
    bool Render(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t xSrc, int32_t ySrc, int32_t cxSrc,
                int32_t cySrc) const;

private:
    int16_t type_;
    HGDIOBJ handle_;
    int32_t width_;
    int32_t height_;
    bool ownsHandle_;
    std::shared_ptr<const MetafileDrawing> metafile_;
};

using PicturePtr = std::shared_ptr<Picture>;

// Decodes a whole picture from bytes; null when the bytes are no picture this loader reads.
PicturePtr OleLoadPicture(std::span<const uint8_t> bytes);

// Wraps a handle; the picture deletes the handle when it goes if `ownsHandle`.
PicturePtr OleCreatePictureIndirect(int16_t type, HGDIOBJ handle, bool ownsHandle);

} // namespace platform
