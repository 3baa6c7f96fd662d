/*
 * Wraps one cDib32 image object for each converter. The constructor registers the codecs and
 * starts GDI+ when the object allows it. ShowImage loads the file named by Label2 and writes the
 * status line, and savepi encodes whatever is held. convert drives that order for one source and
 * lets a caller see the decoded picture before it is written; WorkerConversion packs the same
 * steps into a function that owns its converter.
 */
#include "app/JpegConverter.h"

#include "image/ImageConstants.h"
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"

#include <memory>

namespace quillex {

namespace {

constexpr platform::COLORREF kWhite = 0xFFFFFF;
// Icons and cursors give the entry nearest to this size at 32 bits.
constexpr int32_t kIconSize = 256;
constexpr int32_t kIconDepth = 32;

} // namespace

// Types -1 and 0 give only the not-loaded text. A positive type adds the size: 10, 640, 480 gives
// "Format: PNG {640 x 480}". An unknown negative type gives "..." with no size.
std::string StatusLine(int32_t imageType, int32_t alpha, int32_t width, int32_t height) {
    std::string line;
    switch (imageType) {
    case -1:
    case 0: return "Image was not loaded";
    case 1: line = "Format: Standard Bitmap or JPG"; break;
    case 2: line = "Format: Standard Windows Metafile"; break;
    case 3: line = "Format: Standard Icon"; break;
    case 4: line = "Format: Extended Windows Metafile"; break;
    case 5: line = "Format: Standard Cursor"; break;
    case 6: line = "Format: 32bpp Bitmap with ARGB"; break;
    case 7: line = "Format: 32bpp Bitmap with pARGB"; break;
    case 8: line = "Format: Alpha Icon"; break;
    case 9: line = alpha == 0 ? "Format: GIF" : "Format: Transparent GIF"; break;
    case 10: line = "Format: PNG"; break;
    case 11: line = "Format: PNG in Vista Icon"; break;
    case 12: line = "Format: Alpha Cursor"; break;
    case 128: line = alpha == 0 ? "Format: TGA (Targa)" : "Format: Transparent TGA"; break;
    default: line = "..."; break;
    }
    if (imageType > 0) line += " {" + std::to_string(width) + " x " + std::to_string(height) + "}";
    return line;
}

conve::conve() : image_(std::make_unique<cDib32>()) {
    RegisterCodecs();
    if (image_->isGDIplusEnabled()) {
        token_ = image_->CreateGDIplusToken();
        image_->gdiToken(token_);
    }
}

// The image's token is cleared before the token is destroyed; when GDI+ was never started, token_
// is still 0 and nothing is handed back.
conve::~conve() {
    if (token_) {
        image_->gdiToken(0);
        image_->DestroyGDIplusToken(token_);
    }
}

void conve::ShowImage(bool, bool DragDropCutPast) {
    // There is no preview to redraw: nothing shows this converter.
    if (!DragDropCutPast) {
        // Dropping the previous picture first means a failed load leaves the object empty, so the
        // last source cannot be saved again in its place.
        image_->DestroyDIB();
        image_->LoadPicture_File(Label2, kIconSize, kIconSize, false, kIconDepth);
    }
    lblType_ = StatusLine(image_->ImageType(), image_->Alpha(), image_->Width(), image_->Height());
}

bool conve::savepi(const std::string& sPath, int32_t q) { return image_->SaveToFile_JPG(sPath, q, kWhite, false); }

bool convert(conve& converter, const std::string& ipath, const std::string& apath, int32_t quality,
             const DecodedPicture& decoded) {
    // ShowImage reads the path from Label2, so Label2 must be set first; the hook sees the picture
    // after it is loaded and before it is saved.
    converter.Label2 = ipath;
    converter.ShowImage(true, false);
    if (decoded) decoded(converter.image());
    // A source nothing could read leaves the image object empty: no file is
    // written and one already at the target stays.
    return converter.savepi(apath, quality);
}

std::function<bool(const std::string&, const std::string&)> WorkerConversion(int32_t quality, DecodedSource decoded) {
    // Every copy of the returned function shares this slot, which stays empty until the first call
    // creates the converter in it.
    auto converter = std::make_shared<std::unique_ptr<conve>>();
    return [converter, quality, decoded = std::move(decoded)](const std::string& ipath, const std::string& apath) {
        if (!*converter) *converter = std::make_unique<conve>();
        DecodedPicture shown;
        if (decoded) shown = [&](const cDib32& image) { decoded(ipath, image); };
        return convert(**converter, ipath, apath, quality, shown);
    };
}

} // namespace quillex
