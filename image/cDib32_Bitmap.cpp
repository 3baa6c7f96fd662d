/*
 * Reads BMP bytes into a cDib32 host, turns OLE pictures or GDI bitmaps into the host's 32-bit
 * pixels, and writes the host back out as a BMP. LoadStream reads the header itself and sends
 * complete uncompressed or alpha-masked 32-bit data straight into the host through LoadDirect32 or
 * LoadMaskedAlpha32. Anything else goes to the picture loader and then to ConvertstdPicTo32bpp.
 * That function sizes the host and selects it into its DC while it copies, blits or renders, then
 * deselects it before FinishLoad or FinishMetafile runs. SaveAsBMP uses an alpha scan to choose
 * 24-bit or 32-bit output, then writes a 54-byte header and the rows to a file or to outStream.
 */
#include "cDib32_Bitmap.h"

#include "cDib32_Friends.h"
#include "image/ImageError.h"
#include "image/cDib32.h"
#include "image/modParsers_Pictures.h"
#include "image/modParsers_Pixels.h"
#include "platform/kernel/safe_file_write.h"

#include "platform/decoders/bmp_decoder.h"
#include "platform/gdi/gdi.h"
#include "platform/little_endian.h"
#include "platform/ole/ole_picture.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

using namespace platform;

namespace {

// Compared with the first two bytes read little-endian, and written the same way by SaveAsBMP.
constexpr uint16_t kSignature = 0x4D42; // "BM"
constexpr int32_t kFileHeaderSize = 14;
constexpr int32_t kInfoHeaderSize = 40;
// 14 + 40 = 54, the pixel offset SaveAsBMP writes, since no colour table follows the headers.
constexpr int32_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
// Every header field the reader looks at lies in the first 34 bytes (up to
// and including the compression field). A shorter slice would be read past
// its end, and it holds no picture the picture loader could take either.
constexpr size_t kShortestHeader = 34;

// Uncompressed 32-bit BMP data taken straight into the host; True when done.
bool LoadDirect32(std::span<const uint8_t> pixels, int32_t width, int32_t height, cDib32& host) {
    // A negative height marks top-down rows, so a height of -3 gives 3 rows that are copied in
    // reverse order.
    const int32_t rows = height < 0 ? -height : height;
    if (!host.InitializeDIB(width, rows)) return false;
    const size_t scan = size_t(host.scanWidth());
    uint8_t* bits = host.BitsPointer();
    if (height > 0) {
        // Bottom-up rows already match the host's order, so one block is copied. The byte count
        // assumes the host's scan width equals the file's 32-bit row size of width * 4, which
        // LoadStream's size check covers.
        std::memcpy(bits, pixels.data(), scan * size_t(rows));
    } else {
        // With rows = 3, host rows 0, 1 and 2 take file rows 2, 1 and 0, so the first file row
        // ends up last in the host.
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(bits + size_t(y) * scan, pixels.data() + size_t(rows - 1 - y) * scan, scan);
    }
    cDib32Friends::FinishLoad(host, std::nullopt, true);
    return true;
}

// 32-bit bit-field data whose header has an alpha mask (as image editors
// write transparent bitmaps), decoded into the host with its transparency;
// False, leaving the host empty, for anything else.
bool LoadMaskedAlpha32(std::span<const uint8_t> stream, uint32_t pixelOffset, cDib32& host) {
    // The info header is parsed from offset 14; an empty result ends the attempt here.
    const auto header = ParseDibHeader(stream, kFileHeaderSize, pixelOffset);
    // 32-bit bit-field data without an alpha mask is refused, so LoadStream falls back to the
    // picture loader for it.
    if (!header || header->format.bitsPerPixel != 32 || header->format.alphaMask == 0) return false;
    const auto decoded = DecodeDibPixels(header->format, stream.subspan(pixelOffset));
    if (!decoded || !host.InitializeDIB(decoded->width, decoded->height)) return false;
    // The decoded bits are copied as one block, so DecodeDibPixels must give the host's scan
    // layout and row order.
    std::memcpy(host.BitsPointer(), decoded->bits.data(), size_t(host.scanWidth()) * size_t(host.Height()));
    cDib32Friends::FinishLoad(host, std::nullopt, true);
    return true;
}

// Copies a 32-bit DIB section's own memory into the host, bottom row first;
// a top-down section is turned so that the picture stays upright.
void CopyDibSectionRows(const DIBSECTION& section, cDib32& host) {
    const size_t scan = size_t(host.scanWidth());
    const int32_t rows = host.Height();
    const auto* source = static_cast<const uint8_t*>(section.dsBm.bmBits);
    const size_t sourceScan = size_t(section.dsBm.bmWidthBytes);
    const bool topDown = section.dsBmih.biHeight < 0;
    for (int32_t y = 0; y < rows; ++y) {
        // Each side is stepped by its own stride, and only the host's scan width is copied from
        // each source row.
        const int32_t from = topDown ? rows - 1 - y : y;
        std::memcpy(host.BitsPointer() + size_t(y) * scan, source + size_t(from) * sourceScan, scan);
    }
}

// Asks GDI for the bitmap as 32-bit rows, bottom-up because the height is positive, written into
// the host's memory. It returns true when GetDIBits reports at least one copied scan line.
bool ReadRows32(HDC dc, HBITMAP bitmap, cDib32& host) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = host.Width();
    info.bmiHeader.biHeight = host.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return GetDIBits(dc, bitmap, 0, uint32_t(host.Height()), host.BitsPointer(), &info, DIB_RGB_COLORS) != 0;
}

// Copies a device-dependent bitmap onto the host's DC through a temporary memory DC. The previous
// object is selected back before the DC is deleted, so the bitmap is not left selected.
void BlitBitmap(HDC hostDC, HBITMAP bitmap, int32_t width, int32_t height) {
    HDC temporary = CreateCompatibleDC(hostDC);
    HGDIOBJ previous = SelectObject(temporary, bitmap);
    BitBlt(hostDC, 0, 0, width, height, temporary, 0, 0, SRCCOPY);
    SelectObject(temporary, previous);
    DeleteDC(temporary);
}

// Pixels the metafile drew had their fourth byte cleared; those it left at
// 255 were never touched and become transparent.
void FinishMetafile(cDib32& host) {
    const ByteView view = cDib32Friends::Pixels(host);
    // Set as soon as any pixel still holds the 255 fill, so the image gets simple alpha.
    bool untouched = false;
    for (int32_t y = 0; y < view.rows(); ++y) {
        uint8_t* p = view.row(y);
        for (int32_t x = 0; x < view.rowLength(); x += 4) {
            if (p[x + 3] == 255) {
                // All four bytes go to zero, so colour never exceeds alpha in the transparent
                // pixel.
                std::memset(p + x, 0, 4);
                untouched = true;
            } else {
                // A drawn pixel becomes opaque and keeps its colour bytes.
                p[x + 3] = 255;
            }
        }
    }
    // The result is None only when the metafile drew over every pixel.
    host.Alpha(untouched ? AlphaKinds::Simple : AlphaKinds::None);
}

// The host's colour bytes as they are stored, in 24-bit rows padded to 4 bytes.
PixelRows StoredColourRows(const cDib32& host) {
    PixelRows out;
    out.rows = host.Height();
    // For example, a width of 5 gives 15 colour bytes, padded to 16.
    out.rowLength = modParsers::ByteAlignOnDword(24, host.Width());
    out.bytes.assign(size_t(out.rowLength) * size_t(out.rows), 0);
    const ByteView view = cDib32Friends::Pixels(host);
    for (int32_t y = 0; y < out.rows; ++y) {
        const uint8_t* in = view.row(y);
        uint8_t* o = out.row(y);
        // The fourth byte is dropped without dividing by alpha, which is right because SaveAsBMP
        // calls this only when the alpha scan found none.
        for (int32_t x = 0; x < host.Width(); ++x, in += 4, o += 3) std::memcpy(o, in, 3);
    }
    return out;
}

} // namespace

namespace cBMPparser {

// Turns a HIMETRIC length (2540 per inch) into screen pixels by way of twips. For example, 2540 at
// 96 dpi gives 1440 twips, and 1440 / 15 twips per pixel gives 96 pixels.
int32_t HimetricToPixels(int32_t value, bool horizontal) {
    HDC screen = GetDC(nullptr);
    const int32_t perInch = GetDeviceCaps(screen, horizontal ? LOGPIXELSX : LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The value is refused when its twips product would not fit 32 bits, which means any value
    // above 1491308.
    if (int64_t(value) * 1440 > INT32_MAX || int64_t(value) * 1440 < INT32_MIN)
        throw ImageError(ImageError::Overflow, "Overflow");
    const double twipsPerPixel = 1440.0 / perInch;
    return int32_t(std::nearbyint(double(value) * 1440.0 / 2540.0 / twipsPerPixel));
}

// Reads the BMP header itself and tries the direct 32-bit paths first. Anything without the
// signature, or any path that declines, goes to the picture loader. bitsPerPixel stays 0 when the
// signature is absent.
bool LoadStream(std::span<const uint8_t> stream, cDib32& cHost) {
    // Every header field read below lies inside the first kShortestHeader bytes.
    if (stream.size() < kShortestHeader) return false;
    int32_t bitsPerPixel = 0;
    // The fields are read at fixed offsets: pixel offset at 10, width at 18, height at 22, bit
    // count at 28 and compression at 30. The minimum size check lets each read be dereferenced.
    if (*ReadLE16(stream, 0) == kSignature) {
        bitsPerPixel = *ReadLE16(stream, 28);
        const int32_t width = int32_t(*ReadLE32(stream, 18));
        const int32_t height = int32_t(*ReadLE32(stream, 22));
        if (width < 1 || height == 0) return false;

        // Pixel data said to start outside the slice cannot be there at all:
        // such a header is refused rather than handed on.
        const uint32_t pixelOffset = *ReadLE32(stream, 10);
        if (pixelOffset >= stream.size()) return false;
        // Rows are padded to 4 bytes. For example, 32 bits and width 10 give 40 bytes, and 24 bits
        // and width 5 give 16.
        const int64_t rowSize = (int64_t(bitsPerPixel) * width + 31) / 32 * 4;
        const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
        // This is always positive, because pixelOffset was checked to lie inside the slice.
        const int64_t available = int64_t(stream.size()) - int64_t(pixelOffset);
        const bool whole = rowSize <= available / rows; // divided, so that no product can overflow
        const uint32_t compression = *ReadLE32(stream, 30);
        // Both direct paths need every row to be present; truncated data falls through to the
        // picture loader.
        if (whole && bitsPerPixel == 32 && compression == BI_RGB &&
            LoadDirect32(stream.subspan(pixelOffset), width, height, cHost))
            return true;
        if (whole && bitsPerPixel == 32 && (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) &&
            LoadMaskedAlpha32(stream, pixelOffset, cHost))
            return true;
    }
    // If the host has a handle at this point, the fallback is not tried and the call reports
    // failure.
    if (cHost.Handle()) return false;
    try {
        const PicturePtr picture = modParsers::ArrayToPicture(stream);
        return picture && ConvertstdPicTo32bpp(picture.get(), nullptr, cHost, bitsPerPixel);
    } catch (const std::exception&) {
        // Whatever the picture loader cannot take, this reader declines.
        cHost.DestroyDIB();
        return false;
    }
}

// Works from either a picture or an HBITMAP. When a picture is given it wins, and Handle is
// cleared.
bool ConvertstdPicTo32bpp(const Picture* stdPic, HBITMAP Handle, cDib32& cHost, int32_t) {
    int32_t width = 0, height = 0;
    DIBSECTION section{};
    int bitmapInfoSize = 0;
    if (!stdPic) {
        if (!Handle) return false;
        bitmapInfoSize = GetObjectA(Handle, sizeof(section), &section);
        if (bitmapInfoSize == 0) bitmapInfoSize = GetObjectA(Handle, sizeof(BITMAP), &section.dsBm);
        if (bitmapInfoSize == 0) return false;
        width = section.dsBm.bmWidth;
        // The absolute value is taken because a top-down section reports a negative height.
        height = std::abs(section.dsBm.bmHeight);
    } else {
        if (stdPic->Type() == PICTYPE_NONE) return false;
        width = HimetricToPixels(stdPic->Width(), true);
        height = HimetricToPixels(stdPic->Height(), false);
        Handle = nullptr;
    }

    if (!cHost.InitializeDIB(width, height)) return false;
    HDC hostDC = cHost.LoadDIBinDC(true);

    bool own32Bit = false;
    if (Handle) {
        // Memory is copied directly only from a fully described 32-bit section with bits. Other
        // 32-bit bitmaps are read with GetDIBits, and everything else is blitted, which gives
        // colour only.
        if (section.dsBm.bmBitsPixel == 32 && section.dsBm.bmBits && bitmapInfoSize == int(sizeof(DIBSECTION))) {
            CopyDibSectionRows(section, cHost);
            own32Bit = true;
        } else if (section.dsBm.bmBitsPixel == 32 && ReadRows32(hostDC, Handle, cHost)) {
            own32Bit = true;
        } else {
            BlitBitmap(hostDC, Handle, width, height);
        }
    } else {
        const bool metafile = stdPic->Type() == PICTYPE_METAFILE || stdPic->Type() == PICTYPE_ENHMETAFILE;
        // The 255 fill lets FinishMetafile tell drawn pixels from untouched ones.
        if (metafile) std::memset(cHost.BitsPointer(), 255, size_t(cHost.scanWidth()) * size_t(height));
        // The source rectangle starts at the picture's height and has a negative height, which
        // flips HIMETRIC's upward axis so the picture lands upright.
        stdPic->Render(hostDC, 0, 0, width, height, 0, stdPic->Height(), stdPic->Width(), -stdPic->Height());
    }
    cHost.LoadDIBinDC(false);

    // Only bitmaps read as 32-bit rows use the three-argument FinishLoad. Blitted bitmaps and
    // rendered pictures pass an extra false, and metafiles take their alpha from the fill instead.
    if (own32Bit) {
        cDib32Friends::FinishLoad(cHost, std::nullopt, true);
    } else if (Handle) {
        cDib32Friends::FinishLoad(cHost, std::nullopt, true, false);
    } else if (stdPic->Type() == PICTYPE_METAFILE || stdPic->Type() == PICTYPE_ENHMETAFILE) {
        FinishMetafile(cHost);
        cDib32Friends::SetImageType(cHost, stdPic->Type());
    } else {
        cDib32Friends::FinishLoad(cHost, stdPic->Type(), true, false);
    }
    return true;
}

// The alpha scan picks the output. With no alpha, the colour bytes are written at 24 bits. With
// alpha and Keep32bppFormat false, the pixels are blended over TransparentFillColor at 24 bits.
// Otherwise the stored 32-bit bytes are written as they are.
bool SaveAsBMP(cDib32& cHost, const std::string& Filename, ByteArray& outStream, bool Keep32bppFormat,
               COLORREF TransparentFillColor) {
    if (!cHost.Handle()) return false;
    try {
        int32_t alpha = 0, imageType = 0;
        modParsers::ValidateAlphaChannel(cDib32Friends::Pixels(cHost), false, alpha, imageType);

        const int32_t width = cHost.Width();
        const int32_t height = cHost.Height();
        uint16_t bitCount = 24;
        PixelRows rows;
        if (alpha == AlphaKinds::None) {
            rows = StoredColourRows(cHost);
        } else if (!Keep32bppFormat) {
            rows = modParsers::BlendToBackground(cDib32Friends::Pixels(cHost), TransparentFillColor, true);
        } else {
            bitCount = 32;
        }
        // For example, width 5 gives 16 bytes per row at 24 bits and 20 at 32 bits.
        const int32_t rowSize = modParsers::ByteAlignOnDword(uint8_t(bitCount), width);
        const int64_t pixelBytes = int64_t(rowSize) * height;
        // The file-size field holds 32 bits, so larger images are refused.
        if (pixelBytes + kHeadersSize > INT32_MAX) return false;

        std::vector<uint8_t> file;
        file.reserve(size_t(pixelBytes) + kHeadersSize);
        AppendLE16(file, kSignature);
        AppendLE32(file, uint32_t(pixelBytes + kHeadersSize));
        AppendLE32(file, 0);
        AppendLE32(file, kHeadersSize);
        AppendLE32(file, kInfoHeaderSize);
        AppendLE32(file, uint32_t(width));
        // A positive height makes the written rows bottom-up, matching the host's order.
        AppendLE32(file, uint32_t(height));
        AppendLE16(file, 1);
        AppendLE16(file, bitCount);
        // A compression of 0 means uncompressed RGB.
        AppendLE32(file, 0);
        AppendLE32(file, uint32_t(pixelBytes));
        // 38 bytes have been written at this point. The 16 zeros complete the resolution and
        // colour-count fields.
        file.resize(kHeadersSize, 0);
        if (bitCount == 32) {
            // The host's bytes are written unchanged, so the colours stay premultiplied.
            file.insert(file.end(), cHost.BitsPointer(), cHost.BitsPointer() + pixelBytes);
        } else {
            file.insert(file.end(), rows.bytes.begin(), rows.bytes.end());
        }

        // An empty file name returns the bytes through outStream instead of writing a file.
        if (Filename.empty()) {
            outStream = ByteArray(std::move(file), 0);
            return true;
        }
        return ReplaceFileContents(Filename, file);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace cBMPparser
