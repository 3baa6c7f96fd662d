// The one reader of the pictures the windows show and edit: the work copies
// in the preview, the crop and colour-effects windows and the build's panel,
// and the picture buttons' faces. It reads every picture the image object may
// hold (up to its own limit of pixel memory), stands a photo upright by its
// orientation tag, and shows a damaged or cut-off file as far as its data go.
// It never leaves anything set that binds another reader of the process.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Memory for a picture of `width` x `height` pixels: rows of width x 4 bytes,
// top row first; null to give up.
using PicturePixels = std::function<uint8_t*(int width, int height)>;

// Reads the picture file at `path` into the memory `target` hands out, as
// opaque pixels (blue, green, red, 255) with what is transparent laid over
// white. A JPEG is decoded straight into that memory. False when the file
// is no picture these readers know, is larger than the limit, or `target`
// gave no memory.
bool ReadOpaquePicture(const std::string& path, const PicturePixels& target);

// The picture file at `path`: RGB32 when it is opaque, premultiplied ARGB32
// when it has an alpha channel; null when it cannot be read.
QImage ReadPicture(const std::string& path);

} // namespace platform
