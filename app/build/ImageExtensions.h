#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillex {

// The picture file endings the program gathers from a folder and drops from
// a page's short name.
inline constexpr std::array<std::string_view, 12> kImageExtensions = {".bmp", ".gif", ".png", ".jpg",  ".ico", ".jpeg",
                                                                      ".cur", ".wmf", ".emf", ".tiff", ".tif", ".tga"};

// The open dialog's filter of every picture file: "All Files|*.bmp;*.gif;...".
inline std::string imageFileFilter() {
    std::string filter = "All Files|";
    for (std::string_view extension : kImageExtensions)
        filter += (filter.back() == '|' ? "*" : ";*") + std::string(extension);
    return filter;
}

} // namespace quillex
