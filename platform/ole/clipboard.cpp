/*
 * Puts the platform's clipboard calls over the QGuiApplication clipboard's current QMimeData,
 * which is fetched again on every call. OpenClipboard and CloseClipboard only toggle one
 * process-wide flag. GetClipboardData works only between them and records each bitmap or global
 * block it makes, so CloseClipboard can free them all at once. The availability checks and
 * GetClipboardPicture need no open clipboard. Bitmaps are built from the image as 32-bit rows, and
 * metafiles come from the first listed MIME type whose bytes pass the signature check.
 */
#include "platform/ole/clipboard.h"

#include "platform/gdi/decoded_image.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/ole/drop_files.h"
#include "platform/ole/metafile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <array>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// Process-wide state. OpenClipboard sets the flag, and the two lists hold every object
// GetClipboardData made since then; CloseClipboard frees them together.
bool clipboardOpen = false;
std::vector<HGDIOBJ> handedOutBitmaps;
std::vector<HGLOBAL> handedOutBlocks;

// Checking the instance first keeps QGuiApplication::clipboard() from being called with no
// application, so every caller sees that case as an empty clipboard.
const QMimeData* ClipboardData() {
    if (QGuiApplication::instance() == nullptr) return nullptr;
    return QGuiApplication::clipboard()->mimeData();
}

// The picture as a 32-bit bitmap; its fourth bytes are 0, as a pasted bitmap's are.
HBITMAP BitmapFrom(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::optional<DecodedImage> pixels = MakeDecodedImage(rgb.width(), rgb.height(), 32);
    // Null when the pixel buffer cannot be made, for example for a size past the image limits.
    if (!pixels) return nullptr;
    // Each row is exactly width * 4 bytes; 32-bit pixels need no padding to stay aligned.
    const size_t rowBytes = size_t(rgb.width()) * 4;
    for (int y = 0; y < rgb.height(); ++y) {
        // Image row y is written at stored row height - 1 - y: with height 3, rows 0, 1, 2 land in
        // rows 2, 1, 0.
        uint8_t* row = pixels->bits.data() + size_t(rgb.height() - 1 - y) * rowBytes;
        std::memcpy(row, rgb.constScanLine(y), rowBytes);
        // Starts at byte 3 of each 4-byte pixel, clearing the fourth byte that Format_RGB32 fills
        // with 0xFF.
        for (size_t x = 3; x < rowBytes; x += 4) row[x] = 0;
    }
    return CreateDibSectionFrom(*pixels);
}

// Metafiles under the types desktop programs offer them as; the bytes are a
// metafile file's.
constexpr std::array<const char*, 3> kEnhancedMetafileTypes = {
    "image/emf", "image/x-emf", "application/x-openoffice-emf;windows_formatname=\"Image EMF\""};
constexpr std::array<const char*, 4> kMetafileTypes = {"image/wmf", "image/x-wmf", "application/x-msmetafile",
                                                       "application/x-openoffice-wmf;windows_formatname=\"Image WMF\""};

// Tries the types in list order and returns the first one whose bytes pass the signature check. A
// type whose bytes fail is skipped, and an empty array means that no type qualified.
QByteArray MetafileBytes(const QMimeData& data, bool enhanced) {
    for (const char* type : enhanced ? std::span<const char* const>(kEnhancedMetafileTypes)
                                     : std::span<const char* const>(kMetafileTypes)) {
        if (!data.hasFormat(QString::fromLatin1(type))) continue;
        const QByteArray bytes = data.data(QString::fromLatin1(type));
        const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        if (enhanced ? LooksLikeEnhancedMetafile(view) : LooksLikeWindowsMetafile(view)) return bytes;
    }
    return {};
}

} // namespace

bool OpenClipboard(HWND) {
    // A second open without a close fails, and so does an open with no application.
    if (clipboardOpen || ClipboardData() == nullptr) return false;
    clipboardOpen = true;
    return true;
}

bool CloseClipboard() {
    if (!clipboardOpen) return false;
    // Handed-out objects are freed only here, so a caller must be done with every handle from
    // GetClipboardData before closing.
    for (HGDIOBJ bitmap : handedOutBitmaps) DeleteObject(bitmap);
    for (HGLOBAL block : handedOutBlocks) GlobalFree(block);
    handedOutBitmaps.clear();
    handedOutBlocks.clear();
    clipboardOpen = false;
    return true;
}

bool IsClipboardFormatAvailable(uint32_t format) {
    const QMimeData* data = ClipboardData();
    if (data == nullptr) return false;
    switch (format) {
    case CF_BITMAP:
    // Both bitmap formats rest on the same hasImage test.
    case CF_DIB: return data->hasImage();
    case CF_HDROP: return !DroppedFileNames(*data).empty();
    // A metafile format counts only when bytes under a listed type pass the signature check, not
    // merely when the type is present.
    case CF_ENHMETAFILE: return !MetafileBytes(*data, true).isEmpty();
    case CF_METAFILEPICT: return !MetafileBytes(*data, false).isEmpty();
    default: return false;
    }
}

HANDLE GetClipboardData(uint32_t format) {
    const QMimeData* data = ClipboardData();
    // The availability test repeats the format checks, so an absent or unsupported format gives
    // null before any object is made.
    if (!clipboardOpen || data == nullptr || !IsClipboardFormatAvailable(format)) return nullptr;
    if (format == CF_HDROP) {
        const HGLOBAL block = GlobalDropFiles(DroppedFileNames(*data));
        // Recorded only when it was made, so CloseClipboard never frees a null handle.
        if (block) handedOutBlocks.push_back(block);
        return block;
    }
    if (format == CF_BITMAP) {
        const HBITMAP bitmap = BitmapFrom(qvariant_cast<QImage>(data->imageData()));
        if (bitmap) handedOutBitmaps.push_back(bitmap);
        return bitmap;
    }
    // Any other available format, the metafile ones among them, ends here as null.
    return nullptr;
}

PicturePtr GetClipboardPicture() {
    const QMimeData* data = ClipboardData();
    if (data == nullptr) return nullptr;
    if (!data->hasImage()) {
        // A bitmap first; else an enhanced metafile, else a metafile.
        for (const bool enhanced : {true, false}) {
            const QByteArray bytes = MetafileBytes(*data, enhanced);
            // Returns on the first kind whose bytes are non-empty. If OleLoadPicture rejects them,
            // that null is the result, and the plain metafile is not tried.
            if (!bytes.isEmpty())
                return OleLoadPicture({reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())});
        }
        return nullptr;
    }
    const HBITMAP bitmap = BitmapFrom(qvariant_cast<QImage>(data->imageData()));
    if (bitmap == nullptr) return nullptr;
    // Unlike in GetClipboardData, the bitmap is not recorded in handedOutBitmaps, so
    // CloseClipboard never frees it. It is passed to the picture object with the flag true, and
    // this works whether or not the clipboard is open.
    return OleCreatePictureIndirect(PICTYPE_BITMAP, bitmap, true);
}

} // namespace platform
