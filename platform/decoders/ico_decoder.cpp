#include "platform/decoders/ico_decoder.h"

#include "platform/decoders/bmp_decoder.h"
#include "platform/little_endian.h"
#include "platform/png_signature.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

constexpr size_t kDirectoryHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr int kPreferredSize = 32;

struct Candidate {
    StoredDibFormat format;
    std::span<const uint8_t> colourAndMask; // from the end of the colour table
};

// An entry's bitmap: the header states twice the height (colour rows, then mask rows).
std::optional<Candidate> ReadEntry(std::span<const uint8_t> file, size_t entryPos) {
    const auto size = ReadLE32(file, entryPos + 8);
    const auto offset = ReadLE32(file, entryPos + 12);
    if (!size || !offset || *offset > file.size() || *size > file.size() - *offset) return std::nullopt;
    const std::span<const uint8_t> data = file.subspan(*offset, *size);
    if (StartsWithPngSignature(data)) return std::nullopt;
    auto header = ParseDibHeader(data, 0, data.size());
    if (!header) return std::nullopt;
    StoredDibFormat& format = header->format;
    if (format.compression != BI_RGB || format.topDown || format.height / 2 < 1) return std::nullopt;
    format.height /= 2;
    return Candidate{std::move(format), data.subspan(header->end)};
}

// Wide enough for the sizes a damaged header may state, which would overflow 32 bits.
int64_t Distance(const StoredDibFormat& format) {
    return std::abs(int64_t(format.width) - kPreferredSize) + std::abs(int64_t(format.height) - kPreferredSize);
}

std::optional<DecodedImage> DecodeMask(const Candidate& chosen) {
    const auto colourRow = DibRowBytes(chosen.format.bitsPerPixel, chosen.format.width, chosen.format.height);
    auto mask = MakeDecodedImage(chosen.format.width, chosen.format.height, 1);
    if (!colourRow || !mask) return std::nullopt;
    mask->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    // A file that ends before its mask shows every pixel.
    const size_t maskPos = size_t(*colourRow) * size_t(chosen.format.height);
    if (maskPos <= chosen.colourAndMask.size()) {
        const size_t available = std::min(mask->bits.size(), chosen.colourAndMask.size() - maskPos);
        std::copy_n(chosen.colourAndMask.begin() + ptrdiff_t(maskPos), available, mask->bits.begin());
    }
    return mask;
}

} // namespace

std::optional<DecodedIcon> DecodeIconFile(std::span<const uint8_t> file) {
    const auto reserved = ReadLE16(file, 0);
    const auto type = ReadLE16(file, 2);
    const auto count = ReadLE16(file, 4);
    if (!reserved || !type || !count || *reserved != 0 || *type != 1 || *count == 0) return std::nullopt;
    if (kDirectoryHeaderSize + kEntrySize * *count > file.size()) return std::nullopt;

    std::optional<Candidate> best;
    for (size_t i = 0; i < *count; ++i) {
        auto candidate = ReadEntry(file, kDirectoryHeaderSize + kEntrySize * i);
        if (!candidate) continue;
        const bool better = !best || Distance(candidate->format) < Distance(best->format) ||
                            (Distance(candidate->format) == Distance(best->format) &&
                             candidate->format.bitsPerPixel > best->format.bitsPerPixel);
        if (better) best = std::move(candidate);
    }
    if (!best) return std::nullopt;
    // The colour rows must all be there; only then is the mask, which may be
    // missing, made at the size the header states.
    auto colour = DecodeDibPixels(best->format, best->colourAndMask);
    if (!colour) return std::nullopt;
    auto mask = DecodeMask(*best);
    if (!mask) return std::nullopt;
    return DecodedIcon{std::move(*colour), std::move(*mask)};
}

} // namespace platform
