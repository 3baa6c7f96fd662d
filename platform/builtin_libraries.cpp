// The stand-in libraries the dynamic-library layer offers under platform
// names. This file sits above every stand-in so that the layer itself
// includes none of them.
#include "platform/gdiplus/gdiplus.h"
#include "platform/kernel/dynlib.h"

#include <array>

namespace platform {

std::span<const BuiltinLibrary> BuiltinLibraries() {
    static const std::array<BuiltinLibrary, 1> libraries = {{
        {"gdiplus.dll", &GdiplusExports},
    }};
    return libraries;
}

} // namespace platform
