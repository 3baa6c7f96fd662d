#include "app/build/ComposePage.h"

#include "app/build/BuildProgress.h"
#include "app/build/BuildWriter.h"
#include "app/build/FitSearch.h"
#include "app/build/SkipOnError.h"
#include "platform/twips.h"

#include <string>

namespace build {

namespace {

struct Cell {
    double left, top, width, height;
};

// A layout of two or more images: its cells, filled in slot order, and
// where its rules differ.
struct GridLayout {
    int slots;
    Cell (*cell)(int slot, double PW, double PH);
    double (*portraitBound)(double PW, double PH);
    bool centreLandscapeDown; // a landscape image also centred down its cell
    double stretchMargin;     // on every side of a stretched image
    bool firstSlotYields;
};

const GridLayout kTwoAPage{
    2,
    [](int slot, double PW, double PH) {
        return Cell{0, slot == 0 ? 0 : PH / 2, PW, PH / 2};
    },
    [](double, double PH) { return PH; }, // counts past the cell; changes no result
    true,
    5,
    true,
};

// Quarters, filled column by column.
const GridLayout kFourAPage{
    4,
    [](int slot, double PW, double PH) {
        return Cell{slot < 2 ? 0 : PW / 2, slot % 2 == 0 ? 0 : PH / 2, PW / 2, PH / 2};
    },
    [](double, double PH) { return PH / 2; },
    false,
    0,
    false,
};

// Two columns of four rows, filled column by column from the top.
const GridLayout kEightAPage{
    8,
    [](int slot, double PW, double PH) {
        const double tops[] = {0, PH / 4, PH / 2, PH / 2 + PH / 4};
        return Cell{slot < 4 ? 0 : PW / 2, tops[slot % 4], PW / 2, PH / 4};
    },
    [](double, double PH) { return PH / 4; },
    false,
    2,
    false,
};

void PlaceImage(BuildPage& page, double x, double y, double w, double h) {
    Skip([&] { page.pdf.PDFImage(page.currentFile, x, y, w, h, page.settings.imageLink); });
}

// The progress panel names the entry being placed, and the window may run
// its events.
void SlotStep(BuildPage& page, bool yields) {
    const BuildSettings& settings = page.settings;
    BuildProgress& progress = page.progress;
    Skip([&] { progress.ShowPicture(EntryPath(settings, page.i)); });
    Skip([&] { progress.SetNextName(settings.uiText(117) + " " + EntryName(settings, page.i + 1)); });
    Skip([&] {
        progress.SetCount(settings.uiText(118) + " " + std::to_string(page.i + 1) + " / " +
                          std::to_string(settings.entries.size()));
    });
    Skip([&] { progress.SetProgressValue(page.i + 1); });
    if (yields) {
        Skip([&] { progress.Yield(); });
    }
}

bool IsLandscape(const PagePicture& picture) { return picture.widthTwips >= picture.heightTwips; }

// Fits the image into its cell: a landscape image fills the cell's width,
// a portrait one its height, and stands at the top of the cell unless the
// layout centres it down.
void PlaceFitted(BuildPage& page, const Cell& cell, double portraitBound, bool centreLandscapeDown) {
    const float widthTwips = page.picture.widthTwips;
    const float heightTwips = page.picture.heightTwips;
    if (IsLandscape(page.picture)) {
        auto fit = FitLandscape(cell.width, cell.height, cell.width, widthTwips / heightTwips);
        if (fit) {
            double x = cell.left + (cell.width - (cell.width - fit->k)) / 2;
            double y = centreLandscapeDown ? cell.top + (cell.height - fit->h) / 2 : cell.top;
            PlaceImage(page, x, y, fit->w, fit->h);
        }
    } else {
        auto fit = FitPortrait(cell.width, cell.height, portraitBound, heightTwips / widthTwips);
        if (fit) {
            PlaceImage(page, cell.left + (cell.width - fit->w) / 2, cell.top, fit->w, fit->h);
        }
    }
}

void PlaceInCell(BuildPage& page, const GridLayout& layout, int slot, Placement placement) {
    if (!page.pictureKnown) {
        return;
    }
    const double PW = page.pdf.PDFGetPageWidth();
    const double PH = page.pdf.PDFGetPageHeight();
    const Cell cell = layout.cell(slot, PW, PH);
    if (placement == Placement::Stretch) {
        const double m = layout.stretchMargin;
        PlaceImage(page, cell.left + m, cell.top + m, cell.width - 2 * m, cell.height - 2 * m);
        return;
    }
    PlaceFitted(page, cell, layout.portraitBound(PW, PH), layout.centreLandscapeDown);
}

void ComposeGrid(BuildPage& page, const GridLayout& layout) {
    const Placement placement = page.settings.placement;
    // The first slot loads the page's first entry again.
    LoadEntry(page);
    SlotStep(page, layout.firstSlotYields);
    Skip([&] { PlaceInCell(page, layout, 0, placement); });
    for (int slot = 1; slot < layout.slots; ++slot) {
        if (page.i >= static_cast<int>(page.settings.entries.size()) - 1) {
            return; // the list is used up; the remaining cells stay empty
        }
        ++page.i;
        LoadEntry(page);
        SlotStep(page, true);
        Skip([&] { PlaceInCell(page, layout, slot, placement); });
    }
}

// One image a page: a picture larger than the page is fitted into it, a
// smaller one placed at its own size in the middle; stretched, it covers
// the page less a margin.
void ComposeOne(BuildPage& page) {
    BuildProgress& progress = page.progress;
    BuildWriter& pdf = page.pdf;
    if (page.settings.placement == Placement::Stretch) {
        SlotStep(page, true);
        if (page.pictureKnown) {
            PlaceImage(page, 5, 5, pdf.PDFGetPageWidth() - 10, pdf.PDFGetPageHeight() - 10);
        }
        Skip([&] { progress.SetProgressValue(page.i); });
        return;
    }
    const double PW = pdf.PDFGetPageWidth();
    const double PH = pdf.PDFGetPageHeight();
    const float widthTwips = page.picture.widthTwips;
    const float heightTwips = page.picture.heightTwips;
    const bool larger = static_cast<float>(PW) < static_cast<float>(widthTwips / double(platform::kTwipsPerPixel)) ||
                        static_cast<float>(PH) < static_cast<float>(heightTwips / double(platform::kTwipsPerPixel));
    SlotStep(page, true);
    if (!page.pictureKnown) {
        return;
    }
    if (larger) {
        PlaceFitted(page, Cell{0, 0, PW, PH}, PH, true);
        return;
    }
    const double W = widthTwips / double(platform::kTwipsPerPixel);
    const double H = heightTwips / double(platform::kTwipsPerPixel);
    PlaceImage(page, (PW - W) / 2, (PH - H) / 2, W, H);
    Skip([&] { progress.SetProgressValue(page.i); });
}

} // namespace

void ComposePage(BuildPage& page) {
    static const GridLayout* const kGrids[] = {&kTwoAPage, &kFourAPage, &kEightAPage};
    const int imagesAPage = page.settings.imagesAPage;
    if (imagesAPage == 0) {
        ComposeOne(page);
    } else if (imagesAPage >= 1 && imagesAPage <= 3) {
        ComposeGrid(page, *kGrids[imagesAPage - 1]);
    }
}

} // namespace build
