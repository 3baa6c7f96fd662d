/*
 * Checks and describes the layout of device-independent pixel memory for the GDI calls.
 * PaddedRowBytes rounds each row up to whole 32-bit words. MakeDibFormat builds a format from a
 * width, a signed height and a depth, with a default colour table or masks. DescribeDib builds one
 * the same way from a caller's header, then replaces those defaults with the caller's masks or
 * colour table. Every size is checked against MaxImageBytes() in 64-bit arithmetic before it is
 * stored.
 */
#include "platform/gdi/dib_format.h"

#include "platform/image_limits.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::detail {

namespace {

// Default masks: 5 bits each of red, green and blue for 16 bits, and one byte each for 32 bits.
constexpr uint32_t kRgb555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr uint32_t kRgb888[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};

bool IsSupportedDepth(uint16_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return true;
    default: return false;
    }
}

// Header sizes of the info-header family; the colour table follows the header.
bool IsKnownHeaderSize(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// A zero mask counts as contiguous. For 0x03E0 the shift by 5 leaves 0x1F, and 0x1F & 0x20 is 0,
// so it passes. For 0x0505, 0x505 & 0x506 is 0x504, so it fails.
bool IsContiguous(uint32_t mask) {
    if (mask == 0) {
        return true;
    }
    const uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

bool MasksFit(const uint32_t (&masks)[3], uint16_t bitsPerPixel) {
    // Computed in 64 bits so that 32 bits a pixel gives 0xFFFFFFFF instead of an overflowing
    // shift.
    const uint64_t allowed = (uint64_t(1) << bitsPerPixel) - 1;
    for (uint32_t mask : masks) {
        if (!IsContiguous(mask) || mask > allowed) {
            return false;
        }
    }
    return true;
}

} // namespace

bool DibFormat::HasAlphaByte() const {
    // Only the default 32-bit masks keep the fourth byte as alpha; any caller-given bit fields do
    // not.
    return bitsPerPixel == 32 && masks[0] == kRgb888[0] && masks[1] == kRgb888[1] && masks[2] == kRgb888[2];
}

std::optional<size_t> PaddedRowBytes(uint16_t bitsPerPixel, int32_t width) {
    if (width < 1 || bitsPerPixel == 0) {
        return std::nullopt;
    }
    const uint64_t bits = uint64_t(bitsPerPixel) * uint64_t(width);
    // Rounds the row's bits up to a multiple of 32 before converting to bytes: 3 pixels of 24 bits
    // are 72 bits, padded to 96, giving 12 bytes.
    const uint64_t bytes = ((bits + 31) & ~uint64_t(31)) / 8;
    if (bytes > uint64_t(MaxImageBytes())) {
        return std::nullopt;
    }
    return size_t(bytes);
}

std::optional<DibFormat> MakeDibFormat(int32_t width, int32_t signedHeight, uint16_t bitsPerPixel) {
    // INT32_MIN is refused because its negation below would not fit an int32_t.
    if (!IsSupportedDepth(bitsPerPixel) || signedHeight == 0 || signedHeight == INT32_MIN) {
        return std::nullopt;
    }
    const auto stride = PaddedRowBytes(bitsPerPixel, width);
    if (!stride) {
        return std::nullopt;
    }
    DibFormat format;
    format.width = width;
    format.height = signedHeight < 0 ? -signedHeight : signedHeight;
    format.topDown = signedHeight < 0;
    format.bitsPerPixel = bitsPerPixel;
    format.stride = *stride;
    const uint64_t imageBytes = uint64_t(*stride) * uint64_t(format.height);
    if (imageBytes > uint64_t(MaxImageBytes())) {
        return std::nullopt;
    }
    format.imageBytes = size_t(imageBytes);
    if (bitsPerPixel <= 8) {
        format.palette.resize(size_t(1) << bitsPerPixel);
        if (bitsPerPixel == 1) {
            format.palette[1] = RGBQUAD{255, 255, 255, 0};
        }
    } else if (bitsPerPixel == 16) {
        std::memcpy(format.masks, kRgb555, sizeof kRgb555);
    } else if (bitsPerPixel == 32) {
        std::memcpy(format.masks, kRgb888, sizeof kRgb888);
    }
    return format;
}

std::optional<DibFormat> DescribeDib(const BITMAPINFO* info) {
    if (info == nullptr || !IsKnownHeaderSize(info->bmiHeader.biSize)) {
        return std::nullopt;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    auto format = MakeDibFormat(header.biWidth, header.biHeight, header.biBitCount);
    if (!format) {
        return std::nullopt;
    }
    const auto* raw = reinterpret_cast<const uint8_t*>(info);
    if (header.biCompression == BI_BITFIELDS) {
        if (header.biBitCount != 16 && header.biBitCount != 32) {
            return std::nullopt;
        }
        // The three masks follow a 40-byte header and are part of the larger headers, at the same place.
        std::memcpy(format->masks, raw + sizeof(BITMAPINFOHEADER), sizeof format->masks);
        if (!MasksFit(format->masks, header.biBitCount)) {
            return std::nullopt;
        }
    } else if (header.biCompression != BI_RGB) {
        return std::nullopt;
    }
    format->compression = header.biCompression;
    if (header.biBitCount <= 8) {
        const size_t tableSize = format->palette.size();
        const size_t used = header.biClrUsed == 0 ? tableSize : std::min<size_t>(header.biClrUsed, tableSize);
        // Entries past biClrUsed end up zero, and the default white entry of a 1-bit table is
        // replaced as well.
        format->palette.assign(tableSize, RGBQUAD{});
        std::memcpy(format->palette.data(), raw + header.biSize, used * sizeof(RGBQUAD));
    }
    return format;
}

} // namespace platform::detail
