/*
 * Holds one picture for cropping. It clips selections to the picture, cuts it in place, renders a
 * fitted preview of the selection and saves through a bitmap converted into the copy. Clamped is
 * used by both Crop and Preview, so a selection that runs off the picture acts on the part inside
 * it.
 */
#include "editing/CropPicture.h"

#include "editing/resizeimge.h"
#include "platform/kernel/safe_file_write.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstring>

bool CropPicture::Load(const std::string& path) { return ReadPictureFile(path, image_); }

SelectionRect CropPicture::Clamped(const SelectionRect& rect) const {
    // Example: width 100 and a selection with Left -20 and Width 50 give left 0 and right 30, so
    // 30 columns. Negative widths become 0 and the edges stay within 0..size. The sums are done in
    // 64 bits so that Left plus Width cannot overflow.
    const int64_t left = std::clamp<int64_t>(rect.Left, 0, Width());
    const int64_t top = std::clamp<int64_t>(rect.Top, 0, Height());
    const int64_t right = std::clamp<int64_t>(int64_t(rect.Left) + std::max(rect.Width, 0), left, Width());
    const int64_t bottom = std::clamp<int64_t>(int64_t(rect.Top) + std::max(rect.Height, 0), top, Height());
    return {int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
}

bool CropPicture::Crop(const SelectionRect& rect) {
    const SelectionRect cut = Clamped(rect);
    if (cut.Width <= 0 || cut.Height <= 0) return false;
    // Each row moves towards the start of the same memory, never over a row still to move.
    const size_t rowBytes = size_t(cut.Width) * 4;
    for (int32_t y = 0; y < cut.Height; ++y)
        std::memmove(image_.bytes.data() + size_t(y) * rowBytes, image_.At(cut.Left, cut.Top + y), rowBytes);
    image_.width = cut.Width;
    image_.height = cut.Height;
    image_.bytes.resize(rowBytes * size_t(cut.Height));
    // Trimming the vector after the cut gives back the memory of the rows and columns that were
    // dropped.
    image_.bytes.shrink_to_fit();
    return true;
}

PixelImage CropPicture::Preview(const SelectionRect& rect, int32_t width, int32_t height, uint32_t backColour) const {
    const SelectionRect part = Clamped(rect);
    // An empty selection shows just the back colour, and so does a resize that gives nothing.
    if (part.Width <= 0 || part.Height <= 0) return PixelImage::Filled(width, height, backColour);
    PixelImage cut(part.Width, part.Height);
    for (int32_t y = 0; y < part.Height; ++y)
        std::memcpy(cut.At(0, y), image_.At(part.Left, part.Top + y), size_t(part.Width) * 4);
    // The picture is opaque: as premultiplied pixels its fourth byte must say so.
    for (size_t i = 3; i < cut.bytes.size(); i += 4) cut.bytes[i] = 0xFF;
    auto fitted = resizeimge::ResizePixels(cut, width, height, backColour, true, false);
    return fitted ? std::move(*fitted) : PixelImage::Filled(width, height, backColour);
}

CropPicture::SaveResult CropPicture::Save(const std::string& copy, const Converter& convert) const {
    if (image_.empty()) return SaveResult::NotWritten;
    // Beside the copy under a name no listed copy can have; it goes when done.
    const ReplacementFile bitmap(copy);
    // The image reads the pixel bytes in place, so it is valid only while image_ is unchanged.
    const QImage view(image_.bytes.data(), image_.width, image_.height, image_.width * 4, QImage::Format_RGB32);
    const bool written = bitmap.ok() && view.save(QString::fromStdString(bitmap.temporaryPath()), "BMP");
    const bool converted = written && convert(bitmap.temporaryPath(), copy);
    // A failed write and a failed conversion are told apart. In both, the copy is only ever
    // replaced by the converter.
    if (!written) return SaveResult::NotWritten;
    return converted ? SaveResult::Saved : SaveResult::NotConverted;
}
