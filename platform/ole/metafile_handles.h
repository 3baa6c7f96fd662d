// Metafile handles: a checked metafile kept in the GDI object table, as the
// platform hands them to callers that take pictures by handle. DeleteObject
// frees them; GetObjectType tells OBJ_METAFILE from OBJ_ENHMETAFILE.
#pragma once

#include "platform/ole/metafile.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>

namespace platform {

// From a Windows metafile file's bytes (placeable or plain); null when the
// bytes are no metafile the picture loader takes.
HMETAFILE SetMetaFileBitsEx(uint32_t size, const uint8_t* data);
// From an enhanced metafile's bytes; null likewise.
HENHMETAFILE SetEnhMetaFileBits(uint32_t size, const uint8_t* data);

// The drawing behind a metafile handle of either kind; null for any other handle.
std::shared_ptr<const MetafileDrawing> MetafileOfHandle(HGDIOBJ handle);

} // namespace platform
