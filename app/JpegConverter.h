// The JPEG converter: every picture that enters the image list, and every
// edit written back, becomes a JPEG work copy through it. It keeps one image
// object and one start-up of GDI+ for its whole life; the window creates it
// on the first conversion.
#pragma once

#include "image/GdiToken.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class cDib32;

namespace quillex {

class conve {
public:
    // The load step: the image object, and GDI+ started once when it may be used.
    conve();
    // Hands GDI+ back before the image object goes.
    ~conve();
    conve(const conve&) = delete;
    conve& operator=(const conve&) = delete;

    // The source path of the current call.
    std::string Label2;
    // Loads the file named by Label2 into the image object (unless
    // `DragDropCutPast`: the held image stays) and writes the status line.
    void ShowImage(bool bRefresh, bool DragDropCutPast);
    // Writes the held image as JPEG at `sPath` with quality `q`, over white.
    // The file is replaced only once the new one is whole. True when written.
    bool savepi(const std::string& sPath, int32_t q);
    // One line about the last load.
    const std::string& lblType() const { return lblType_; }
    GdiToken token() const { return token_; }
    const cDib32& image() const { return *image_; }

private:
    std::unique_ptr<cDib32> image_;
    GdiToken token_ = 0;
    std::string lblType_;
};

// The status line for an image of `imageType` and `alpha` kind, `width` x `height`.
std::string StatusLine(int32_t imageType, int32_t alpha, int32_t width, int32_t height);

// What a conversion shows of the picture it has decoded, before it encodes it.
using DecodedPicture = std::function<void(const cDib32&)>;

// The main window's conversion: decodes `ipath` and writes it as a JPEG file
// at `apath` (the same path re-encodes in place). True when `apath` now holds
// the new JPEG; otherwise a file there is as it was.
bool convert(conve& converter, const std::string& ipath, const std::string& apath, int32_t quality,
             const DecodedPicture& decoded = {});

// What a worker's conversion shows of the picture it decoded from `ipath`.
using DecodedSource = std::function<void(const std::string& ipath, const cDib32&)>;

// A conversion for one worker thread of an add: its own converter, made on
// its first call (so on the worker's thread), writing at `quality`.
std::function<bool(const std::string& ipath, const std::string& apath)> WorkerConversion(int32_t quality,
                                                                                         DecodedSource decoded);

} // namespace quillex
