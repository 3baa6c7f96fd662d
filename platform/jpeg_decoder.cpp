/*
 * Decodes JPEG bytes with libjpeg-turbo into a 32-bit bottom-up image. The header gives the size
 * and colour space, and the pixels are decoded straight into the image's bits. A last pass turns
 * CMYK samples into blue, green and red and zeroes every fourth byte. The TurboJPEG handle is held
 * by a unique_ptr whose deleter calls tjDestroy, so every early return frees it.
 */
#include "jpeg_decoder.h"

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
    // Rounds to nearest: ink 128 with black 128 gives (16384 + 127) / 255 = 64, and black 255
    // leaves the ink unchanged.
    return uint8_t((unsigned(storedInk) * storedBlack + 127) / 255);
}

std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes) {
    // Only data that starts with the JPEG start-of-image marker followed by the first byte of
    // another marker is tried.
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return std::nullopt;
    Decompressor decompressor(tjInitDecompress());
    if (!decompressor) return std::nullopt;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decompressor.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                            &height, &subsampling, &colourspace) != 0)
        return std::nullopt;
    auto image = MakeDecodedImage(width, height, 32);
    if (!image) return std::nullopt;

    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    // A damaged stream that still decodes (a warning, such as data ending
    // early) gives the rows it holds, as viewers show them.
    if (tjDecompress2(decompressor.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      image->bits.data(), width, width * 4, height, cmyk ? TJPF_CMYK : TJPF_BGRX,
                      TJFLAG_BOTTOMUP) != 0 &&
        tjGetErrorCode(decompressor.get()) == TJERR_FATAL)
        return std::nullopt;

    for (size_t i = 0; i < image->bits.size(); i += 4) {
        uint8_t* pixel = &image->bits[i];
        if (cmyk) {
            const uint8_t c = pixel[0], m = pixel[1], y = pixel[2], k = pixel[3];
            // The buffer is in BGRX order, so yellow sets the first byte (blue) and cyan the third
            // (red).
            pixel[0] = CmykChannelToRgb(y, k);
            pixel[1] = CmykChannelToRgb(m, k);
            pixel[2] = CmykChannelToRgb(c, k);
        }
        pixel[3] = 0;
    }
    return image;
}

} // namespace platform
