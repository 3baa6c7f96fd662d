// The steps that follow the composer on every page: the stamp image, and in
// the single document the page's bookmarks and its page text.
#pragma once

#include "app/build/BuildPage.h"

#include <string>

namespace build {

// Places the stamp JPEG at its natural size at one of nine positions.
void PlaceStampImage(BuildPage& page);

// Records two bookmarks for the page, at its top and at half its height.
void AddPageBookmarks(BuildPage& page);

// Writes the page number, the file name or a custom text on the page.
void AddPageNumberText(BuildPage& page);

// The file name less one trailing picture extension, compared case for case
// ("photo.jpg" is "photo", "IMG.JPG" stays).
std::string ShortName(const std::string& fileName);

} // namespace build
