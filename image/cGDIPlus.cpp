/*
 * Bridges the image layer to the GDI+ flat API. Start-up uses the caller's token when one is
 * given; otherwise the object starts GDI+ itself, keeps that token in ownToken_, and the
 * destructor shuts it down. One bitmap wrapper over the caller's pixels is made on first need and
 * reused by later calls, whatever pixels they pass, until a shut-down disposes it; orientation_
 * tracks the rotate-flip now applied to that wrapper. Saving looks up the encoder by MIME type,
 * flips the bottom-up rows upright and writes to a file or, through an HGLOBAL stream, into a byte
 * array. Loading decodes a picture and draws it onto a surface the caller makes.
 */
#include "image/cGDIPlus.h"

#include "image/modParsers_Pixels.h"
#include "image/modParsers_System.h"

#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// SaveToPNG, SaveToJPG, LoadImage and isGDIplusOk check that this library exports the start-up
// function before GDI+ is started.
constexpr const char* kLibrary = "gdiplus.dll";
constexpr const char* kStartupExport = "GdiplusStartup";
// CLSIDFromString parses this into the GUID of the single encoder parameter that SaveToJPG passes,
// the one carrying the quality.
constexpr const char16_t* kEncoderQualityGuid = u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}";

// A null pointer gives an empty string, which never equals a non-empty MIME type.
std::u16string StringFromPointer(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

// Only A to Z are folded, one code unit at a time, so "IMAGE/PNG" matches "image/png" but
// non-ASCII letters are not folded.
bool EqualIgnoringCase(const std::u16string& a, const std::string& b) {
    auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(char32_t(uint8_t(b[i])))) return false;
    return true;
}

// Lets StreamPtr call Release when it leaves scope, on every return path.
struct StreamReleaser {
    void operator()(IStream* stream) const { stream->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, StreamReleaser>;

} // namespace

// Disposes the wrapper, then shuts down the object's own token if it has one.
cGDIPlus::~cGDIPlus() { StartupShutdown(ownToken_, true); }

bool cGDIPlus::StartupShutdown(GdiToken& token, bool shutDown) {
    // Starting stores the new token, or 0 on failure, and succeeds only when that token is
    // non-zero.
    if (!shutDown) {
        const GdiplusStartupInput input;
        GdiplusToken started = 0;
        if (GdiplusStartup(&started, &input, nullptr) != Ok) {
            token = 0;
            return false;
        }
        token = started;
        return token != 0;
    }
    // Any shut-down, whichever token it is given, first disposes the wrapper and forgets its
    // orientation; the token variable keeps its value and the call always returns false.
    if (wrapper_) {
        GdipDisposeImage(wrapper_);
        wrapper_ = nullptr;
    }
    if (token) GdiplusShutdown(token);
    orientation_ = 0;
    return false;
}

bool cGDIPlus::isGDIplusOk(GdiToken& gdiToken, bool KeepToken) {
    // When the object already owns a start-up, the answer is yes and gdiToken is left untouched.
    if (ownToken_) return true;
    if (!modParsers::IsDllFunctionAvailable(kLibrary, kStartupExport)) return false;
    const bool ok = StartupShutdown(gdiToken, false);
    // This trial shut-down also disposes any wrapper the object holds.
    if (!KeepToken) StartupShutdown(gdiToken, true);
    return ok;
}

bool cGDIPlus::EnsureStarted(GdiToken GlobalToken, bool probeExport) {
    // A non-zero caller's token is taken as proof that GDI+ is running; otherwise the start-up
    // lands in ownToken_, so it happens once per object.
    if (GlobalToken || ownToken_) return true;
    if (probeExport && !modParsers::IsDllFunctionAvailable(kLibrary, kStartupExport)) return false;
    return StartupShutdown(ownToken_, false);
}

bool cGDIPlus::CreateWrapper(const ByteView& pixels) {
    // An existing wrapper is kept, whatever pixels are passed now.
    if (wrapper_) return true;
    // Width is the row length divided by four bytes a pixel, the stride is the row length itself,
    // and the format is premultiplied ARGB. A new bitmap starts unturned, hence orientation 0.
    GdipCreateBitmapFromScan0(pixels.rowLength() / 4, pixels.rows(), pixels.rowLength(), PixelFormat32bppPARGB,
                              pixels.data(), &wrapper_);
    orientation_ = 0;
    return wrapper_ != nullptr;
}

void cGDIPlus::RotateFlip(int32_t wanted) {
    // Undoing the current code and then applying the wanted one leaves the bitmap at the wanted
    // code, counted from its unturned state; e.g. going from FlipY to none applies FlipY once
    // more.
    if (wanted == orientation_ || !wrapper_) return;
    // Each of the codes used here undoes itself.
    if (orientation_ != 0) GdipImageRotateFlip(wrapper_, orientation_);
    GdipImageRotateFlip(wrapper_, wanted);
    orientation_ = wanted;
}

int32_t cGDIPlus::GetEncoderClsid(const std::string& mimeType, CLSID& clsid) {
    uint32_t count = 0, size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0 || count == 0) return -1;
    // The descriptions come first in the buffer, the strings they point to after them.
    if (size_t(count) * sizeof(ImageCodecInfo) > size) return -1;
    // The buffer is counted in whole descriptions, rounded up, so it covers size bytes and is
    // aligned for them; e.g. 1000 bytes with 100-byte descriptions gives 10 entries.
    std::vector<ImageCodecInfo> buffer((size + sizeof(ImageCodecInfo) - 1) / sizeof(ImageCodecInfo));
    if (GdipGetImageEncoders(count, size, buffer.data()) != Ok) return -1;
    for (uint32_t i = 0; i < count; ++i) {
        if (EqualIgnoringCase(StringFromPointer(buffer[i].MimeType), mimeType)) {
            clsid = buffer[i].Clsid;
            // The result is the encoder's 1-based position, or -1 when none matches.
            return int32_t(i + 1);
        }
    }
    return -1;
}

IStream* cGDIPlus::ArrayToStream(const ByteArray& bytes, int64_t start) {
    IStream* stream = nullptr;
    // With no storage, a fresh empty stream on its own growable memory is made and freed on
    // release; SaveWrapper relies on this.
    if (!bytes.hasStorage()) {
        CreateStreamOnHGlobal(nullptr, true, &stream);
        return stream;
    }
    // The slice runs from start through upperBound inclusive, hence the +1.
    const auto slice = bytes.slice(start, bytes.upperBound() - start + 1);
    if (!slice) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, slice->size());
    if (!block) return nullptr;
    std::memcpy(GlobalLock(block), slice->data(), slice->size());
    GlobalUnlock(block);
    // On success the stream owns the block and frees it on release; otherwise the block is freed
    // here.
    if (CreateStreamOnHGlobal(block, true, &stream) != S_OK) GlobalFree(block);
    return stream;
}

bool cGDIPlus::StreamToArray(IStream* stream, ByteArray& out) {
    HGLOBAL block = nullptr;
    if (GetHGlobalFromStream(stream, &block) != S_OK) return false;
    // An empty block returns false and leaves out unchanged.
    const size_t size = GlobalSize(block);
    const auto* memory = size > 0 ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
    if (!memory) return false;
    // The bytes are copied into a new array with lower bound 0 before the block is unlocked.
    out = ByteArray(std::vector<uint8_t>(memory, memory + size), 0);
    GlobalUnlock(block);
    return true;
}

bool cGDIPlus::SaveWrapper(const std::string& Filename, ByteArray& outStream, const CLSID& clsid,
                           const EncoderParameters* parameters) {
    if (!Filename.empty())
        return GdipSaveImageToFile(wrapper_, Utf8ToUtf16(Filename).c_str(), &clsid, parameters) == Ok;
    // Clearing outStream makes ArrayToStream return an empty growable stream for the encoder to
    // write into.
    outStream.clear();
    const StreamPtr stream(ArrayToStream(outStream, 0));
    if (!stream || GdipSaveImageToStream(wrapper_, stream.get(), &clsid, parameters) != Ok) return false;
    StreamToArray(stream.get(), outStream);
    return true;
}

bool cGDIPlus::SaveToPNG(const std::string& Filename, ByteArray& outStream, const ByteView& pixels,
                         GdiToken GlobalToken) {
    if (!pixels.attached() || !EnsureStarted(GlobalToken, true)) return false;
    if (!CreateWrapper(pixels)) return false;
    CLSID clsid;
    if (GetEncoderClsid("image/png", clsid) == -1) return false;
    // The pixels are stored bottom-up, so a Y flip makes the file upright; the wrapper stays
    // flipped, and RotateFlip accounts for that on later calls.
    RotateFlip(RotateNoneFlipY);
    return SaveWrapper(Filename, outStream, clsid, nullptr);
}

bool cGDIPlus::SaveToJPG(const std::string& Filename, ByteArray& outStream, const ByteView& pixels, int32_t Quality,
                         COLORREF TransFillColor, GdiToken GlobalToken) {
    if (!pixels.attached() || !EnsureStarted(GlobalToken, true)) return false;

    int32_t alphaKind = 0, imageType = 0;
    // Only alphaKind is used here: a non-zero value means the pixels hold transparency, which JPEG
    // cannot store, so they are flattened first.
    modParsers::ValidateAlphaChannel(pixels, false, alphaKind, imageType);

    // Transparent pixels are flattened over the fill colour into a copy that
    // a temporary wrapper shows; the object's own wrapper waits aside.
    PixelRows flattened;
    // flattened lives at function scope, so its bytes outlive the temporary wrapper, which is
    // disposed below before the function returns.
    GpBitmap* setAsideWrapper = wrapper_;
    const int32_t setAsideOrientation = orientation_;
    const bool temporary = alphaKind != 0;
    if (temporary) {
        wrapper_ = nullptr;
        orientation_ = 0;
        flattened = modParsers::BlendToBackground(pixels, TransFillColor, false);
        // The temporary wrapper takes its width from the source pixels and its stride from the
        // flattened copy.
        GdipCreateBitmapFromScan0(pixels.rowLength() / 4, pixels.rows(), flattened.rowLength, PixelFormat32bppPARGB,
                                  flattened.bytes.data(), &wrapper_);
    } else {
        CreateWrapper(pixels);
    }

    bool saved = false;
    CLSID clsid;
    if (wrapper_ && GetEncoderClsid("image/jpeg", clsid) != -1) {
        EncoderParameters parameters;
        // E.g. 10 becomes 30 and 150 becomes 100. The parameter only points at quality, so quality
        // must stay in scope until the save is done.
        uint32_t quality = uint32_t(std::clamp(Quality, 30, 100));
        parameters.Count = 1;
        CLSIDFromString(kEncoderQualityGuid, &parameters.Parameter[0].Guid);
        parameters.Parameter[0].NumberOfValues = 1;
        parameters.Parameter[0].Type = EncoderParameterValueTypeLong;
        parameters.Parameter[0].Value = &quality;
        RotateFlip(RotateNoneFlipY);
        saved = SaveWrapper(Filename, outStream, clsid, &parameters);
    }

    // Only the temporary wrapper is disposed; the object's own wrapper and orientation are put
    // back as they were.
    if (temporary) {
        if (wrapper_) GdipDisposeImage(wrapper_);
        wrapper_ = setAsideWrapper;
        orientation_ = setAsideOrientation;
    }
    return saved;
}

bool cGDIPlus::LoadImage(const std::string& Filename, const ByteArray& inStream, const SurfaceMaker& surfaceFor,
                         GdiToken GlobalToken) {
    if (!EnsureStarted(GlobalToken, true)) return false;
    GpImage* image = nullptr;
    if (!Filename.empty()) {
        GdipLoadImageFromFile(Utf8ToUtf16(Filename).c_str(), &image);
    } else if (const StreamPtr stream{ArrayToStream(inStream, inStream.lowerBound)}) {
        GdipLoadImageFromStream(stream.get(), &image);
    }
    if (!image) return false;

    RectF bounds;
    int32_t unit = UnitPixel;
    bool drawn = false;
    // Without bounds, no surface is asked for and false is returned.
    const bool bounded = GdipGetImageBounds(image, &bounds, &unit) == Ok;
    if (bounded) {
        // The float bounds are rounded to whole pixels, and the picture's bounding rectangle is
        // drawn at its own size with its corner at (0, 0).
        const auto width = int32_t(std::lrint(bounds.Width));
        const auto height = int32_t(std::lrint(bounds.Height));
        GpGraphics* graphics = nullptr;
        const HDC surface = surfaceFor(width, height);
        if (surface && GdipCreateFromHDC(surface, &graphics) == Ok) {
            drawn = true;
            GdipDrawImageRectRectI(graphics, image, 0, 0, width, height, int32_t(std::lrint(bounds.X)),
                                   int32_t(std::lrint(bounds.Y)), width, height, UnitPixel, nullptr, nullptr, nullptr);
            GdipDeleteGraphics(graphics);
        }
    }
    // The decoded image is disposed on every path that reaches this point.
    GdipDisposeImage(image);
    return drawn;
}
