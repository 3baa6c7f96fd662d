// Reading icon and cursor files and handles: the directory, the choice of an
// entry, bitmap entries through a screen-format bitmap with their mask or
// alpha, PNG entries through the PNG reader.
#include "image/codecs/cICOparser.h"

#include "cDib32_Friends.h"
#include "image/ImageError.h"
#include "image/cDib32.h"
#include "image/codecs/cPNGparser.h"
#include "image/modParsers.h"

#include "platform/big_endian.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icons.h"
#include "platform/little_endian.h"
#include "platform/png_signature.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace platform;

namespace {

// Read as a little-endian 16-bit value, the bytes 'D' and 'R' give this number, so ClassifyEntries
// can test the same word it otherwise takes as a bitmap header's bit count.
constexpr uint16_t kPngEntryMarker = 0x5244; // "DR" of "IHDR" at byte 14 of a PNG
// ClassifyEntries sets every entry's planes to 1, so afterwards this value marks PNG entries only;
// IsIconPNG tests for it.
constexpr uint16_t kPngPlanes = 255;
// Compared with the little-endian word at byte 12 of a PNG entry, where the first chunk's type
// stands.
constexpr uint32_t kIhdr = 0x52444849;
// The header holds reserved, type and count, 16 bits each; each directory entry after it takes 16
// bytes.
constexpr size_t kDirectoryHeader = 6;
constexpr size_t kEntrySize = 16;
constexpr int32_t kBitmapHeaderSize = 40;
// An entry must score below this in SelectBestIcon's first pass; its negative marks entries deeper
// than 32 bits so that neither pass can pick them.
constexpr int32_t kFirstScoreToBeat = 10000;

// The reads of one PNG entry's signature and IHDR end at byte 26.
constexpr uint32_t kPngEntryBytesRead = 26;

// A stored 0 stands for 256, so 0 reads as 256 and 48 as 48; ByteFromSize is the inverse for sizes
// 1 to 256.
int32_t SizeFromByte(uint8_t value) { return value == 0 ? 256 : value; }
uint8_t ByteFromSize(int32_t size) { return size == 256 ? 0 : uint8_t(size); }

// A bitmap header of 40 bytes with room for a full colour table.
BITMAPINFO Bitmap32Description(int32_t width, int32_t height) {
    // A positive height gives bottom-up rows; 32-bit rows need no padding, so the image size is
    // width × height × 4, 4096 for 32 × 32.
    BITMAPINFO info{};
    info.bmiHeader.biSize = kBitmapHeaderSize;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biSizeImage = uint32_t(width) * uint32_t(height) * 4;
    return info;
}

// Width and height of any bitmap, or false when the query fails.
bool QueryBitmapSize(HDC dc, HBITMAP bitmap, int32_t& width, int32_t& height) {
    // With a bit count of 0 and no bits buffer, GetDIBits only fills in the header with the
    // bitmap's size and format.
    BITMAPINFO query{};
    query.bmiHeader.biSize = kBitmapHeaderSize;
    query.bmiHeader.biBitCount = 0;
    if (GetDIBits(dc, bitmap, 0, 0, nullptr, &query, DIB_RGB_COLORS) == 0) return false;
    width = query.bmiHeader.biWidth;
    // A top-down bitmap reports a negative height.
    height = std::abs(query.bmiHeader.biHeight);
    return width > 0 && height > 0;
}

// The upper `height` rows of a mask bitmap as a 1-bit AND mask, rows bottom-up
// and padded to 4 bytes; a bit is set where the mask is not black. For a
// monochrome icon the mask bitmap is twice as high and its upper half is the AND mask.
std::vector<uint8_t> ReadAndMask(HDC dc, HBITMAP mask, int32_t maskHeight, int32_t width, int32_t height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(maskHeight) * 4);
    BITMAPINFO info = Bitmap32Description(width, maskHeight);
    if (GetDIBits(dc, mask, 0, uint32_t(maskHeight), pixels.data(), &info, DIB_RGB_COLORS) == 0) return {};
    const size_t stride = size_t(modParsers::ByteAlignOnDword(1, width));
    std::vector<uint8_t> bits(stride * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        // Read-back rows are bottom-up, so the upper `height` rows of the bitmap are the last in
        // the buffer: for a 32 × 64 monochrome mask with height 32, buffer rows 32 to 63.
        const uint8_t* row = &pixels[size_t(maskHeight - height + y) * size_t(width) * 4];
        // Bits are packed with the first pixel in the high bit: x = 0 sets 0x80 of byte 0, x = 9
        // sets 0x40 of byte 1.
        for (int32_t x = 0; x < width; ++x)
            if (row[x * 4] | row[x * 4 + 1] | row[x * 4 + 2])
                bits[size_t(y) * stride + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
    return bits;
}

} // namespace

const cICOparser::Entry& cICOparser::At(int32_t Index) const {
    if (Index < 1 || Index > count_ || size_t(Index) > entries_.size())
        throw ImageError(ImageError::SubscriptOutOfRange, "Subscript out of range");
    return entries_[size_t(Index) - 1];
}

int32_t cICOparser::Height(int32_t Index) const { return SizeFromByte(At(Index).height); }
int32_t cICOparser::Width(int32_t Index) const { return SizeFromByte(At(Index).width); }
bool cICOparser::IsIconPNG(int32_t Index) const { return At(Index).planes == kPngPlanes; }
int32_t cICOparser::bitDepth(int32_t Index) const { return At(Index).bitCount; }

// The padded row size at the entry's depth times its rows: a 32 × 32 entry at 4 bits takes 16
// bytes a row, 512 in all.
int64_t cICOparser::ColorBytesSize(int32_t Index) const {
    return int64_t(modParsers::ByteAlignOnDword(uint8_t(bitDepth(Index)), Width(Index))) * Height(Index);
}

// One bit a pixel: 32 pixels wide gives 4 bytes a row, 128 bytes for 32 rows.
int64_t cICOparser::MaskBytesSize(int32_t Index) const {
    return int64_t(modParsers::ByteAlignOnDword(1, Width(Index))) * Height(Index);
}

// The mask is taken to be the last bytes of the entry's data.
int64_t cICOparser::MaskByteOffset(int32_t Index) const {
    return int64_t(At(Index).imageOffset) + At(Index).bytesInRes - MaskBytesSize(Index);
}

int32_t cICOparser::ColorCount(int32_t Index) const {
    const Entry& entry = At(Index);
    if (entry.bitCount > 8) return 0;
    if (entry.imageOffset >= bytes_.size())
        throw ImageError(ImageError::SubscriptOutOfRange, "The entry lies outside the icon data");
    // Only the first byte of the header's size field is read as the header size.
    const int64_t headerSize = bytes_[entry.imageOffset];
    // The bytes left after header, colour bits and mask count as 4-byte table entries: a 744-byte
    // 32 × 32 4-bit entry gives (744 − 40 − 512 − 128) / 4 = 16.
    return int32_t((int64_t(entry.bytesInRes) - (headerSize + ColorBytesSize(Index) + MaskBytesSize(Index))) / 4);
}

// A full colour table of 2^depth entries is assumed for depths below 16.
int64_t cICOparser::ColorByteOffset(int32_t Index) const {
    const Entry& entry = At(Index);
    const auto headerSize = ReadLE32(bytes_, entry.imageOffset);
    if (!headerSize) throw ImageError(ImageError::SubscriptOutOfRange, "The entry lies outside the icon data");
    int64_t offset = int64_t(entry.imageOffset) + *headerSize;
    // 4 << depth is the table's byte size: 64 at 4 bits, 1024 at 8; at 16 bits and up nothing is
    // skipped.
    if (entry.bitCount < 16) offset += int64_t(4) << entry.bitCount;
    return offset;
}

bool cICOparser::ReadDirectory(std::span<const uint8_t> stream) {
    // Cleared first so a rejected directory leaves no entries and a count of 0.
    count_ = 0;
    entries_.clear();
    // After this check the three header reads cannot fail, so their results are dereferenced
    // directly.
    if (stream.size() < kDirectoryHeader) return false;
    reserved_ = *ReadLE16(stream, 0);
    type_ = *ReadLE16(stream, 2);
    // Read as signed, so a count above 32767 comes out negative and is refused below.
    const int16_t count = int16_t(*ReadLE16(stream, 4));
    if (count < 1 || reserved_ != 0 || (type_ != 1 && type_ != 2)) return false;
    // Computed in 64 bits so the end of the directory cannot overflow.
    const uint64_t directoryEnd = kDirectoryHeader + kEntrySize * uint64_t(count);
    if (directoryEnd > stream.size()) return false;

    uint64_t imageBytes = 0;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = kDirectoryHeader + kEntrySize * size_t(i);
        Entry entry;
        entry.width = stream[at];
        entry.height = stream[at + 1];
        entry.colourCount = stream[at + 2];
        entry.reserved = stream[at + 3];
        entry.planes = *ReadLE16(stream, at + 4);
        entry.bitCount = *ReadLE16(stream, at + 6);
        entry.bytesInRes = *ReadLE32(stream, at + 8);
        entry.imageOffset = *ReadLE32(stream, at + 12);
        // Every entry's data must lie inside the file.
        if (uint64_t(entry.imageOffset) + entry.bytesInRes > stream.size()) return false;
        imageBytes += entry.bytesInRes;
        entries_.push_back(entry);
    }
    // Besides each entry fitting alone, the directory plus all entries' sizes must fit, so entries
    // claiming more bytes in total than the file holds are refused.
    if (directoryEnd + imageBytes > stream.size()) return false;
    // The count is set only once the whole directory is accepted.
    count_ = count;
    return true;
}

// Settles each entry's kind and depth. An entry that cannot be used rejects
// the whole directory.
bool cICOparser::ClassifyEntries() {
    bool accepted = true;
    for (Entry& entry : entries_) {
        entry.planes = 1;
        // The header's bit count, or the "DR" of a PNG's IHDR, is at byte 14.
        if (entry.bytesInRes < 16) return false;
        const uint16_t marker = *ReadLE16(bytes_, size_t(entry.imageOffset) + 14);
        if (marker == kPngEntryMarker) {
            // Validation runs before `accepted` is tested, so every PNG entry is settled even
            // after an earlier one failed.
            accepted = ValidatePNGEntry(entry) && accepted;
        } else if (marker != 0) {
            // A bitmap header's own bit count overrides the directory's; when it is 0 the
            // directory's stands, and an entry with neither is unusable.
            entry.bitCount = marker;
        } else if (entry.bitCount == 0) {
            accepted = false;
        }
    }
    return accepted;
}

bool cICOparser::ValidatePNGEntry(Entry& entry) {
    // Set before any check, so even a rejected entry counts as PNG.
    entry.planes = kPngPlanes;
    if (entry.bytesInRes < kPngEntryBytesRead) {
        entry.bitCount = 0;
        return false;
    }
    const auto png = bytes_.subspan(entry.imageOffset, entry.bytesInRes);
    if (!platform::StartsWithPngSignature(png) || *ReadLE32(png, 12) != kIhdr) return false;
    // PNG stores width and height big-endian at bytes 16 and 20, unlike the icon directory.
    const uint32_t width = *ReadBE32(png, 16);
    const uint32_t height = *ReadBE32(png, 20);
    // A size from 1 to 256 replaces the directory's byte, 256 stored as 0; any other size sets the
    // depth to 0.
    if (width >= 1 && width <= 256) entry.width = ByteFromSize(int32_t(width));
    else entry.bitCount = 0;
    if (height >= 1 && height <= 256) entry.height = ByteFromSize(int32_t(height));
    else entry.bitCount = 0;
    // A depth of 0, from the directory or just above, comes from the IHDR's bit depth and colour
    // type: 16-bit samples give 32, colour types 4 and 6 give 32, type 2 gives 24, any other the
    // bit depth itself, so 8-bit type 3 gives 8.
    if (entry.bitCount == 0) {
        const uint8_t depth = png[24], colourType = png[25];
        if (depth == 16) entry.bitCount = 32;
        else if (depth != 0 && (colourType == 4 || colourType == 6)) entry.bitCount = 32;
        else if (depth != 0 && colourType == 2) entry.bitCount = 24;
        else entry.bitCount = depth;
    }
    return entry.bitCount > 0;
}

// An entry at least as large as wanted wins over a smaller one; among those
// the closest in size and depth. Among only smaller entries the closest in
// size and nearest to 32 bits.
int32_t cICOparser::SelectBestIcon(int32_t desiredWidth, int32_t desiredHeight, int32_t icoBitDepth) const {
    // With one entry it is taken when usable; 0 means none.
    if (count_ < 2) return bitDepth(1) != 0 ? 1 : 0;
    std::vector<int32_t> scores(size_t(count_) + 1, 0);
    int32_t best = kFirstScoreToBeat;
    int32_t chosen = 0;
    for (int32_t i = 1; i <= count_; ++i) {
        const int32_t depth = bitDepth(i);
        if (depth == 0) continue;
        int32_t widthDifference = Width(i) - desiredWidth;
        // Sides smaller than wanted count double and negative: wanting 32 × 32 at 32 bits, a 48 ×
        // 48 32-bit entry scores 16 + 16 = 32, a 16 × 16 one −32 − 32 = −64.
        if (widthDifference < 0) widthDifference *= 2;
        int32_t heightDifference = Height(i) - desiredHeight;
        if (heightDifference < 0) heightDifference *= 2;
        int32_t score = widthDifference + heightDifference + std::abs(icoBitDepth - depth);
        if (depth > 32) score = -kFirstScoreToBeat;
        scores[size_t(i)] = score;
        // An exact match ends the search at once.
        if (score == 0) return i;
        // The first pass takes only positive scores, the lowest winning and the earlier entry on a
        // tie.
        if (score > 0 && score < best) {
            best = score;
            chosen = i;
        }
    }
    if (chosen != 0) return chosen;
    // Reached when no entry scored above 0: the size score's magnitude plus the distance from 32
    // bits; walking down with a strict comparison gives a tie to the later entry.
    for (int32_t i = count_; i >= 1; --i) {
        const int32_t score = std::abs(scores[size_t(i)]) + std::abs(32 - bitDepth(i));
        if (score < best) {
            best = score;
            chosen = i;
        }
    }
    return chosen != 0 ? chosen : 1;
}

bool cICOparser::LoadStream(std::span<const uint8_t> stream, int32_t desiredWidth, int32_t desiredHeight, cDib32* cHost,
                            int32_t icoBitDepth, GdiToken GlobalToken) {
    // The view of the caller's bytes goes on every way out; the entry gets stay.
    bytes_ = stream;
    // The destructor empties bytes_ on every return, including an exception from At or the PNG
    // reader, so no view into the caller's stream is kept.
    struct DropView {
        std::span<const uint8_t>& view;
        ~DropView() { view = {}; }
    } dropView{bytes_};

    if (!ReadDirectory(stream) || !ClassifyEntries()) return false;
    // With no host only the directory is read and checked, so the gets still answer.
    if (cHost == nullptr) return true;
    if (desiredWidth < 1) desiredWidth = 32;
    if (desiredHeight < 1) desiredHeight = 32;
    const int32_t chosen = SelectBestIcon(desiredWidth, desiredHeight, icoBitDepth);
    // No entry could be chosen: success with the host untouched.
    if (chosen == 0) return true;
    if (!IsIconPNG(chosen)) return DecodeBitmapEntry(chosen, *cHost);

    const Entry& entry = At(chosen);
    const bool result =
        cPNGparser().LoadStream(stream.subspan(entry.imageOffset, entry.bytesInRes), *cHost, GlobalToken);
    // The type is marked only when the PNG reader produced an image.
    if (cHost->Handle()) cDib32Friends::SetImageType(*cHost, ImageTypes::PngIcon);
    return result;
}

// The colour bits pass through a bitmap of the screen's format, then the mask
// or the entry's own alpha bytes make the transparency.
bool cICOparser::DecodeBitmapEntry(int32_t Index, cDib32& cHost) {
    const Entry& entry = At(Index);
    const int64_t start = entry.imageOffset;
    const int64_t end = start + entry.bytesInRes;
    const int32_t depth = entry.bitCount;
    const auto headerSize = ReadLE32(bytes_, size_t(start));
    // The header must be at least 40 bytes and lie inside the entry, so the 40-byte copy below
    // stays inside it.
    if (!headerSize || *headerSize < uint32_t(kBitmapHeaderSize) || start + *headerSize > end) return false;
    if (depth > 32) { // no bitmap of this depth exists; nothing is read
        cHost.DestroyDIB();
        return true;
    }
    const int32_t width = Width(Index), height = Height(Index);
    const int64_t colourOffset = ColorByteOffset(Index);
    // With the check above this also keeps the colour table, between header and colour bits,
    // inside the entry.
    if (colourOffset + ColorBytesSize(Index) > end) return false;
    // A 32-bit entry takes transparency from its alpha bytes, so only shallower entries need the
    // mask inside the entry; an offset before the start means the entry is smaller than its mask.
    if (depth != 32 && (MaskByteOffset(Index) < start || MaskByteOffset(Index) + MaskBytesSize(Index) > end))
        return false;

    // The entry's own header and colour table, sized as the directory says
    // (the stored height counts the mask rows too).
    BITMAPINFO description{};
    std::memcpy(&description.bmiHeader, bytes_.data() + start, kBitmapHeaderSize);
    BITMAPINFOHEADER& header = description.bmiHeader;
    header.biSize = kBitmapHeaderSize;
    header.biWidth = width;
    // The directory height describes only the colour rows, not the mask rows the stored height
    // counts.
    header.biHeight = height;
    header.biBitCount = uint16_t(depth);
    header.biSizeImage = 0;
    header.biXPelsPerMeter = header.biYPelsPerMeter = 0;
    if (depth <= 8) {
        const int32_t tableEntries = 1 << depth;
        // The count from the leftover bytes, kept between 0 and the full table size, e.g. 16 for a
        // 4-bit entry; the full-size table is copied regardless.
        header.biClrUsed = uint32_t(std::clamp(ColorCount(Index), 0, tableEntries));
        std::memcpy(description.bmiColors, bytes_.data() + start + *headerSize, size_t(tableEntries) * 4);
    } else {
        header.biClrUsed = 0;
    }

    // A failed allocation is still success, with no image.
    if (!cHost.InitializeDIB(width, height)) return true;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap =
        CreateDIBitmap(screen, &header, CBM_INIT, bytes_.data() + colourOffset, &description, DIB_RGB_COLORS);
    if (bitmap == nullptr) {
        ReleaseDC(nullptr, screen);
        cHost.DestroyDIB();
        return true;
    }
    BITMAPINFO readBack = Bitmap32Description(width, height);
    // Read back at 32 bits, bottom-up like the entry's rows, so row y of the host lines up with
    // row y of the mask or alpha data used next.
    GetDIBits(screen, bitmap, 0, uint32_t(height), cHost.BitsPointer(), &readBack, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    ApplyMaskToAlpha(Index, cHost);
    return true;
}

void cICOparser::ApplyMaskToAlpha(int32_t Index, cDib32& cHost) const {
    const ByteView view = modParsers::OverlayDIBBits(cHost);
    int32_t imageType = 0;
    if (bitDepth(Index) == 32) {
        // Alpha is the fourth byte of each pixel; 32-bit rows have no padding, so the pointer
        // advances 4 bytes a pixel straight across rows.
        const uint8_t* alpha = bytes_.data() + ColorByteOffset(Index) + 3;
        for (int32_t y = 0; y < view.rows(); ++y) {
            uint8_t* pixel = view.row(y);
            for (int32_t x = 0; x < cHost.Width(); ++x, pixel += 4, alpha += 4) {
                const uint32_t a = *alpha;
                // Alpha 0 zeroes all four bytes, 255 keeps the colour, anything between
                // premultiplies the colour by alpha.
                if (a == 0) {
                    std::memset(pixel, 0, 4);
                } else if (a != 255) {
                    for (int c = 0; c < 3; ++c) pixel[c] = modParsers::PremultiplyChannel(pixel[c], a);
                }
                pixel[3] = uint8_t(a);
            }
        }
        // Only type_ 1 is an icon; cursor files (2) and cursor handles (0) count as cursors.
        imageType = type_ == 1 ? ImageTypes::IconAlpha : ImageTypes::CursorAlpha;
    } else {
        const uint8_t* mask = bytes_.data() + MaskByteOffset(Index);
        const size_t stride = size_t(modParsers::ByteAlignOnDword(1, cHost.Width()));
        for (int32_t y = 0; y < view.rows(); ++y, mask += stride) {
            uint8_t* pixel = view.row(y);
            for (int32_t x = 0; x < cHost.Width(); ++x, pixel += 4) {
                // A set mask bit makes the pixel transparent black; a clear one makes it opaque,
                // colour kept.
                if (mask[x / 8] & (0x80 >> (x % 8))) std::memset(pixel, 0, 4);
                else pixel[3] = 255;
            }
        }
        imageType = type_ == 1 ? ImageTypes::Icon : ImageTypes::Cursor;
    }
    cDib32Friends::FinishLoad(cHost, imageType, false);
}

bool cICOparser::ConvertstdPicTo32bpp(HICON Handle, cDib32& cHost) {
    // The handle becomes a single entry; count_ drops to 0 on any failure so the clean-up below
    // runs once on every path.
    count_ = 0;
    entries_.clear();
    bytes_ = {};
    if (Handle == nullptr) return false;
    ICONINFO info;
    // GetIconInfo creates the colour and mask bitmaps, which are deleted further down.
    if (!GetIconInfo(Handle, &info)) return false;

    count_ = 1;
    type_ = info.fIcon ? 1 : 0;
    entries_.assign(1, Entry{});
    Entry& entry = entries_[0];
    entry.planes = 1;
    HDC screen = GetDC(nullptr);

    if (info.hbmColor != nullptr) {
        int32_t width = 0, height = 0;
        if (!QueryBitmapSize(screen, info.hbmColor, width, height) || !cHost.InitializeDIB(width, height)) {
            count_ = 0;
        } else {
            BITMAPINFO readBack = Bitmap32Description(width, height);
            GetDIBits(screen, info.hbmColor, 0, uint32_t(height), cHost.BitsPointer(), &readBack, DIB_RGB_COLORS);
            const ByteView view = modParsers::OverlayDIBBits(cHost);
            // 1 means the mask must supply transparency; any nonzero alpha byte makes it a 32-bit
            // alpha image instead, finished at once.
            entry.bitCount = 1;
            for (size_t i = 3; i < view.size(); i += 4)
                if (view.data()[i] != 0) {
                    entry.bitCount = 32;
                    break;
                }
            if (entry.bitCount == 32) {
                cDib32Friends::FinishLoad(cHost, type_ == 1 ? ImageTypes::IconAlpha : ImageTypes::CursorAlpha, true);
            }
        }
    } else {
        entry.bitCount = 1; // a monochrome icon
    }

    std::vector<uint8_t> maskBuffer;
    if (entry.bitCount == 1 && count_ == 1) {
        int32_t maskWidth = 0, maskHeight = 0;
        if (!QueryBitmapSize(screen, info.hbmMask, maskWidth, maskHeight)) {
            count_ = 0;
        } else {
            // A monochrome icon has only a mask of twice its height, so the host is made half as
            // high and the icon drawn into it for its pixels.
            if (info.hbmColor == nullptr && cHost.InitializeDIB(maskWidth, maskHeight / 2)) {
                HDC dc = cHost.LoadDIBinDC(true);
                DrawIcon(dc, 0, 0, Handle);
                cHost.LoadDIBinDC(false);
            }
            const int32_t height = cHost.Height();
            // The entry's size bytes cannot describe more than 256 pixels, and
            // the mask must cover the image it belongs to.
            if (!cHost.Handle() || maskWidth != cHost.Width() || maskHeight < height || maskWidth > 256 ||
                height > 256) {
                count_ = 0;
            } else {
                maskBuffer = ReadAndMask(screen, info.hbmMask, maskHeight, maskWidth, height);
                if (maskBuffer.empty()) count_ = 0;
                entry.width = ByteFromSize(maskWidth);
                entry.height = ByteFromSize(height);
                // With offset 0 and bytesInRes equal to the mask size, MaskByteOffset comes out 0;
                // a 32 × 32 mask is 4 bytes × 32 rows = 128.
                entry.bytesInRes = uint32_t(maskBuffer.size());
                entry.imageOffset = 0;
            }
        }
    }

    ReleaseDC(nullptr, screen);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    if (count_ != 1) {
        cHost.DestroyDIB();
        return false;
    }
    if (entry.bitCount == 1) {
        // bytes_ points at the local buffer only for this call, emptied right after since the
        // buffer dies on return; bitDepth(1) is 1, so the mask branch runs.
        bytes_ = maskBuffer;
        ApplyMaskToAlpha(1, cHost);
        bytes_ = {};
    }
    return true;
}
