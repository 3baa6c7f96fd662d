/*
 * Turns metafile bytes into handles in the GDI object table and back again. Each setter loads a
 * drawing, which AddMetafile stores together with its enhanced flag, and MetafileOfHandle recovers
 * that drawing so a picture can wrap it.
 */
#include "platform/ole/metafile_handles.h"

#include "platform/gdi/gdi_objects.h"

namespace platform {

namespace {

HGDIOBJ AddMetafile(std::shared_ptr<const MetafileDrawing> drawing) {
    // A load that fails gives a null drawing, so no table entry is made and the handle is null.
    if (!drawing) return nullptr;
    const bool enhanced = drawing->Format().enhanced;
    return detail::AddObject(detail::Metafile{std::move(drawing), enhanced});
}

} // namespace

HMETAFILE SetMetaFileBitsEx(uint32_t size, const uint8_t* data) {
    if (data == nullptr) return nullptr;
    return static_cast<HMETAFILE>(AddMetafile(LoadWindowsMetafile({data, size})));
}

HENHMETAFILE SetEnhMetaFileBits(uint32_t size, const uint8_t* data) {
    if (data == nullptr) return nullptr;
    return static_cast<HENHMETAFILE>(AddMetafile(LoadEnhancedMetafile({data, size})));
}

std::shared_ptr<const MetafileDrawing> MetafileOfHandle(HGDIOBJ handle) {
    const detail::GdiObject* object = detail::FindObject(handle);
    // A handle to any other kind of object gives null rather than an error.
    const auto* metafile = object ? std::get_if<detail::Metafile>(object) : nullptr;
    return metafile ? metafile->drawing : nullptr;
}

} // namespace platform
