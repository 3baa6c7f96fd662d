/*
 * Finds a JPEG's picture size and forms each entry's name and path in the work folder; LoadEntry
 * uses them to set the page's current file and picture size, or to record the entry as missing.
 */
#include "app/build/BuildPage.h"

#include "app/build/SkipOnError.h"
#include "pdf/JpegProbe.h"
#include "platform/twips.h"

#include <filesystem>

namespace build {

std::optional<PixelSize> JpegPictureSize(const std::string& path) {
    pdfwriter::JpegProbeResult probe;
    // A throwing probe, a refused file or a non-positive side all give nothing.
    if (Skipped([&] { probe = pdfwriter::ProbeJpegFile(path); }).failed ||
        probe.Verdict != pdfwriter::JpegVerdict::Accepted || probe.Info.Width <= 0 || probe.Info.Height <= 0) {
        return std::nullopt;
    }
    return PixelSize{static_cast<int>(probe.Info.Width), static_cast<int>(probe.Info.Height)};
}

std::string EntryName(const BuildSettings& settings, int n) {
    return n >= 0 && static_cast<size_t>(n) < settings.entries.size() ? settings.entries[static_cast<size_t>(n)]
                                                                      : std::string();
}

std::string EntryPath(const BuildSettings& settings, int n) {
    return (std::filesystem::path(settings.workFolder) / EntryName(settings, n)).string();
}

void LoadEntry(BuildPage& page) {
    // Cleared first, so any failure below leaves the entry unknown while the previous size stays
    // in place.
    page.pictureKnown = false;
    Skip([&] {
        page.currentFile = EntryPath(page.settings, page.i);
        std::optional<PixelSize> size;
        Skip([&] { size = page.pictureSize(page.currentFile); });
        if (size) {
            // At 15 twips a pixel, a picture of 640 by 480 pixels becomes 9600 by 7200 twips.
            page.picture.widthTwips = static_cast<float>(size->width) * platform::kTwipsPerPixel;
            page.picture.heightTwips = static_cast<float>(size->height) * platform::kTwipsPerPixel;
            page.pictureKnown = true;
            return;
        }
        const std::string name = EntryName(page.settings, page.i);
        // Only a repeat of the last name is dropped, since a grid loads its page's first entry
        // twice.
        if (page.missing.empty() || page.missing.back() != name) {
            page.missing.push_back(name);
        }
    });
}

} // namespace build
