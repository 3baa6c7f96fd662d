#include "app/build/BuildPage.h"

#include "app/build/BuildWindow.h"
#include "app/build/SkipOnError.h"
#include "pdf/JpegProbe.h"

namespace build {

namespace {

constexpr float kTwipsPerPixel = 15;

bool SizeFromJpegHeader(BuildWindow& window, const std::string& path) {
    pdfwriter::JpegProbeResult probe;
    StepResult read = Skipped([&] { probe = pdfwriter::ProbeJpegFile(path); });
    if (read.failed || probe.Verdict != pdfwriter::JpegVerdict::Accepted || probe.Info.Width <= 0 ||
        probe.Info.Height <= 0) {
        return false;
    }
    window.Image1SetSize(static_cast<float>(probe.Info.Width) * kTwipsPerPixel,
                         static_cast<float>(probe.Info.Height) * kTwipsPerPixel);
    return true;
}

} // namespace

std::string EntryPath(BuildWindow& window, int n) { return window.List1ToolTipText() + "/" + window.List1List(n); }

void LoadEntry(BuildPage& page) {
    page.pictureKnown = false;
    Skip([&] {
        page.currentFile = EntryPath(page.window, page.i);
        bool loaded = false;
        Skip([&] { loaded = page.window.Image1Load(page.currentFile); });
        page.pictureKnown = loaded || SizeFromJpegHeader(page.window, page.currentFile);
    });
}

} // namespace build
