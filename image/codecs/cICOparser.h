// Icon and cursor data: ICO and CUR files held in a byte stream (bitmap and
// PNG entries), and icon and cursor handles.
#pragma once

#include "image/GdiToken.h"

#include "platform/types.h"

#include <cstdint>
#include <span>
#include <vector>

class cDib32;

class cICOparser {
public:
    // Entry gets; `Index` counts from 1. A number outside 1..IconCount raises
    // a subscript error.
    int32_t Height(int32_t Index) const; // 0 in the file reads as 256
    int32_t Width(int32_t Index) const;  // 0 in the file reads as 256
    bool IsIconPNG(int32_t Index) const;
    int32_t bitDepth(int32_t Index) const;
    int32_t IconCount() const { return count_; }
    // These two read the entry's bitmap header, so they answer only while a
    // load is reading the file.
    int32_t ColorCount(int32_t Index) const;
    int64_t ColorByteOffset(int32_t Index) const;

    // Reads the directory and, when `cHost` is given, decodes the entry that
    // best fits the wanted size and depth. False when the directory is not an
    // icon or cursor directory or an entry lies outside the data (the host is
    // left as it was), or when decoding the chosen entry would read outside it.
    // Otherwise True, even when no image could be made (the host then holds none).
    bool LoadStream(std::span<const uint8_t> stream, int32_t desiredWidth, int32_t desiredHeight, cDib32* cHost,
                    int32_t icoBitDepth, GdiToken GlobalToken);

    // Draws an icon or cursor handle into the host, with its mask or alpha.
    bool ConvertstdPicTo32bpp(platform::HICON Handle, cDib32& cHost);

private:
    struct Entry {
        uint8_t width = 0;
        uint8_t height = 0;
        uint8_t colourCount = 0;
        uint8_t reserved = 0;
        uint16_t planes = 0;   // 255 marks a PNG entry
        uint16_t bitCount = 0; // the entry's depth as settled; 0: unusable
        uint32_t bytesInRes = 0;
        uint32_t imageOffset = 0;
    };

    const Entry& At(int32_t Index) const;
    int64_t MaskByteOffset(int32_t Index) const;
    int64_t ColorBytesSize(int32_t Index) const;
    int64_t MaskBytesSize(int32_t Index) const;
    bool ReadDirectory(std::span<const uint8_t> stream);
    bool ClassifyEntries();
    bool ValidatePNGEntry(Entry& entry);
    int32_t SelectBestIcon(int32_t desiredWidth, int32_t desiredHeight, int32_t icoBitDepth) const;
    bool DecodeBitmapEntry(int32_t Index, cDib32& cHost);
    void ApplyMaskToAlpha(int32_t Index, cDib32& cHost) const;

    uint16_t reserved_ = 0;
    uint16_t type_ = 0; // 1 icon, 2 cursor; from a handle: 1 icon, 0 cursor
    int16_t count_ = 0;
    std::vector<Entry> entries_;
    std::span<const uint8_t> bytes_; // the file being read, or the mask buffer of a handle
};
