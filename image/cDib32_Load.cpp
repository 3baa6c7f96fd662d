// Loading: the entry points and the one dispatch that tries every reader.
#include "image/cDib32.h"

#include "CodecSlots.h"
#include "cDib32_Bitmap.h"
#include "image/ImageError.h"
#include "image/cGDIPlus.h"
#include "image/modParsers_System.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/kernel.h"
#include "platform/ole/ole_picture.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

// LoadPicture_File refuses any file shorter than this many bytes before DestroyDIB runs, so such a
// call leaves the current image in place.
constexpr int32_t kSmallestFile = 57;
// LoadPicture_Stream refuses any slice shorter than this many bytes, again before the current
// image is destroyed.
constexpr int32_t kSmallestStream = 20;

// Reads `count` bytes from the start of an open file, or raises an error.
std::vector<uint8_t> ReadWholeFile(HANDLE file, uint32_t count) {
    // The buffer is sized up front so ReadFile fills it in place. A short read counts as failure,
    // so a caller never gets a partly filled buffer.
    std::vector<uint8_t> bytes(count);
    uint32_t read = 0;
    // Seeking to the start makes the read independent of wherever earlier use of the same handle
    // left the file pointer.
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(file, bytes.data(), count, &read) || read != count)
        throw ImageError(ImageError::SubscriptOutOfRange, "The file could not be read whole");
    return bytes;
}

// The file's size when it is below 2 GiB; larger files are not pictures this
// layer can hold, and a size cut to 32 bits would misdescribe them.
std::optional<int32_t> SmallFileSize(HANDLE file) {
    uint32_t high = 0;
    const uint32_t low = GetFileSize(file, &high);
    // A low word of INVALID_FILE_SIZE with no high word is taken as the query failing.
    if (low == INVALID_FILE_SIZE && high == 0) return std::nullopt;
    // Any high word, or a low word above INT32_MAX, is refused. For example, a 3 GiB file has high
    // 0 but a low word above INT32_MAX.
    if (high != 0 || low > uint32_t(INT32_MAX)) return std::nullopt;
    return int32_t(low);
}

// Closes the handle when the scope ends, including when a reader throws, so every exit of
// LoadPicture_File releases it. Copying is deleted so the handle is closed only once.
class FileCloser {
public:
    explicit FileCloser(HANDLE file) : file_(file) {}
    ~FileCloser() { CloseHandle(file_); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    HANDLE file_;
};

} // namespace

bool cDib32::LoadPicture_File(const std::string& Filename, int32_t iconCx, int32_t iconCy, bool SaveFormat,
                              int32_t iconBitDepth) {
    // Any exception from opening, sizing, reading or decoding becomes a false result. This
    // includes the Overflow and SubscriptOutOfRange errors raised further down.
    try {
        HANDLE file = modParsers::OpenFileHandle(Filename, true, UseWideCalls());
        if (file == INVALID_HANDLE_VALUE) return false;
        FileCloser closer(file);
        const auto size = SmallFileSize(file);
        // These early returns come before LoadFromFileOrStream calls DestroyDIB, so the object
        // keeps its previous image.
        if (!size || *size < kSmallestFile) return false;
        // An empty array with start and length 0 tells the dispatcher to work from the handle.
        return LoadFromFileOrStream(file, Filename, ByteArray(), iconCx, iconCy, 0, 0, SaveFormat, iconBitDepth);
    } catch (const std::exception&) {
        return false;
    }
}

bool cDib32::LoadPicture_Stream(const ByteArray& inStream, int32_t iconCx, int32_t iconCy, int32_t streamStart,
                                int32_t streamLength, bool SaveFormat, int32_t iconBitDepth) {
    if (!inStream.hasStorage()) return false;
    int64_t start = std::max<int64_t>(streamStart, inStream.lowerBound);
    // A length of 0 means up to the end of the array. Example: bounds 0..99 and start 10 give
    // length 90.
    int64_t length = streamLength == 0 ? inStream.upperBound() - start + 1 : streamLength;
    if (length < kSmallestStream) return false;
    // A slice reaching past the array would make the readers read beyond it,
    // and one of 2 GiB or more cannot be described by a 32-bit length.
    if (length > INT32_MAX || !inStream.slice(start, length)) return false;
    // After the checks above, start and length both fit in 32 bits.
    return LoadFromFileOrStream(nullptr, "", inStream, iconCx, iconCy, int32_t(start), int32_t(length), SaveFormat,
                                iconBitDepth);
}

bool cDib32::LoadFromFileOrStream(HANDLE file, const std::string& Filename, const ByteArray& inStream, int32_t iconCx,
                                  int32_t iconCy, int32_t streamStart, int32_t streamLength, bool SaveFormat,
                                  int32_t iconBitDepth) {
    // The old image goes first, so a failed load leaves the object empty, and the result is simply
    // whether a bitmap now exists.
    DestroyDIB();
    // Negative icon sizes become 0, and depths outside 0..32 become 32, before any reader sees
    // them.
    iconCx = std::max(iconCx, 0);
    iconCy = std::max(iconCy, 0);
    if (iconBitDepth < 0 || iconBitDepth > 32) iconBitDepth = 32;

    const CodecSlots& slots = codecSlots();
    // The bytes the readers see: the caller's array, or what this load read
    // from the file or re-encoded; readers get views, never copies.
    ByteArray ownBytes;
    const ByteArray* bytes = &inStream;
    bool recognised = false;

    // The PNG reader is tried first. It reads from the handle for files and from the slice for
    // streams; every later reader works on bytes.
    if (file) {
        if (slots.pngFile) recognised = slots.pngFile(file, Filename, *this, gdiToken_);
    } else if (slots.pngStream) {
        // For a stream, LoadPicture_Stream already confirmed this slice exists.
        recognised = slots.pngStream(*bytes->slice(streamStart, streamLength), *this, gdiToken_);
    }

    if (!recognised) {
        // For a file, the whole content is read once into ownBytes and start/length are reset to
        // cover it. The later readers, GDI+ and the source-keeping step then all use the same
        // array.
        if (file) {
            const auto size = SmallFileSize(file);
            if (!size) throw ImageError(ImageError::Overflow, "The file is too large");
            ownBytes = ByteArray(ReadWholeFile(file, uint32_t(*size)), 0);
            bytes = &ownBytes;
            streamStart = 0;
            streamLength = *size;
        }
        const std::span<const uint8_t> stream = *bytes->slice(streamStart, streamLength);
        // The readers are tried in order GIF, icon, JPEG, BMP. Each runs only if no earlier one
        // recognised the data.
        if (slots.gifStream) recognised = slots.gifStream(stream, *this);
        if (!recognised && slots.iconStream)
            recognised = slots.iconStream(stream, iconCx, iconCy, *this, iconBitDepth, gdiToken_);
        if (!recognised && slots.jpegStream) recognised = slots.jpegStream(stream, *this);
        if (!recognised) recognised = cBMPparser::LoadStream(stream, *this);
    }

    // Fallbacks depend on bitmap_, not on recognised. A reader that claimed the data but made no
    // bitmap still lets GDI+ try, but it skips TGA.
    if (!bitmap_) {
        if (isGDIplusEnabled()) {
            const std::shared_ptr<cGDIPlus> gdiPlus = GdiPlusBridge();
            if (LoadWithGdiPlus(*gdiPlus, Filename, *bytes, gdiToken_)) {
                recognised = true;
                // With SaveFormat, a successful re-encode to PNG replaces the kept bytes and drops
                // the file. The source kept below is then the PNG, matching imageType_.
                if (SaveFormat && gdiPlus->SaveToPNG("", ownBytes, *this, gdiToken_)) {
                    bytes = &ownBytes;
                    file = nullptr;
                }
                imageType_ = ImageTypes::Png;
            }
        }
        if (!recognised && slots.tgaStream) {
            // TGA is the last resort. Its own result is ignored; only whether bitmap_ now exists
            // counts.
            if (auto stream = bytes->slice(streamStart, streamLength)) slots.tgaStream(*stream, *this);
        }
    }

    if (bitmap_ && SaveFormat) {
        // If the PNG reader took the file directly, no bytes were read yet, so the file is read
        // again here. A failed size query leaves sourceBytes_ as it was.
        if (bytes->hasStorage() || !file) {
            sourceBytes_ = *bytes;
        } else if (const auto size = SmallFileSize(file)) {
            sourceBytes_ = ByteArray(ReadWholeFile(file, uint32_t(*size)), 0);
        }
    }
    return bitmap_ != nullptr;
}

bool cDib32::LoadPicture_StdPicture(const Picture* picture) {
    DestroyDIB();
    if (!picture) return false;
    switch (picture->Type()) {
    case PICTYPE_NONE: return false;
    case PICTYPE_ICON:
        // Without an icon slot, nothing is loaded and the call returns false.
        if (codecSlots().iconFromHandle) codecSlots().iconFromHandle(static_cast<HICON>(picture->Handle()), *this);
        break;
    case PICTYPE_BITMAP:
        cBMPparser::ConvertstdPicTo32bpp(nullptr, static_cast<HBITMAP>(picture->Handle()), *this, 0);
        break;
    // All remaining picture types go to the converter as the picture object rather than as a
    // bitmap handle.
    default: cBMPparser::ConvertstdPicTo32bpp(picture, nullptr, *this, 0); break;
    }
    return bitmap_ != nullptr;
}

bool cDib32::LoadPicture_ByHandle(HGDIOBJ Handle) {
    DestroyDIB();
    if (!Handle) return false;
    switch (GetObjectType(Handle)) {
    case OBJ_BITMAP: return cBMPparser::ConvertstdPicTo32bpp(nullptr, static_cast<HBITMAP>(Handle), *this, 0);
    case OBJ_METAFILE:
    case OBJ_ENHMETAFILE: {
        // The wrapper must leave the caller's handle alive.
        const int16_t type = GetObjectType(Handle) == OBJ_METAFILE ? PICTYPE_METAFILE : PICTYPE_ENHMETAFILE;
        // The false argument keeps ownership with the caller, matching the rule stated above.
        const PicturePtr picture = OleCreatePictureIndirect(type, Handle, false);
        return picture && LoadPicture_StdPicture(picture.get());
    }
    default: {
        // Anything else must be an icon or cursor; the query's bitmaps are not needed here.
        const auto icon = static_cast<HICON>(Handle);
        ICONINFO info;
        // A handle GetIconInfo rejects is neither bitmap, metafile nor icon, and the load fails.
        if (!GetIconInfo(icon, &info)) return false;
        // GetIconInfo creates the mask bitmap, and the colour bitmap for colour icons, for the
        // caller to delete; hbmColor is null for monochrome icons.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return codecSlots().iconFromHandle && codecSlots().iconFromHandle(icon, *this);
    }
    }
}

bool cDib32::LoadPicture_FromOrignalFormat(int32_t iconCx, int32_t iconCy, int32_t iconBitDepth) {
    if (!sourceBytes_.hasStorage()) return false;
    // A copy is passed because the reload assigns sourceBytes_ again when SaveFormat is true, so
    // the bytes being read must not be the member being replaced.
    const ByteArray copy = sourceBytes_;
    return LoadPicture_Stream(copy, iconCx, iconCy, 0, 0, true, iconBitDepth);
}

void cDib32::ScaleImage(int32_t DestWidth, int32_t DestHeight, int32_t& newWidth, int32_t& newHeight,
                        int32_t ScaleMode) const {
    if (!bitmap_) return;
    // Modes outside 0..2 keep the image's own size, and mode 2 takes the destination size exactly.
    if (ScaleMode < 0 || ScaleMode > 2) {
        newWidth = width_;
        newHeight = height_;
        return;
    }
    if (ScaleMode == 2) {
        newWidth = DestWidth;
        newHeight = DestHeight;
        return;
    }
    // Modes 0 and 1 fit the image inside the destination and keep its aspect ratio.
    float xRatio = float(double(DestWidth) / width_);
    float yRatio = float(double(DestHeight) / height_);
    // Mode 1 never enlarges. Example: 200x100 into 400x400 gives ratios 2 and 4, both cut to 1, so
    // the result is 200x100. Into 100x100, mode 0 gives min(0.5, 1), so 100x50.
    if (ScaleMode == 1 && xRatio > 1 && yRatio > 1) xRatio = yRatio = 1;
    const double ratio = std::min(xRatio, yRatio);
    newWidth = int32_t(std::floor(width_ * ratio));
    newHeight = int32_t(std::floor(height_ * ratio));
}

bool cDib32::LoadWithGdiPlus(cGDIPlus& bridge, const std::string& Filename, const ByteArray& inStream,
                             GdiToken GlobalToken) {
    bool surfaceMade = false;
    // GDI+ calls this back with the decoded size. The callback builds the surface and hands back
    // its DC, and surfaceMade records that the callback ran.
    const auto surfaceFor = [this, &surfaceMade](int32_t width, int32_t height) {
        surfaceMade = true;
        InitializeDIB(width, height);
        return LoadDIBinDC(true);
    };
    const bool drawn = bridge.LoadImage(Filename, inStream, surfaceFor, GlobalToken);
    // No callback means no DIB exists, so there is nothing to release or destroy.
    if (!surfaceMade) return false;
    // The DC lent to GDI+ is released whether or not drawing succeeded.
    LoadDIBinDC(false);
    if (!drawn) {
        // A surface that GDI+ failed to draw on is discarded, so no half-drawn image remains.
        DestroyDIB();
        return false;
    }
    FinishLoad(ImageTypes::Png, false);
    return true;
}
