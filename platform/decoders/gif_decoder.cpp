/*
 * Decodes the first image of a GIF held in memory through giflib, which reads from a span by a
 * callback. OpenFirstImage checks the signature, skips extension blocks up to the first image
 * descriptor, and refuses images whose size the remaining data cannot reach. DecodeGifFirstImage
 * then reads the rows, deinterlacing them, and packs the indexes at the smallest of 1, 4 or 8 bits
 * a pixel with the image's colour table. GifFirstImageFrame opens the file the same way but
 * returns only the image's position and size, reading no pixels.
 */
#include "platform/decoders/gif_decoder.h"

#include "platform/image_limits.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct MemoryReader {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

// giflib's read callback copies at most what remains after `position`, so a request past the end
// returns fewer bytes instead of reading beyond the span. A negative request copies nothing.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int wanted) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t count = std::min(size_t(std::max(wanted, 0)), reader->bytes.size() - reader->position);
    std::memcpy(buffer, reader->bytes.data() + reader->position, count);
    reader->position += count;
    return int(count);
}

// Closes the file when its GifFile owner goes; the close's error code is not collected.
struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Consumes one extension and all its sub-blocks; giflib sets `block` to null after the last one.
bool SkipExtension(GifFileType* gif) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    return true;
}

// Reads the image's rows, top row first, one index byte a pixel.
bool ReadIndexes(GifFileType* gif, int width, int height, std::vector<uint8_t>& indexes) {
    indexes.assign(size_t(width) * size_t(height), 0);
    auto readRow = [&](int row) { return DGifGetLine(gif, indexes.data() + size_t(row) * width, width) == GIF_OK; };
    if (!gif->Image.Interlace) {
        for (int row = 0; row < height; ++row)
            if (!readRow(row)) return false;
        return true;
    }
    // Interlaced rows come in four passes: every 8th row from 0, every 8th from 4, every 4th from
    // 2, then every 2nd from 1. A 5-row image is read as rows 0, 4, 2, 1, 3.
    constexpr int kPassStart[] = {0, 4, 2, 1};
    constexpr int kPassStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = kPassStart[pass]; row < height; row += kPassStep[pass])
            if (!readRow(row)) return false;
    return true;
}

// The smallest DIB depth whose table holds the entries: 1 or 2 give 1 bit, 3 to 16 give 4, and
// more give 8.
uint16_t DepthFor(size_t entriesNeeded) {
    if (entriesNeeded <= 2) return 1;
    if (entriesNeeded <= 16) return 4;
    return 8;
}

// The depth covers both the table and the highest index used, so every pixel has a palette entry.
// A 4-colour table with index 5 in use needs 6 entries, which gives 4 bits and 16 entries; entries
// beyond the table stay black.
std::optional<DecodedImage> PackIndexes(const std::vector<uint8_t>& indexes, int width, int height,
                                        const ColorMapObject& table) {
    const uint8_t highest = indexes.empty() ? 0 : *std::max_element(indexes.begin(), indexes.end());
    const uint16_t depth = DepthFor(std::max<size_t>(size_t(table.ColorCount), size_t(highest) + 1));
    auto image = MakeDecodedImage(width, height, depth);
    if (!image) return std::nullopt;
    image->palette.assign(size_t(1) << depth, RGBQUAD{});
    for (int i = 0; i < table.ColorCount && i < int(image->palette.size()); ++i) {
        const GifColorType& colour = table.Colors[i];
        image->palette[size_t(i)] = RGBQUAD{colour.Blue, colour.Green, colour.Red, 0};
    }
    const size_t rowBytes = image->bits.size() / size_t(height);
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = indexes.data() + size_t(row) * width;
        uint8_t* out = image->bits.data() + size_t(height - 1 - row) * rowBytes; // bottom row first
        for (int x = 0; x < width; ++x) {
            const size_t bitPos = size_t(x) * depth;
            // The leftmost pixel takes a byte's high bits: at 4 bits, x=1 lands in byte 0's low
            // nibble.
            out[bitPos / 8] |= uint8_t(in[x] << (8 - depth - int(bitPos % 8)));
        }
    }
    return image;
}

} // namespace

namespace {

// An open GIF positioned at the data of its first image, whose descriptor has
// been read and whose stated size its remaining data can reach.
struct FirstImage {
    MemoryReader reader; // outlives the file that reads through it
    // Members are destroyed in reverse order, so the file closes before its reader goes. giflib
    // keeps the reader's address as UserData, so a FirstImage must stay where it was opened.
    GifFile gif;
};

// Any record other than an extension or image descriptor, the trailer for one, means there is no
// image and fails.
bool OpenFirstImage(std::span<const uint8_t> bytes, FirstImage& first) {
    if (bytes.size() < 6 || std::memcmp(bytes.data(), "GIF", 3) != 0) return false;
    first.reader = MemoryReader{bytes};
    int error = 0;
    first.gif.reset(DGifOpen(&first.reader, ReadFromMemory, &error));
    GifFileType* gif = first.gif.get();
    if (!gif) return false;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!SkipExtension(gif)) return false;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) return false;
        // An image whose stated size its data cannot reach is refused before
        // its rows are allocated.
        return PictureDataCanFill(uint64_t(std::max(gif->Image.Width, 0)), uint64_t(std::max(gif->Image.Height, 0)),
                                  bytes.size() - first.reader.position, kLzwMostPerByte);
    }
}

} // namespace

std::optional<DecodedImage> DecodeGifFirstImage(std::span<const uint8_t> bytes) {
    FirstImage first;
    if (!OpenFirstImage(bytes, first)) return std::nullopt;
    GifFileType* gif = first.gif.get();
    const int width = gif->Image.Width, height = gif->Image.Height;
    // The image's local colour table is preferred over the global one; with neither there are no
    // colours to give.
    const ColorMapObject* table = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    // Sizes DibRowBytes refuses at 8 bits, the widest packing used, are refused before any rows
    // are read.
    if (table == nullptr || table->ColorCount < 1 || !DibRowBytes(8, width, height)) return std::nullopt;
    std::vector<uint8_t> indexes;
    if (!ReadIndexes(gif, width, height, indexes)) return std::nullopt;
    return PackIndexes(indexes, width, height, *table);
}

// Reads only as far as the first descriptor, so left, top, width and height come without decoding
// pixels.
std::optional<GifFrame> GifFirstImageFrame(std::span<const uint8_t> bytes) {
    FirstImage first;
    if (!OpenFirstImage(bytes, first)) return std::nullopt;
    const GifImageDesc& image = first.gif->Image;
    return GifFrame{image.Left, image.Top, image.Width, image.Height};
}

} // namespace platform
