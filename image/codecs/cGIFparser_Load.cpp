// Reading a GIF: the blocks are walked up to the first image, a one-image GIF
// is rebuilt from it and decoded by the platform's picture loader, and the
// decoded picture is copied into the host.
#include "image/codecs/cGIFparser.h"

#include "cDib32_Friends.h"
#include "image/cDib32.h"
#include "image/modParsers.h"

#include "platform/ascii_case.h"
#include "platform/gdi/gdi.h"
#include "platform/image_limits.h"
#include "platform/little_endian.h"
#include "platform/ole/ole_picture.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kApplicationLabel = 0xFF;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr size_t kScreenDescriptorEnd = 13;
constexpr size_t kGraphicControlSize = 8;

// A read past the end of the slice, or a decoded picture this reader cannot use.
struct DamagedGif : std::exception {};

// The slice with every read checked against its end.
class CheckedBytes {
public:
    explicit CheckedBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t operator[](size_t position) const {
        if (position >= bytes_.size()) throw DamagedGif{};
        return bytes_[position];
    }
    std::span<const uint8_t> Range(size_t position, size_t count) const {
        if (position > bytes_.size() || bytes_.size() - position < count) throw DamagedGif{};
        return bytes_.subspan(position, count);
    }
    uint16_t LE16(size_t position) const { return platform::LoadLE16(Range(position, 2).data()); }

private:
    std::span<const uint8_t> bytes_;
};

// What the block walk found before the first image.
struct FirstImage {
    size_t headerLength = kScreenDescriptorEnd;
    size_t colourCount = 0;
    std::optional<size_t> controlPosition; // the graphic control extension's introducer
    int32_t transparentIndex = -1;         // -1: no transparent colour
    size_t imageStart = 0;                 // the image separator
    size_t imageEnd = 0;                   // the 0 byte that ends the image data
    bool localTable = false;
};

size_t TableSize(uint8_t packed) { return size_t(1) << ((packed & 7) + 1); }

// Moves the position past a chain of sub-blocks and its terminating 0.
void SkipSubBlocks(const CheckedBytes& in, size_t& position) {
    while (in[position] != 0) position += size_t(in[position]) + 1;
    ++position;
}

bool HasGifSignature(std::span<const uint8_t> stream) {
    if (stream.size() < 6) return false;
    const std::string_view start(reinterpret_cast<const char*>(stream.data()), 6);
    const std::string signature = platform::AsciiLower(start);
    return signature == "gif89a" || signature == "gif87a";
}

// The walk up to the first image; none when the blocks before it are not
// ones this reader accepts or the image has no colour table.
std::optional<FirstImage> WalkToFirstImage(const CheckedBytes& in) {
    FirstImage found;
    const uint8_t screenPacked = in[10];
    if (screenPacked & 0x80) {
        found.colourCount = TableSize(screenPacked);
        found.headerLength += 3 * found.colourCount;
    }
    size_t position = found.headerLength;
    for (;;) {
        const uint8_t block = in[position];
        if (block == 0x00) {
            ++position;
        } else if (block == kExtensionIntroducer) {
            const size_t label = position + 1;
            if (in[label] == kApplicationLabel) {
                position = label + in[label + 1] + 2;
                SkipSubBlocks(in, position);
            } else if (in[label] == kGraphicControlLabel) {
                // Taken to be the standard block of 4 data bytes.
                const bool transparent = (in[label + 2] & 1) != 0;
                found.transparentIndex = transparent ? in[label + 5] : -1;
                found.controlPosition = label - 1;
                position = label + 7;
            } else {
                position = label + 1;
                SkipSubBlocks(in, position);
            }
        } else if (block == kImageSeparator) {
            found.imageStart = position;
            position += 9;
            const uint8_t imagePacked = in[position];
            if (imagePacked & 0x80) {
                found.colourCount = TableSize(imagePacked);
                position += 3 * found.colourCount;
                found.localTable = true;
            }
            position += 2; // the packed field and the LZW minimum code size
            SkipSubBlocks(in, position);
            found.imageEnd = position - 1;
            break;
        } else {
            return std::nullopt; // the trailer or anything unknown before an image
        }
    }
    if (found.colourCount == 0) return std::nullopt;
    // A size its data could never fill, or a side of 0, is a damaged image,
    // refused before anything of that size is made.
    if (!PictureDataCanFill(in.LE16(found.imageStart + 5), in.LE16(found.imageStart + 7),
                            found.imageEnd - found.imageStart, kLzwMostPerByte))
        throw DamagedGif{};
    return found;
}

// A GIF of the header (signature in upper case, as the picture loader wants
// it), screen descriptor and global table, the graphic control extension (if
// any) and the first image, placed at 0, 0 on a screen of its size.
std::vector<uint8_t> RebuildOneImageGif(const CheckedBytes& in, const FirstImage& image) {
    const auto header = in.Range(0, image.headerLength);
    const auto imageBlock = in.Range(image.imageStart, image.imageEnd - image.imageStart + 1);
    std::vector<uint8_t> out(header.begin(), header.end());
    std::transform(out.begin(), out.begin() + 6, out.begin(), [](uint8_t c) { return uint8_t(std::toupper(c)); });
    if (image.controlPosition) {
        const auto control = in.Range(*image.controlPosition, kGraphicControlSize);
        out.insert(out.end(), control.begin(), control.end());
    }
    const size_t separator = out.size();
    out.insert(out.end(), imageBlock.begin(), imageBlock.end());
    out.push_back(kTrailer);
    std::fill_n(out.begin() + std::ptrdiff_t(separator) + 1, 4, uint8_t(0));
    std::copy_n(out.begin() + std::ptrdiff_t(separator) + 5, 4, out.begin() + 6);
    return out;
}

// The picture's own palette indexes mapped to the input's colour table; the
// transparent index stays clear, and an index past the table is opaque black.
void CopyIndexesThroughTable(const DIBSECTION& section, const CheckedBytes& in, size_t tablePosition,
                             size_t colourCount, int32_t transparentIndex, cDib32& host) {
    const int32_t bitsPerPixel = section.dsBm.bmBitsPixel;
    if (bitsPerPixel < 1 || bitsPerPixel > 8) throw DamagedGif{};
    const int32_t width = host.Width(), height = host.Height();
    const size_t sourceScan = size_t(section.dsBm.bmWidthBytes);
    const bool topDown = section.dsBmih.biHeight < 0;
    const auto* sourceBits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    const uint32_t indexMask = (1u << bitsPerPixel) - 1;
    const ByteView target = modParsers::OverlayDIBBits(host);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = sourceBits + size_t(topDown ? height - 1 - y : y) * sourceScan;
        uint8_t* pixel = target.row(y);
        int32_t shift = 8 - bitsPerPixel;
        for (int32_t x = 0; x < width; ++x, pixel += 4) {
            const int32_t index = int32_t((uint32_t(*source) >> shift) & indexMask);
            if (shift == 0) {
                shift = 8 - bitsPerPixel;
                ++source;
            } else {
                shift -= bitsPerPixel;
            }
            if (index == transparentIndex) continue;
            if (size_t(index) < colourCount) {
                const auto rgb = in.Range(tablePosition + 3 * size_t(index), 3);
                pixel[0] = rgb[2];
                pixel[1] = rgb[1];
                pixel[2] = rgb[0];
            }
            pixel[3] = 255;
        }
    }
}

bool RenderToDIB(std::vector<uint8_t>& rebuilt, const CheckedBytes& in, const FirstImage& image, cDib32& host) {
    const PicturePtr picture = modParsers::ArrayToPicture(rebuilt);
    rebuilt.clear();
    if (!picture) return false;
    DIBSECTION section{};
    if (GetObjectA(picture->Handle(), sizeof section, &section) == 0 || section.dsBm.bmBits == nullptr) return false;
    const int32_t width = section.dsBm.bmWidth;
    const int32_t height = std::abs(section.dsBm.bmHeight);
    if (!host.InitializeDIB(width, height)) throw DamagedGif{};

    if (image.transparentIndex < 0) {
        HDC dc = host.LoadDIBinDC(true);
        picture->Render(dc, 0, 0, width, height, 0, picture->Height(), picture->Width(), -picture->Height());
        host.LoadDIBinDC(false);
        cDib32Friends::FinishLoad(host, ImageTypes::Gif, true, false);
    } else {
        const size_t tablePosition = image.localTable ? image.imageStart + 10 : kScreenDescriptorEnd;
        CopyIndexesThroughTable(section, in, tablePosition, image.colourCount, image.transparentIndex, host);
        host.Alpha(AlphaKinds::Simple);
        cDib32Friends::SetImageType(host, ImageTypes::Gif);
    }
    return true;
}

} // namespace

namespace cGIFparser {

// The platform's loader keeps every pixel's palette index whatever the colour
// table holds, so the rebuilt GIF keeps its own tables and the transparent
// pixels are told apart by index.
bool LoadStream(std::span<const uint8_t> stream, cDib32& cHost) {
    if (!HasGifSignature(stream)) return false;
    const CheckedBytes in(stream);
    try {
        const auto image = WalkToFirstImage(in);
        if (!image) return false;
        std::vector<uint8_t> rebuilt = RebuildOneImageGif(in, *image);
        return RenderToDIB(rebuilt, in, *image, cHost);
    } catch (const std::exception&) {
        // A damaged GIF: recognised, but it yields no image.
        cHost.DestroyDIB();
        return true;
    }
}

} // namespace cGIFparser
