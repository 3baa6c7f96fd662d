// Logical fonts: created from a description and read back.
#include "platform/gdi/gdi.h"

#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace detail;

namespace detail {

// Without a buffer, returns the full LOGFONTA size as a size query. Otherwise copies as much as
// fits: a bufferSize of 10 copies the first 10 bytes. A size of zero or less returns 0.
int DescribeFont(const Font& font, int bufferSize, void* buffer) {
    if (buffer == nullptr) {
        return int(sizeof(LOGFONTA));
    }
    const int bytes = std::min(bufferSize, int(sizeof(LOGFONTA)));
    if (bytes <= 0) {
        return 0;
    }
    std::memcpy(buffer, &font.description, size_t(bytes));
    return bytes;
}

} // namespace detail

HFONT CreateFontIndirectA(const LOGFONTA* description) {
    if (description == nullptr) {
        return nullptr;
    }
    const char* name = description->lfFaceName;
    const size_t length = strnlen(name, sizeof description->lfFaceName);
    // strnlen stops at the array's end, so a length equal to the array's size means no terminator
    // was found.
    if (length == 0 || length == sizeof description->lfFaceName) {
        return nullptr;
    }
    // The whole description is copied, bytes after the terminator included.
    return static_cast<HFONT>(AddObject(Font{*description}));
}

} // namespace platform
