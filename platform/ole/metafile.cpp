#include "platform/ole/metafile.h"

#include "platform/image_limits.h"
#include "platform/little_endian.h"
#include "platform/ole/bounded_canvas.h"
#include "platform/ole/himetric.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <emf2svg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The conversion library ends each look-up of a glyph-indexed text's font
// with FcFini(), which tears down the whole process's font configuration and
// caches while Qt still draws with them: the font library then aborts on an
// assertion or Qt reads freed memory. Defined in the program, this FcFini is
// the one every library calls, and the configuration lives as long as the
// process, as Qt expects.
extern "C" void FcFini() {}

namespace platform {

namespace {

constexpr uint32_t kEmfHeader = 1;
constexpr uint32_t kEmfEof = 14;
constexpr uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr size_t kEmfHeaderMinimum = 88;
constexpr size_t kEmfHeaderWithPixelFormat = 100;

} // namespace

bool SetMetafileSizes(int64_t himetricWidth, int64_t himetricHeight, MetafileFormat& format) {
    if (himetricWidth < 1 || himetricHeight < 1) return false;
    const int64_t most = std::min(kMostDrawnPixels, MaxImageBytes() / 4);
    const double longest = LongestDrawnSide(most);
    const double width = HimetricToPixels(himetricWidth), height = HimetricToPixels(himetricHeight);
    auto drawnWidth = int64_t(std::nearbyint(width)), drawnHeight = int64_t(std::nearbyint(height));
    if (drawnWidth < 1 || drawnHeight < 1 || most < 1) return false;
    if (drawnWidth * drawnHeight > most || double(std::max(drawnWidth, drawnHeight)) > longest) {
        // Too large to draw at its own size: drawn smaller, in its
        // proportions, and measured at the size it is drawn.
        const double scale = std::min(std::sqrt(double(most) / width / height), longest / std::max(width, height));
        drawnWidth = std::max<int64_t>(1, int64_t(width * scale));
        drawnHeight = std::max<int64_t>(1, int64_t(height * scale));
        himetricWidth = PixelsToHimetric(int32_t(drawnWidth));
        himetricHeight = PixelsToHimetric(int32_t(drawnHeight));
    }
    format.himetricWidth = int32_t(himetricWidth);
    format.himetricHeight = int32_t(himetricHeight);
    format.pixelWidth = int32_t(drawnWidth);
    format.pixelHeight = int32_t(drawnHeight);
    return true;
}

namespace {

// The header record's fixed fields run from its start up to its size, or
// to where its description or pixel format block begins if sooner: the
// pixel format fields (from byte 88) exist only when that end is past them.
// Empty when the header record leaves the bytes or what it points to lies
// outside it or over its fixed fields. The library reads at least one
// character wherever the description points, and a description of no
// length up to a NUL: that one must point nowhere.
std::optional<size_t> HeaderFixedEnd(std::span<const uint8_t> bytes, uint32_t headerSize) {
    if (headerSize > bytes.size()) return std::nullopt;
    const auto characters = ReadLE32(bytes, 60), description = ReadLE32(bytes, 64);
    if (!characters || !description || (*characters == 0 && *description != 0)) return std::nullopt;
    const auto inside = [&](uint64_t offset, uint64_t length, size_t fixedPart) {
        return offset >= fixedPart && offset + length <= headerSize;
    };
    size_t end = headerSize;
    if (*characters != 0) {
        if (!inside(*description, 2 * uint64_t(*characters), kEmfHeaderMinimum)) return std::nullopt;
        end = std::min<size_t>(end, *description);
    }
    if (end < kEmfHeaderWithPixelFormat) return end;
    const auto formatBytes = ReadLE32(bytes, 88), format = ReadLE32(bytes, 92);
    if (!formatBytes || !format) return std::nullopt;
    if (*format == 0) return end;
    if (!inside(*format, *formatBytes, kEmfHeaderWithPixelFormat)) return std::nullopt;
    return std::min<size_t>(end, *format);
}

QByteArray EmfToSvg(std::span<const uint8_t> bytes, const MetafileFormat& format) {
    generatorOptions options{};
    options.nameSpace = nullptr; // a prefix would be allocated and never freed by the library
    options.svgDelimiter = true;
    options.imgWidth = format.pixelWidth;
    options.imgHeight = format.pixelHeight;
    char* text = nullptr;
    size_t length = 0;
    std::vector<char> contents(bytes.begin(), bytes.end());
    // The library takes the pixel format fields from any header record long
    // enough to hold them; where they are the description's characters
    // instead, it is handed neither.
    const auto fixedEnd = HeaderFixedEnd(bytes, LoadLE32(&bytes[4]));
    if (fixedEnd && *fixedEnd < kEmfHeaderWithPixelFormat && LoadLE32(&bytes[4]) >= kEmfHeaderWithPixelFormat) {
        std::fill(contents.begin() + 60, contents.begin() + 68, 0);
        std::fill(contents.begin() + kEmfHeaderMinimum, contents.begin() + kEmfHeaderWithPixelFormat, 0);
    }
    const int converted = emf2svg(contents.data(), contents.size(), &text, &length, &options);
    QByteArray svg = converted && text ? QByteArray(text, qsizetype(length)) : QByteArray();
    std::free(text);
    return svg;
}

class SvgDrawing final : public MetafileDrawing {
public:
    SvgDrawing(MetafileFormat format, QByteArray svg) : MetafileDrawing(format), svg_(std::move(svg)) {}

protected:
    bool Draw(QImage& canvas) const override {
        QSvgRenderer renderer(svg_);
        BoundedCanvas bounded(canvas);
        QPainter painter(&bounded);
        renderer.render(&painter, QRectF(canvas.rect()));
        return true;
    }

private:
    QByteArray svg_;
};

} // namespace

bool LooksLikeEnhancedMetafile(std::span<const uint8_t> bytes) {
    return ReadLE32(bytes, 0) == kEmfHeader && ReadLE32(bytes, 40) == kEmfSignature;
}

std::optional<MetafileFormat> CheckEnhancedMetafile(std::span<const uint8_t> bytes) {
    const auto type = ReadLE32(bytes, 0), headerSize = ReadLE32(bytes, 4), signature = ReadLE32(bytes, 40);
    if (!type || !headerSize || !signature || *type != kEmfHeader || *signature != kEmfSignature ||
        *headerSize < kEmfHeaderMinimum)
        return std::nullopt;
    const auto left = ReadLE32(bytes, 24), top = ReadLE32(bytes, 28), right = ReadLE32(bytes, 32),
               bottom = ReadLE32(bytes, 36);
    if (!left || !top || !right || !bottom) return std::nullopt;
    if (!HeaderFixedEnd(bytes, *headerSize)) return std::nullopt;

    // Every record: a type and a length (a multiple of 4, at least 8) that
    // stays inside the bytes, up to the end record. The header's record
    // count is not held against them: some writers in use
    // count one fewer than they write, and the platform plays to the end record.
    size_t pos = 0;
    for (bool ended = false; !ended;) {
        const auto recordType = ReadLE32(bytes, pos), size = ReadLE32(bytes, pos + 4);
        if (!recordType || !size || *size < 8 || *size % 4 != 0 || *size > bytes.size() - pos) return std::nullopt;
        ended = *recordType == kEmfEof;
        pos += *size;
    }
    MetafileFormat format;
    format.enhanced = true;
    // The frame, in hundredths of a millimetre, holds both its edges.
    if (!SetMetafileSizes(std::abs(int64_t(int32_t(*right)) - int32_t(*left)),
                          std::abs(int64_t(int32_t(*bottom)) - int32_t(*top)), format))
        return std::nullopt;
    return format;
}

std::shared_ptr<const MetafileDrawing> LoadEnhancedMetafile(std::span<const uint8_t> bytes) {
    const auto format = CheckEnhancedMetafile(bytes);
    if (!format) return nullptr;
    QByteArray svg = EmfToSvg(bytes, *format);
    if (svg.isEmpty() || !QSvgRenderer(svg).isValid()) return nullptr;
    return std::make_shared<SvgDrawing>(*format, std::move(svg));
}

bool MetafileDrawing::Play(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy) const {
    DIBSECTION target;
    const HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    if (GetObjectA(bitmap, int(sizeof target), &target) != int(sizeof target) || !target.dsBm.bmBits ||
        target.dsBm.bmBitsPixel != 32 || cx < 1 || cy < 1 || int64_t(cx) * cy * 4 > MaxImageBytes())
        return false;
    QImage drawing(cx, cy, QImage::Format_ARGB32_Premultiplied);
    if (drawing.isNull()) return false;
    drawing.fill(Qt::transparent);
    if (!Draw(drawing)) return false;
    const int32_t width = target.dsBm.bmWidth;
    const int32_t height = std::abs(target.dsBmih.biHeight);
    const bool topDown = target.dsBmih.biHeight < 0;
    auto* bits = static_cast<uint8_t*>(target.dsBm.bmBits);
    for (int32_t row = std::max(0, -y); row < cy && int64_t(y) + row < height; ++row) {
        const auto* from = reinterpret_cast<const uint8_t*>(drawing.constScanLine(row));
        const int64_t targetRow = topDown ? y + row : height - 1 - (int64_t(y) + row);
        uint8_t* to = bits + size_t(targetRow) * size_t(target.dsBm.bmWidthBytes);
        for (int32_t column = std::max(0, -x); column < cx && int64_t(x) + column < width; ++column) {
            const uint8_t* source = from + size_t(column) * 4;
            const uint32_t a = source[3];
            if (a == 0) continue;
            uint8_t* pixel = to + (size_t(x) + size_t(column)) * 4;
            for (int c = 0; c < 3; ++c) pixel[c] = uint8_t(source[c] + pixel[c] * (255 - a) / 255);
            pixel[3] = 0;
        }
    }
    return true;
}

} // namespace platform
