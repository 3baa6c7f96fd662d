// The crop window's working picture at 100 percent: loaded from the work
// copy, cut by each Crop, shown in the preview, and saved back through the
// main window's converter.
#pragma once

#include "editing/CropSelection.h"
#include "editing/PixelImage.h"

#include <cstdint>
#include <functional>
#include <string>

class CropPicture {
public:
    // Converts `source` into a JPEG at `target`; true when `target` now holds it.
    using Converter = std::function<bool(const std::string& source, const std::string& target)>;

    enum class SaveResult { Saved, NotWritten, NotConverted };

    // Reads the picture in `path`; false leaves the picture empty.
    bool Load(const std::string& path);
    const PixelImage& Image() const { return image_; }
    int32_t Width() const { return image_.width; }
    int32_t Height() const { return image_.height; }

    // `rect` held within the picture.
    SelectionRect Clamped(const SelectionRect& rect) const;
    // Cuts out `rect` (held within the picture) in place; false, and nothing
    // changed, when that leaves no pixel.
    bool Crop(const SelectionRect& rect);

    // `rect` (held within the picture) fitted into width x height with its
    // proportions, centred on `backColour`; only the background when `rect`
    // holds no pixel.
    PixelImage Preview(const SelectionRect& rect, int32_t width, int32_t height, uint32_t backColour) const;

    // Writes the picture as BMP beside `copy`, converts that into `copy` and
    // removes it. `copy` is replaced only when the conversion succeeds.
    SaveResult Save(const std::string& copy, const Converter& convert) const;

private:
    PixelImage image_;
};
