#include "platform/decoders/jpeg_decoder.h"

#include "platform/gdi/decoded_image.h"
#include "platform/gdi/gdi.h"

#include <turbojpeg.h>

#include <memory>

namespace platform {
namespace {

struct DecompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, DecompressorDeleter>;

} // namespace

uint8_t CmykChannelToRgb(uint8_t storedInk, uint8_t storedBlack) {
    return uint8_t((unsigned(storedInk) * storedBlack + 127) / 255);
}

HBITMAP DecodeJpeg(std::span<const uint8_t> bytes) {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return nullptr;
    Decompressor decompressor(tjInitDecompress());
    if (!decompressor) return nullptr;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decompressor.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                            &height, &subsampling, &colourspace) != 0 ||
        !DibRowBytes(32, width, height))
        return nullptr;

    // Decoding into the section's own memory spares a copy of the whole picture.
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = 32;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!bitmap) return nullptr;
    auto* bits = static_cast<uint8_t*>(memory);
    const size_t byteCount = size_t(width) * size_t(height) * 4;

    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    // A damaged stream that still decodes (a warning, such as data ending
    // early) gives the rows it holds, as viewers show them.
    if (tjDecompress2(decompressor.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), bits, width,
                      width * 4, height, cmyk ? TJPF_CMYK : TJPF_BGRX, TJFLAG_BOTTOMUP) != 0 &&
        tjGetErrorCode(decompressor.get()) == TJERR_FATAL) {
        DeleteObject(bitmap);
        return nullptr;
    }
    if (cmyk) {
        for (size_t i = 0; i < byteCount; i += 4) {
            uint8_t* pixel = bits + i;
            const uint8_t c = pixel[0], m = pixel[1], y = pixel[2], k = pixel[3];
            pixel[0] = CmykChannelToRgb(y, k);
            pixel[1] = CmykChannelToRgb(m, k);
            pixel[2] = CmykChannelToRgb(c, k);
        }
    }
    return bitmap;
}

} // namespace platform
