// What the steps of one page share with the build that runs them: the
// settings, the progress, the writer, the list position, the current file
// name, the size of the picture being placed and the page counter.
#pragma once

#include "app/build/BuildSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class BuildWriter;

namespace build {

class BuildProgress;

// The size of the picture in a work copy; nothing when it cannot be read.
using PictureSizer = std::function<std::optional<PixelSize>(const std::string& path)>;

// The size written in a JPEG file's frame header: the writer embeds the
// file itself, so nothing more of it is decoded. Nothing for a file the
// writer's probe refuses (or cannot finish), which no page can hold.
std::optional<PixelSize> JpegPictureSize(const std::string& path);

// The picture last read, in twips (15 a pixel). A picture that cannot be
// read leaves the previous one's size in place for the page size.
struct PagePicture {
    float widthTwips = 0;
    float heightTwips = 0;
};

struct BuildPage {
    BuildPage(const BuildSettings& s, BuildProgress& p, ::BuildWriter& writer, const PictureSizer& sizer,
              PagePicture& shown)
        : settings(s), progress(p), pdf(writer), pictureSize(sizer), picture(shown) {}

    const BuildSettings& settings;
    BuildProgress& progress;
    ::BuildWriter& pdf;
    const PictureSizer& pictureSize;
    PagePicture& picture;
    int16_t i = 0;           // the entry being placed; the page's last when it ends
    std::string currentFile; // full path of entry i's work copy
    // Whether `picture` holds the size of entry i. When the work copy could
    // not be read, the entry's slot stays empty and its name joins `missing`.
    bool pictureKnown = false;
    int16_t pageCounter = 1;
    std::vector<std::string> missing;
};

// The entry's file name; the empty text past either end of the list.
std::string EntryName(const BuildSettings& settings, int n);
// The full path of entry n's work copy.
std::string EntryPath(const BuildSettings& settings, int n);

// Forms the current file name for entry i and reads its picture size.
void LoadEntry(BuildPage& page);

} // namespace build
