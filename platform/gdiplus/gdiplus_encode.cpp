// The encoders of the GDI+ stand-in: JPEG through libjpeg-turbo, PNG through
// libpng, found by their class ids and written to files or streams.
#include "platform/gdiplus/gdiplus.h"

#include "platform/gdiplus/gdiplus_image.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/safe_file_write.h"


#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// Encode chooses an encoder only by comparing the caller's class id with these two; the format ids
// only fill the descriptions.
const CLSID kJpegEncoder = {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID kJpegFormat = {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID kPngFormat = {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// One encoder as GdipGetImageEncoders reports it.
struct EncoderEntry {
    CLSID clsid;
    GUID format;
    std::u16string name;
    std::u16string description;
    std::u16string extensions;
    std::u16string mimeType;
};

const EncoderEntry kEncoders[] = {
    {kJpegEncoder, kJpegFormat, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
    {kPngEncoder, kPngFormat, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png"},
};
constexpr uint32_t kEncoderCount = sizeof kEncoders / sizeof kEncoders[0];
// The quality used when the parameters name none.
constexpr int kDefaultJpegQuality = 75;

// The bytes of the string with its terminator: "PNG" takes 8.
size_t StringBytes(const std::u16string& text) { return (text.size() + 1) * sizeof(char16_t); }

// The descriptions array followed by every string, in the layout GdipGetImageEncoders writes;
// callers must pass exactly this size.
size_t EncoderBufferSize() {
    size_t size = kEncoderCount * sizeof(ImageCodecInfo);
    for (const EncoderEntry& entry : kEncoders)
        size += StringBytes(entry.name) + StringBytes(entry.description) + StringBytes(entry.extensions) +
                StringBytes(entry.mimeType);
    return size;
}

// The quality the parameters ask for, the default without one, or -1 when
// the parameters are not valid.
int JpegQuality(const EncoderParameters* parameters) {
    if (!parameters) return kDefaultJpegQuality;
    int quality = kDefaultJpegQuality;
    // Parameters with other ids are skipped, and a later quality parameter replaces an earlier
    // one.
    for (uint32_t i = 0; i < parameters->Count; ++i) {
        const EncoderParameter& parameter = parameters->Parameter[i];
        if (!(parameter.Guid == EncoderQuality)) continue;
        if (parameter.NumberOfValues != 1 || parameter.Type != EncoderParameterValueTypeLong || !parameter.Value)
            return -1;
        // The value is read as 32 bits unsigned, so anything above 100 is refused.
        const uint32_t value = *static_cast<const uint32_t*>(parameter.Value);
        if (value > 100) return -1;
        quality = int(value);
    }
    return quality;
}

GpStatus Encode(const GpImage* image, const CLSID* encoder, const EncoderParameters* parameters,
                std::vector<uint8_t>& out) {
    if (!image || !encoder) return InvalidParameter;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    if (*encoder == kJpegEncoder) {
        const int quality = JpegQuality(parameters);
        if (quality < 0) return InvalidParameter;
        return gdiplus_detail::EncodeJpeg(*image, quality, out) ? Ok : GenericError;
    }
    if (*encoder == kPngEncoder) return gdiplus_detail::EncodePng(*image, out) ? Ok : GenericError;
    // An unknown class id gives FileNotFound.
    return FileNotFound; // no such encoder
}

// Destroys the compressor on every return from EncodeJpeg.
struct TurboHandle {
    tjhandle handle = tjInitCompress();
    ~TurboHandle() {
        if (handle) tjDestroy(handle);
    }
};

// Hands libpng's writes to a byte vector.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the output vector EncodePng hands to png_set_write_fn.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The writes go straight into the vector, so there is nothing to flush.
void NoFlush(png_structp) {}

// Straight RGBA of one viewed row.
void RowToStraightRgba(const GpImage& image, int32_t y, uint8_t* rgba) {
    const uint8_t* row = image.ViewRow(y);
    for (int32_t x = 0; x < image.width; ++x) {
        // A left-right mirrored view reads the row from its right end.
        const uint8_t* p = row + 4 * (image.mirroredX ? image.width - 1 - x : x);
        uint8_t* q = rgba + 4 * x;
        const unsigned a = p[3];
        if (a == 255) {
            // Pixels lie in memory as blue, green, red, alpha; PNG wants red first.
            q[0] = p[2], q[1] = p[1], q[2] = p[0];
        } else if (a == 0) {
            q[0] = q[1] = q[2] = 0;
        } else {
            // Undoing premultiplication with rounding: colour 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128; colour above alpha is held to 255.
            for (int c = 0; c < 3; ++c) q[c] = uint8_t(std::min(255u, (p[2 - c] * 255u + a / 2) / a));
        }
        q[3] = uint8_t(a);
    }
}

// Only values without destructors live here, so libpng's error jump skips
// nothing that needs cleaning up.
bool WritePng(png_structp png, png_infop info, const GpImage& image, uint8_t* rowBuffer) {
    // libpng jumps back here on an error, and setjmp then returns nonzero.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < image.height; ++y) {
        RowToStraightRgba(image, y, rowBuffer);
        png_write_row(png, rowBuffer);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

bool gdiplus_detail::EncodeJpeg(const GpImage& image, int quality, std::vector<uint8_t>& out) {
    TurboHandle turbo;
    if (!turbo.handle) return false;
    // Rows are read where they lie: a view that runs upwards through memory
    // is handed over as bottom-up rows. Only a left-right mirror needs a copy.
    std::vector<uint8_t> mirrored;
    const uint8_t* top = image.ViewRow(0);
    // A top-bottom mirrored view runs upwards through memory, one negative stride a row.
    int64_t step = image.mirroredY ? -int64_t(image.stride) : int64_t(image.stride);
    if (image.mirroredX) {
        // The copy has tightly packed rows running downwards, so the step becomes width times 4.
        mirrored.resize(size_t(image.width) * 4 * size_t(image.height));
        for (int32_t y = 0; y < image.height; ++y) {
            const uint32_t* source = reinterpret_cast<const uint32_t*>(image.ViewRow(y));
            uint32_t* target = reinterpret_cast<uint32_t*>(mirrored.data() + size_t(y) * image.width * 4);
            std::reverse_copy(source, source + image.width, target);
        }
        top = mirrored.data();
        step = int64_t(image.width) * 4;
    }
    const bool bottomUp = step < 0;
    // turbojpeg wants the lowest-addressed row and a positive pitch; for a bottom-up view of
    // height 3 and step -S that is top - 2S with pitch S.
    const uint8_t* first = bottomUp ? top + step * (image.height - 1) : top;
    const int64_t pitch = bottomUp ? -step : step;
    // turbojpeg takes the pitch as an int.
    if (pitch > INT32_MAX) return false;

    // The platform's own JPEG encoder writes 4:2:0 chroma at these
    // qualities, so work copies match what it would have made.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(turbo.handle, first, image.width, int(pitch), image.height, TJPF_BGRX, &jpeg, &size,
                                   TJSAMP_420, quality, bottomUp ? TJFLAG_BOTTOMUP : 0);
    // The output is copied out of turbojpeg's buffer, which is then released.
    if (status == 0) out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    return status == 0;
}

bool gdiplus_detail::EncodePng(const GpImage& image, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // The row buffer lives outside WritePng, so its destructor is never skipped by libpng's error
    // jump.
    std::vector<uint8_t> rowBuffer(size_t(image.width) * 4);
    // Any earlier content of the output is dropped before writing.
    out.clear();
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &out, AppendToVector, NoFlush);
        ok = WritePng(png, info, image, rowBuffer.data());
    }
    // Frees the write struct, and the info struct only when it was made.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

GpStatus GdipGetImageEncodersSize(uint32_t* count, uint32_t* size) {
    if (!count || !size) return InvalidParameter;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    *count = kEncoderCount;
    *size = uint32_t(EncoderBufferSize());
    return Ok;
}

GpStatus GdipGetImageEncoders(uint32_t count, uint32_t size, ImageCodecInfo* encoders) {
    // The count and size must be exactly what GdipGetImageEncodersSize reports.
    if (!encoders || count != kEncoderCount || size != EncoderBufferSize()) return InvalidParameter;
    if (!gdiplus_detail::Started()) return GdiplusNotInitialized;
    // The strings are placed right after the array of descriptions.
    auto* strings = reinterpret_cast<uint8_t*>(encoders + kEncoderCount);
    // Copies a string with its terminator, moves past it, and returns where it lies.
    auto place = [&strings](const std::u16string& text) {
        const size_t bytes = StringBytes(text);
        std::memcpy(strings, text.c_str(), bytes);
        const auto* placed = reinterpret_cast<const char16_t*>(strings);
        strings += bytes;
        return placed;
    };
    for (uint32_t i = 0; i < kEncoderCount; ++i) {
        const EncoderEntry& entry = kEncoders[i];
        // Fields not set here keep their defaults: no library name and no signatures.
        ImageCodecInfo description;
        description.Clsid = entry.clsid;
        description.FormatID = entry.format;
        description.CodecName = place(entry.name);
        description.FormatDescription = place(entry.description);
        description.FilenameExtension = place(entry.extensions);
        description.MimeType = place(entry.mimeType);
        description.Flags = 0x00010007; // encoder, decoder, supports bitmap, built in
        description.Version = 1;
        encoders[i] = description;
    }
    return Ok;
}

GpStatus GdipSaveImageToFile(GpImage* image, const char16_t* filename, const CLSID* encoder,
                             const EncoderParameters* parameters) {
    if (!filename) return InvalidParameter;
    std::vector<uint8_t> bytes;
    // Encode itself refuses a null image or class id.
    if (const GpStatus status = Encode(image, encoder, parameters, bytes); status != Ok) return status;
    // The file is written whole beside the target and renamed over it, so a
    // failed save leaves an existing file as it was.
    return ReplaceFileContents(Utf16ToUtf8(filename), bytes) ? Ok : Win32Error;
}

GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder,
                               const EncoderParameters* parameters) {
    if (!stream) return InvalidParameter;
    std::vector<uint8_t> bytes;
    if (const GpStatus status = Encode(image, encoder, parameters, bytes); status != Ok) return status;
    // The stream's Write takes a 32-bit byte count.
    if (bytes.size() > UINT32_MAX) return OutOfMemory;
    // No count of written bytes is asked for; only the result code decides success.
    return stream->Write(bytes.data(), uint32_t(bytes.size()), nullptr) == S_OK ? Ok : Win32Error;
}

} // namespace platform
