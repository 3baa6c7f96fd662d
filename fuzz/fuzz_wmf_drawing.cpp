// Feeds arbitrary bytes to the Windows metafile drawing: libwmf's player
// with our device drawing every call onto a small image. Only what passes
// the structure check reaches libwmf, as in the picture loader. The corpus
// is hand-made metafiles with each drawing call, both signs of the window's
// extent and the bitmap records, and metafiles an office program wrote.
#include "platform/ole/metafile.h"
#include "platform/ole/wmf_device.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (!platform::CheckWindowsMetafile(bytes)) return 0;
    QImage target(48, 32, QImage::Format_ARGB32_Premultiplied);
    platform::PlayWindowsMetafile(bytes, std::nullopt, target);
    return 0;
}
