#pragma once

#include <array>
#include <string_view>

namespace quillex {

// The picture file endings the program gathers from a folder and drops from
// a page's short name.
inline constexpr std::array<std::string_view, 12> kImageExtensions = {".bmp", ".gif", ".png", ".jpg",  ".ico", ".jpeg",
                                                                      ".cur", ".wmf", ".emf", ".tiff", ".tif", ".tga"};

} // namespace quillex
