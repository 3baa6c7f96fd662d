// What the steps of one page share with the build that runs them: the
// window, the writer, the list position, the current file name and the page
// counter.
#pragma once

#include <cstdint>
#include <string>

class BuildWindow;
class BuildWriter;

namespace build {

struct BuildPage {
    BuildPage(BuildWindow& w, BuildWriter& writer) : window(w), pdf(writer) {}

    BuildWindow& window;
    BuildWriter& pdf;
    int16_t i = 0;           // the entry being placed; the page's last when it ends
    std::string currentFile; // full path of entry i's work copy
    // Whether Image1 holds the size of entry i. When neither the picture
    // nor its JPEG header could be read, the entry's slot stays empty.
    bool pictureKnown = false;
    int16_t pageCounter = 1;
};

// The full path of entry n's work copy.
std::string EntryPath(BuildWindow& window, int n);

// Forms the current file name for entry i and loads Image1 from it; when
// the picture cannot be loaded its size comes from the JPEG frame header.
void LoadEntry(BuildPage& page);

} // namespace build
