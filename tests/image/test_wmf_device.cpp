// Windows metafiles drawn through our device for libwmf's player: each
// drawing call, the window's mapping with either sign, bitmap records, and
// the framing when nothing lands in the picture.
#include "tests/image/metafiles/WmfBuilder.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RenderTestSupport.h"

#include "platform/ole/metafile.h"
#include "platform/ole/wmf_device.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <set>

using namespace rendertest;
using metafiles::WmfBuilder;

namespace {

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000; // as COLORREFs
const Bgra kRedPixel{0, 0, 255, 255}, kBluePixel{255, 0, 0, 255}, kNothing{0, 0, 0, 0};

std::unique_ptr<cDib32> Load(const std::vector<uint8_t>& bytes) {
    auto image = std::make_unique<cDib32>();
    EXPECT_TRUE(image->LoadPicture_Stream(ByteArray(bytes)));
    return image;
}

int CountPainted(const cDib32& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int painted = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) painted += Get(image, x, y)[3] != 0;
    return painted;
}

// A red rectangle over the picture's top left quarter, described in each
// window's own units: whichever way an axis runs, the same quarter is filled.
struct ExtentCase {
    const char* name;
    int16_t x, y, width, height;      // the window
    int16_t left, top, right, bottom; // the rectangle
    bool placeable;
};

class WindowExtents : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(WindowExtents, FillTheSameQuarterWhicheverWayTheAxesRun) {
    const ExtentCase& c = GetParam();
    WmfBuilder built;
    built.Window(c.x, c.y, c.width, c.height)
        .SolidBrush(kRed)
        .Select(0)
        .Pen(5, 0, 0) // no outline
        .Select(1)
        .Rectangle(c.left, c.top, c.right, c.bottom);
    // Placeable bounds always give the picture's size; their corners need
    // not be where the window puts the drawing.
    const auto loaded = Load(built.Bytes(c.placeable, 0, 0, 1440, 720));
    const cDib32& image = *loaded;
    ASSERT_EQ(image.Width(), 96);
    ASSERT_EQ(image.Height(), 48);
    EXPECT_EQ(Get(image, 10, 5), kRedPixel);
    EXPECT_EQ(Get(image, 40, 20), kRedPixel);
    EXPECT_EQ(Get(image, 60, 5), kNothing);
    EXPECT_EQ(Get(image, 10, 30), kNothing);
    EXPECT_NEAR(CountPainted(image, 0, 0, 96, 48), 48 * 24, 48 + 24);
}

INSTANTIATE_TEST_SUITE_P(
    Signs, WindowExtents,
    ::testing::Values(ExtentCase{"down_right", 0, 0, 96, 48, 0, 0, 48, 24, false},
                      ExtentCase{"up", 0, 48, 96, -48, 0, 48, 48, 24, false},
                      ExtentCase{"left", 96, 0, -96, 48, 96, 0, 48, 24, false},
                      ExtentCase{"up_and_left", 96, 48, -96, -48, 96, 48, 48, 24, false},
                      ExtentCase{"placeable_up_from_the_origin", 0, 0, 1440, -720, 0, 0, 720, -360, true},
                      ExtentCase{"placeable_up", 0, 720, 1440, -720, 0, 720, 720, 360, true},
                      ExtentCase{"placeable_elsewhere", 5000, 5000, 1440, 720, 5000, 5000, 5720, 5360, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each drawing call on a 96 x 48 window: where it must paint and where not.
struct CallCase {
    const char* name;
    std::function<void(WmfBuilder&)> draw;
    std::vector<std::pair<int, int>> painted, clear;
    Bgra colour; // of the first painted point
};

class DrawingCalls : public ::testing::TestWithParam<CallCase> {};

TEST_P(DrawingCalls, PaintWhereTheRecordSays) {
    fixtures::GuiApplication(); // text needs the desktop's fonts
    const CallCase& c = GetParam();
    WmfBuilder wmf;
    wmf.Window(0, 0, 96, 48).SolidBrush(kRed).Select(0).Pen(0, 0, kBlue).Select(1);
    c.draw(wmf);
    const auto loaded = Load(wmf.Bytes());
    const cDib32& image = *loaded;
    for (auto [x, y] : c.painted) EXPECT_NE(Get(image, x, y)[3], 0) << x << "," << y;
    for (auto [x, y] : c.clear) EXPECT_EQ(Get(image, x, y), kNothing) << x << "," << y;
    if (!c.painted.empty()) {
        EXPECT_EQ(Get(image, c.painted[0].first, c.painted[0].second), c.colour);
    }
}

const CallCase kCalls[] = {
    {"line",
     [](WmfBuilder& w) {
         w.Record(0x0214, {10, 0}).Record(0x0213, {10, 95});
     },
     {{50, 10}},
     {{50, 20}},
     kBluePixel},
    {"polyline",
     [](WmfBuilder& w) {
         w.Record(0x0325, {3, 0, 5, 48, 5, 48, 40});
     },
     {{20, 5}, {48, 30}},
     {{20, 30}},
     kBluePixel},
    {"polygon_filled_full_strength",
     [](WmfBuilder& w) {
         w.Record(0x0324, {3, 0, 47, 48, 0, 95, 47});
     },
     {{48, 30}, {48, 1}},
     {{2, 2}, {93, 2}},
     kRedPixel},
    {"poly_polygon_keeps_its_hole",
     [](WmfBuilder& w) {
         w.Record(0x0538, {2, 4, 4, 0, 0, 95, 0, 95, 47, 0, 47, 30, 10, 60, 10, 60, 38, 30, 38});
     },
     {{10, 24}},
     {{45, 24}},
     kRedPixel},
    {"winding_fills_the_hole",
     [](WmfBuilder& w) {
         w.Record(0x0106, {2}).Record(0x0538, {2, 4, 4, 0, 0, 95, 0, 95, 47, 0, 47, 30, 10, 60, 10, 60, 38, 30, 38});
     },
     {{45, 24}, {10, 24}},
     {},
     kRedPixel},
    {"ellipse",
     [](WmfBuilder& w) {
         w.Record(0x0418, {48, 96, 0, 0});
     },
     {{48, 24}},
     {{1, 1}, {94, 46}},
     kRedPixel},
    {"round_rectangle",
     [](WmfBuilder& w) {
         w.Record(0x061C, {30, 30, 48, 96, 0, 0});
     },
     {{48, 24}},
     {{0, 0}},
     kRedPixel},
    // Counter-clockwise from the right to the top: the upper right quarter.
    {"pie",
     [](WmfBuilder& w) {
         w.Record(0x081A, {0, 48, 24, 96, 48, 96, 0, 0});
     },
     {{60, 15}},
     {{30, 15}, {60, 35}},
     kRedPixel},
    {"chord",
     [](WmfBuilder& w) {
         w.Record(0x0830, {0, 48, 24, 96, 48, 96, 0, 0});
     },
     {{80, 10}},
     {{52, 20}, {30, 15}},
     kRedPixel},
    {"arc",
     [](WmfBuilder& w) {
         w.Pen(0, 4, kBlue).Select(2).Record(0x0817, {0, 48, 24, 96, 48, 96, 0, 0});
     },
     {{82, 7}},
     {{60, 15}, {14, 7}},
     kBluePixel},
    // An outline in the pen's blue with no fill, then filled from inside up to it.
    {"flood_fill_up_to_a_border",
     [](WmfBuilder& w) {
         w.Record(0x02FC, {1, 0, 0, 0}).Select(2).Rectangle(10, 10, 86, 38).SolidBrush(kRed).Select(3);
         w.Record(0x0548, {0, int32_t(kBlue & 0xFFFF), int32_t(kBlue >> 16), 24, 48}); // up to the border
     },
     {{48, 24}, {20, 20}, {10, 20}},
     {{5, 5}, {90, 44}},
     kRedPixel},
    {"flood_fill_record_of_three_parameters",
     [](WmfBuilder& w) {
         w.Record(0x02FC, {1, 0, 0, 0}).Select(2).Rectangle(10, 10, 86, 38).SolidBrush(kRed).Select(3);
         w.Record(0x0419, {int32_t(kBlue & 0xFFFF), int32_t(kBlue >> 16), 24, 48});
     },
     {{48, 24}, {20, 20}},
     {{5, 5}},
     kRedPixel},
    // Text whose record asks for its rectangle filled with the background colour.
    {"opaque_text_rectangle",
     [](WmfBuilder& w) {
         w.Font(-20, "DejaVu Sans").Select(2).Record(0x0201, {int32_t(kBlue & 0xFFFF), int32_t(kBlue >> 16)});
         w.Record(0x0102, {1}).Record(0x0A32, {30, 5, 2, 2, 0, 0, 60, 40, 'H' | 'i' << 8});
     },
     {{55, 38}, {2, 2}},
     {{70, 20}, {55, 45}},
     kBluePixel},
    // A region of one rectangle, (10, 10) to (50, 30), filled with the red brush.
    {"fill_region",
     [](WmfBuilder& w) {
         w.Record(0x06FF, {0, 6, 0, 0, 34, 1, 2, 10, 10, 50, 30, 2, 10, 30, 10, 50, 2}).Record(0x0228, {2, 0});
     },
     {{30, 20}, {10, 10}},
     {{60, 20}, {30, 35}},
     kRedPixel},
    {"pixel",
     [](WmfBuilder& w) {
         w.Record(0x041F, {int32_t(kBlue & 0xFFFF), int32_t(kBlue >> 16), 20, 30});
     },
     {{30, 20}},
     {{40, 20}},
     kBluePixel},
    {"pattern_fill",
     [](WmfBuilder& w) {
         w.Record(0x061D, {0x0021, 0x00F0, 48, 48, 0, 0});
     },
     {{10, 10}},
     {{60, 10}},
     kRedPixel},
    {"blackness",
     [](WmfBuilder& w) {
         w.Record(0x061D, {0x0042, 0x0000, 48, 48, 0, 0});
     },
     {{10, 10}},
     {{60, 10}},
     Bgra{0, 0, 0, 255}},
    {"clip_keeps_the_right_half",
     [](WmfBuilder& w) {
         w.Record(0x0416, {48, 96, 0, 48}).Rectangle(0, 0, 96, 48);
     },
     {{70, 20}},
     {{20, 20}},
     kRedPixel},
    {"no_operation_mix",
     [](WmfBuilder& w) { w.Record(0x0104, {11}).Rectangle(0, 0, 96, 48); },
     {},
     {{20, 20}},
     kNothing},
    {"black_mix",
     [](WmfBuilder& w) { w.Record(0x0104, {1}).Rectangle(0, 0, 96, 48); },
     {{20, 20}},
     {},
     Bgra{0, 0, 0, 255}},
};

INSTANTIATE_TEST_SUITE_P(Records, DrawingCalls, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WmfDrawing, HatchAndTextPaintPartOfTheirBox) {
    fixtures::GuiApplication();
    WmfBuilder hatch;
    hatch.Window(0, 0, 96, 48)
        .HatchBrush(kRed, 0)
        .Select(0)
        .Record(0x0102, {1})
        .Pen(5, 0, 0)
        .Select(1)
        .Rectangle(0, 0, 96, 48);
    const int hatched = CountPainted(*Load(hatch.Bytes()), 0, 0, 96, 48);
    EXPECT_GT(hatched, 96 * 2);
    EXPECT_LT(hatched, 96 * 48 / 2);

    WmfBuilder text;
    text.Window(0, 0, 96, 48).Font(-30, "DejaVu Sans").Select(0).Record(0x0209, {0, 0}).Text(2, 2, "WWWW");
    const auto loaded = Load(text.Bytes());
    const cDib32& image = *loaded;
    const int inked = CountPainted(image, 0, 0, 96, 40);
    EXPECT_GT(inked, 100);
    EXPECT_LT(inked, 96 * 40 * 9 / 10);
    bool black = false;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 96; ++x) black |= Get(image, x, y) == Bgra{0, 0, 0, 255};
    EXPECT_TRUE(black) << "the text colour at full strength";
}

// Text placed on its reference point as the context's alignment says.
TEST(WmfDrawing, TextAlignsOnItsReferencePoint) {
    fixtures::GuiApplication();
    struct Case {
        const char* name;
        uint16_t align;
        int16_t x;
        int left, right, top, bottom; // where the ink's edges must lie; -1: anywhere
    } const cases[] = {
        {"left_top", 0, 100, 100, -1, 100, -1},
        {"right_baseline", 2 | 24, 300, -1, 300, -1, 100},
        {"centre_bottom", 6 | 8, 200, -1, -1, -1, 95},
    };
    for (const Case& c : cases) {
        WmfBuilder wmf;
        wmf.Window(0, 0, 400, 200).Font(-20, "DejaVu Sans").Select(0).Record(0x012E, {c.align}).Text(c.x, 100, "MMMM");
        const auto loaded = Load(wmf.Bytes());
        const cDib32& image = *loaded;
        int left = 400, right = 0, top = 200, bottom = 0;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 400; ++x)
                if (Get(image, x, y)[3] != 0 && Get(image, x, y)[0] < 128)
                    left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y),
                    bottom = std::max(bottom, y + 1);
        ASSERT_GT(right, left) << c.name;
        EXPECT_GT(right - left, 50) << c.name;
        // Within the glyphs' side bearings and the space above capitals.
        const auto near = [&](int got, int want, int slack) { return want < 0 || std::abs(got - want) <= slack; };
        EXPECT_TRUE(near(left, c.left, 5)) << c.name << " " << left;
        EXPECT_TRUE(near(right, c.right, 5)) << c.name << " " << right;
        EXPECT_TRUE(near(top, c.top < 0 ? -1 : c.top + 2, 2)) << c.name << " " << top;
        EXPECT_TRUE(near(bottom, c.bottom, 2)) << c.name << " " << bottom;
        EXPECT_TRUE(c.align != (6 | 8) || std::abs((left + right) / 2 - c.x) <= 3) << c.name;
    }
}

// A picture far wider than high (or the reverse) squeezes its window's text
// along one axis, and a turned font between the two scales is sheared as
// well. The font engine cannot render such glyphs, and the process used to
// die on them.
TEST(WmfDrawing, TextSqueezedOrShearedByThePicturesShapeIsDrawn) {
    fixtures::GuiApplication();
    struct Case {
        const char* name;
        int16_t right, bottom; // the placeable bounds, in twips
        int16_t escapement;
    } const cases[] = {
        {"squeezed", 30000, 30, 0},
        {"squeezed and turned", 30000, 30, 300},
        {"stretched", 30, 30000, 0},
        {"stretched and turned", 30, 30000, 768},
        {"a little squeezed and turned", 6000, 600, 450},
    };
    for (const Case& c : cases) {
        WmfBuilder wmf;
        wmf.Window(0, 0, 100, 100).Font(-60, "DejaVu Sans", c.escapement).Select(0).Text(20, 20, "\xCDWg");
        const auto loaded = Load(wmf.Bytes(true, 0, 0, c.right, c.bottom));
        EXPECT_GT(CountPainted(*loaded, 0, 0, loaded->Width(), loaded->Height()), 0) << c.name;
    }
}

// The 2 x 2 bitmap drawn over the whole picture by each bitmap record.
struct BitmapCase {
    const char* name;
    uint16_t function;
    int16_t windowY, windowHeight, y, height;
};

class BitmapRecords : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapRecords, PlaceAndScaleTheBitmapUpright) {
    const BitmapCase& c = GetParam();
    WmfBuilder wmf;
    wmf.Window(0, c.windowY, 96, c.windowHeight)
        .StretchBitmap(c.function, metafiles::TwoByTwoDib(), 0, 0, 2, 2, 0, c.y, 96, c.height);
    const auto loaded = Load(wmf.Bytes());
    const cDib32& image = *loaded;
    EXPECT_EQ(Get(image, 10, 5), kRedPixel);
    EXPECT_EQ(Get(image, 85, 5), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(Get(image, 10, 40), kBluePixel);
    EXPECT_EQ(Get(image, 85, 40), (Bgra{0, 255, 0, 255}));
    EXPECT_EQ(CountPainted(image, 0, 0, 96, 48), 96 * 48);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BitmapRecords,
                         ::testing::Values(BitmapCase{"stretch_dib_bits", 0x0F43, 0, 48, 0, 48},
                                           BitmapCase{"dib_stretch_blt", 0x0B41, 0, 48, 0, 48},
                                           // In a window whose y runs up, a negative height runs down.
                                           BitmapCase{"stretch_dib_bits_y_up", 0x0F43, 48, -48, 48, -48},
                                           BitmapCase{"dib_stretch_blt_y_up", 0x0B41, 48, -48, 48, -48}),
                         [](const auto& info) { return std::string(info.param.name); });

// The record making a brush of the 2 x 2 bitmap.
WmfBuilder& PatternBrush(WmfBuilder& wmf) {
    std::vector<uint16_t> words = {5, 0}; // a device-independent pattern, RGB colours
    const std::vector<uint8_t> dib = metafiles::TwoByTwoDib();
    for (size_t i = 0; i < dib.size(); i += 2) words.push_back(uint16_t(dib[i] | dib[i + 1] << 8));
    return wmf.Record(0x0142, words);
}

// A brush of the 2 x 2 bitmap tiles it in target pixels.
TEST(WmfDrawing, PatternBrushTilesItsBitmap) {
    WmfBuilder wmf;
    PatternBrush(wmf.Window(0, 0, 96, 48)).Select(0).Pen(5, 0, 0).Select(1).Rectangle(0, 0, 96, 48);
    const auto loaded = Load(wmf.Bytes());
    const cDib32& image = *loaded;
    std::set<Bgra> colours;
    for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {10, 11}, {11, 11}}) colours.insert(Get(image, x, y));
    EXPECT_EQ(colours, (std::set<Bgra>{kRedPixel, kBluePixel, {0, 255, 0, 255}, {255, 255, 255, 255}}));
}

// Every bitmap a play reads is given back when the play ends, however it
// ends: with a pattern brush still selected (which libwmf hands back itself,
// so nothing may be freed twice), and when a record libwmf refuses stops it
// with brushes and bitmaps still held. Under a sanitizer, whose leak checker
// finds what is kept, only the plays run.
TEST(WmfDrawing, EveryBitmapAPlayReadsIsFreedWhenItEnds) {
    fixtures::GuiApplication();
    WmfBuilder selected, stopped;
    PatternBrush(selected.Window(0, 0, 96, 48)).Select(0).Rectangle(0, 0, 96, 48);
    PatternBrush(stopped.Window(0, 0, 96, 48))
        .Select(0)
        .Rectangle(0, 0, 96, 48)
        .Record(0x0538, {2, 0xFFFF, 3, 95, 0, 95, 47, 47, 0}); // more points than the record holds
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"brush left selected", selected.Bytes()},
        {"stopped by a refused record", stopped.Bytes()},
        {"fuzzer's finding",
         fixtures::ReadFile(std::string(QUILLEX_TEST_DATA) + "/../../fuzz/corpus/wmf_drawing/wmf-bitmap-leak.wmf")},
    };
    // Each bitmap kept costs its pixels and over a hundred bytes a play;
    // what the painter caches comes and goes by a few dozen bytes. The watch
    // also counts what Qt's own threads take meanwhile, so a leak shows as
    // the least of a few rounds: it is there in every round, they are not.
    constexpr int kPlays = 20;
    constexpr int kRounds = 3;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(platform::CheckWindowsMetafile(bytes));
        QImage target(48, 32, QImage::Format_ARGB32_Premultiplied);
        const auto play = [&] { platform::PlayWindowsMetafile(bytes, std::nullopt, target); };
        play(); // what the painter keeps from its first use stays
        int64_t kept = INT64_MAX;
        for (int round = 0; round < kRounds; ++round)
            kept = std::min(kept, alloctest::HeapBytesKeptBy([&] {
                                for (int i = 0; i < kPlays; ++i) play();
                            }));
        if (alloctest::CanWatchHeap()) {
            EXPECT_LT(kept, kPlays * 64);
        }
    }
}

TEST(WmfDrawing, BitmapSourceRectangleCountsRowsFromTheBottom) {
    WmfBuilder wmf;
    wmf.Window(0, 0, 96, 48).StretchBitmap(0x0F43, metafiles::TwoByTwoDib(), 1, 0, 1, 1, 48, 0, 48, 48);
    const auto loaded = Load(wmf.Bytes());
    const cDib32& image = *loaded;
    EXPECT_EQ(Get(image, 70, 24), (Bgra{0, 255, 0, 255})); // the bottom row's right pixel
    EXPECT_EQ(Get(image, 20, 24), kNothing);
}

TEST(WmfDrawing, NothingInsideTheFrameIsFramedByWhatIsPainted) {
    // The window is set only after the drawing, so the placeable bounds
    // frame it; they lie far from it.
    WmfBuilder wmf;
    wmf.Record(0x0103, {8}).SolidBrush(kRed).Select(0).Rectangle(-3000, -3000, -2280, -2640);
    const auto loaded = Load(wmf.Bytes(true, 0, 0, 1440, 720));
    const cDib32& image = *loaded;
    EXPECT_GT(CountPainted(image, 0, 0, image.Width(), image.Height()), image.Width() * image.Height() / 2);

    // A metafile that paints nothing at all is no picture.
    WmfBuilder empty;
    empty.Window(0, 0, 96, 48).SolidBrush(kRed).Select(0);
    cDib32 nothing;
    EXPECT_FALSE(nothing.LoadPicture_Stream(ByteArray(empty.Bytes())));
}

// Clip rectangles whose edges fall inside pixels, in a window of 100 units
// on 40 pixels running down or up: a pixel is painted whole when its centre
// lies inside the clip and left alone when not, as a screen clips.
TEST(WmfDrawing, ClipsTakeWholePixelsByTheirCentres) {
    for (const bool up : {false, true}) {
        SCOPED_TRACE(up ? "y up" : "y down");
        const auto y = [&](int16_t units) { return int16_t(up ? 100 - units : units); };
        WmfBuilder wmf;
        wmf.Window(0, y(0), 100, up ? -100 : 100).SolidBrush(kRed).Select(0).Pen(5, 0, 0).Select(1);
        wmf.Record(0x0416, {y(77), 89, y(13), 11})
            .Record(0x0415, {y(52), 61, y(29), 33})
            .Rectangle(0, y(0), 100, y(100));
        QImage played(40, 40, QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(platform::PlayWindowsMetafile(wmf.Bytes(), std::nullopt, played));
        const auto inside = [](double at, double from, double to) { return at > from && at < to; };
        for (int py = 0; py < 40; ++py)
            for (int px = 0; px < 40; ++px) {
                const double cx = (px + 0.5) * 2.5, cy = (py + 0.5) * 2.5; // the centre, in units running down
                const bool clipped =
                    inside(cx, 11, 89) && inside(cy, 13, 77) && !(inside(cx, 33, 61) && inside(cy, 29, 52));
                EXPECT_EQ(played.pixel(px, py), clipped ? 0xFFFF0000u : 0u) << px << "," << py;
            }
    }
}

// Clip regions cut by nested exclusions in a picture 30,000 pixels high:
// one of a few dozen rectangles keeps its holes, one of hundreds (more than
// the painter lays out at once over that height) clips to its bounds.
TEST(WmfDrawing, ClipOfTooManyRectanglesTakesItsBounds) {
    constexpr int16_t kHeight = 30000;
    for (const auto& [exclusions, holesPainted] : {std::pair{4, false}, {16, true}}) {
        SCOPED_TRACE(exclusions);
        WmfBuilder wmf;
        wmf.Window(0, 0, 40, kHeight).SolidBrush(kRed).Select(0).Pen(5, 0, 0).Select(1);
        wmf.Record(0x0416, {kHeight, 36, 0, 0});
        for (int16_t i = 0; i < exclusions; ++i)
            wmf.Record(0x0415, {int16_t(kHeight - i), int16_t(2 * i + 2), i, int16_t(2 * i + 1)});
        wmf.Rectangle(0, 0, 40, kHeight);
        QImage played(40, kHeight, QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(platform::PlayWindowsMetafile(wmf.Bytes(), std::nullopt, played));
        EXPECT_EQ(played.pixel(0, 15000), 0xFFFF0000u);
        EXPECT_EQ(played.pixel(3, 15000), holesPainted ? 0xFFFF0000u : 0u);
        EXPECT_EQ(played.pixel(38, 15000), 0u);
    }
}

// A polygon whose edges cross each row hundreds of times is painted
// unsmoothed, every pixel whole or untouched; a plain one keeps its
// smoothed edges.
TEST(WmfDrawing, OnlyPolygonsOfFewCrossingsARowAreSmoothed) {
    for (const int points : {3, 2001}) {
        SCOPED_TRACE(points);
        std::vector<uint16_t> polygon = {uint16_t(points)};
        for (int i = 0; i < points; ++i) {
            const double angle = i * 2 * std::numbers::pi * (points / 2) / points; // a star of the points
            polygon.push_back(uint16_t(std::lround(50 + 45 * std::cos(angle))));
            polygon.push_back(uint16_t(std::lround(50 + 45 * std::sin(angle))));
        }
        WmfBuilder wmf;
        wmf.Window(0, 0, 100, 100).SolidBrush(kRed).Select(0).Pen(5, 0, 0).Select(1).Record(0x0324, polygon);
        QImage played(100, 100, QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(platform::PlayWindowsMetafile(wmf.Bytes(), std::nullopt, played));
        int partial = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) partial += qAlpha(played.pixel(x, y)) % 255 != 0;
        EXPECT_EQ(partial > 0, points == 3) << partial;
    }
}

// Records past what libwmf can keep cheaply are left out, and a region of
// more rectangles than it can join cheaply is its declared bounds: where
// each shows on a 100 x 100 picture, filled in red after the clip records.
TEST(WmfDrawing, RecordsPastLibwmfsLimitsAreLeftOut) {
    const auto exclude = [](WmfBuilder& w, int16_t x) { w.Record(0x0415, {60, int16_t(x + 1), 40, x}); };
    const auto intersectLeftHalf = [](WmfBuilder& w) { w.Record(0x0416, {100, 50, 0, 0}); };
    // A region of one band of rectangles between x = 10 and 20 declaring
    // bounds of (10, 10) to (90, 90), filled in blue; libwmf fills the
    // bounds of such a region itself, so the one taken as its bounds
    // shows no change.
    const auto fillRegion = [&](WmfBuilder& w, uint16_t rectangles) {
        const uint16_t edges = uint16_t(2 * rectangles);
        std::vector<uint16_t> region = {0, 6, 0, 0, 0, 1, edges, 10, 10, 90, 90, edges, 10, 90};
        for (uint16_t i = 0; i < rectangles; ++i)
            region.insert(region.end(), {uint16_t(10 + 2 * (i % 5)), uint16_t(11 + 2 * (i % 5))});
        region.push_back(edges);
        w.Record(0x06FF, region).SolidBrush(kBlue).Record(0x0228, {2, 3});
    };
    struct Case {
        const char* name;
        std::function<void(WmfBuilder&)> records;
        std::vector<std::pair<int, int>> painted, clear;
    } const cases[] = {
        {"sixteen exclusions in force, the rest left out",
         [&](WmfBuilder& w) {
             for (int16_t i = 0; i < 20; ++i) exclude(w, int16_t(2 + 4 * i));
             w.Rectangle(0, 0, 100, 100);
         },
         {{78, 50}, {90, 50}},
         {{2, 50}, {62, 50}}},
        {"a restored state's exclusions are out of force",
         [&](WmfBuilder& w) {
             w.Record(0x001E, {});
             for (int16_t i = 0; i < 16; ++i) exclude(w, int16_t(2 + 4 * i));
             w.Record(0x0127, {-1});
             exclude(w, 90);
             w.Rectangle(0, 0, 100, 100);
         },
         {{2, 50}},
         {{90, 50}}},
        {"clip records past 1024 in force left out",
         [&](WmfBuilder& w) {
             for (int i = 0; i < 1024; ++i) w.Record(0x0416, {100, 100, 0, 0});
             intersectLeftHalf(w);
             w.Rectangle(0, 0, 100, 100);
         },
         {{10, 50}, {70, 50}},
         {}},
        {"clip records in restored states are out of force",
         [&](WmfBuilder& w) {
             w.Record(0x001E, {});
             for (int i = 0; i < 1024; ++i) w.Record(0x0416, {100, 100, 0, 0});
             w.Record(0x0127, {-1});
             intersectLeftHalf(w);
             w.Rectangle(0, 0, 100, 100);
         },
         {{10, 50}},
         {{70, 50}}},
        {"a region of more than 4096 rectangles is its bounds",
         [&](WmfBuilder& w) { fillRegion(w, 4097); },
         {{10, 50}, {50, 50}},
         {{95, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WmfBuilder wmf;
        wmf.Window(0, 0, 100, 100).SolidBrush(kRed).Select(0).Pen(5, 0, 0).Select(1);
        wmf.Record(0x0416, {100, 100, 0, 0});
        c.records(wmf);
        QImage played(100, 100, QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(platform::PlayWindowsMetafile(wmf.Bytes(), std::nullopt, played));
        for (auto [x, y] : c.painted) EXPECT_NE(played.pixel(x, y), 0u) << x << "," << y;
        for (auto [x, y] : c.clear) EXPECT_EQ(played.pixel(x, y), 0u) << x << "," << y;
    }
}

// A dashed line across the picture keeps its gaps, and so does one running
// far past it on both sides, which is cut to near the picture first.
TEST(WmfDrawing, DashedOutlinesFarLargerThanThePictureKeepTheirGaps) {
    for (const int16_t reach : {0, 2000}) {
        SCOPED_TRACE(reach);
        WmfBuilder wmf;
        wmf.Window(0, 0, 100, 100).Pen(1, 0, kBlue).Select(0);
        wmf.Record(0x0214, {50, int16_t(-reach)}).Record(0x0213, {50, int16_t(100 + reach)});
        QImage played(100, 100, QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(platform::PlayWindowsMetafile(wmf.Bytes(), std::nullopt, played));
        int gaps = 0;
        for (int x = 2; x < 98; ++x) gaps += qAlpha(played.pixel(x, 50)) < 128;
        EXPECT_GT(gaps, 0);
    }
}

// Flood fills against pictures kept of what they paint (in floods/): each
// must go on filling exactly the same pixels in the same brush, patterns
// and hatches lined up with the picture's corner.
struct FloodCase {
    const char* name;
    int16_t width, height;         // the window
    int targetWidth, targetHeight; // the picture played
    std::function<void(WmfBuilder&)> draw;
};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kBorder = 0, kSurface = 1;

WmfBuilder& Flood(WmfBuilder& wmf, int32_t type, uint32_t colour, int16_t x, int16_t y) {
    return wmf.Record(0x0548, {type, int32_t(colour & 0xFFFF), int32_t(colour >> 16), y, x});
}

// Objects 0 to 2: a white brush that has covered the whole window, then a
// blue pen and no brush, selected for outlines.
WmfBuilder& WhiteWithOutlines(WmfBuilder& wmf, int16_t width, int16_t height) {
    wmf.SolidBrush(kWhite).Select(0).Record(0x061D, {0x0021, 0x00F0, height, width, 0, 0});
    return wmf.Pen(0, 0, kBlue).Select(1).Record(0x02FC, {1, 0, 0, 0}).Select(2);
}

WmfBuilder& BluePixel(WmfBuilder& wmf, int16_t x, int16_t y) {
    return wmf.Record(0x041F, {int32_t(kBlue & 0xFFFF), int32_t(kBlue >> 16), y, x});
}

const FloodCase kFloods[] = {
    {"border_solid", 40, 30, 40, 30,
     [](WmfBuilder& w) {
         w.Pen(0, 0, kBlue).Select(0).Record(0x02FC, {1, 0, 0, 0}).Select(1).Rectangle(5, 5, 35, 25);
         Flood(w.SolidBrush(kRed).Select(2), kBorder, kBlue, 20, 15);
     }},
    {"surface_solid_inside_a_smoothed_ellipse", 40, 30, 40, 30,
     [](WmfBuilder& w) {
         WhiteWithOutlines(w, 40, 30).Record(0x0418, {27, 36, 3, 4});
         Flood(w.SolidBrush(kRed).Select(3), kSurface, kWhite, 20, 15);
     }},
    {"surface_hatched_transparent", 40, 30, 40, 30,
     [](WmfBuilder& w) {
         WhiteWithOutlines(w, 40, 30).Record(0x0418, {27, 36, 3, 4}).Record(0x0102, {1});
         Flood(w.HatchBrush(kRed, 5).Select(3), kSurface, kWhite, 20, 15);
     }},
    {"surface_hatched_opaque", 40, 30, 40, 30,
     [](WmfBuilder& w) {
         WhiteWithOutlines(w, 40, 30).Record(0x0418, {27, 36, 3, 4});
         w.Record(0x0102, {2}).Record(0x0201, {0xFF00, 0});
         Flood(w.HatchBrush(kRed, 2).Select(3), kSurface, kWhite, 20, 15);
     }},
    {"border_pattern_at_an_odd_corner", 40, 30, 40, 30,
     [](WmfBuilder& w) {
         w.Pen(0, 0, kBlue).Select(0).Record(0x02FC, {1, 0, 0, 0}).Select(1).Rectangle(7, 5, 33, 26);
         Flood(PatternBrush(w).Select(2), kBorder, kBlue, 20, 15);
     }},
    // Two filled holes and an outlined island whose inside is not reached.
    {"surface_around_holes", 60, 40, 60, 40,
     [](WmfBuilder& w) {
         WhiteWithOutlines(w, 60, 40).Rectangle(2, 2, 58, 38).Record(0x0418, {30, 54, 10, 38});
         w.SolidBrush(kBlue).Select(3).Pen(5, 0, 0).Select(4).Rectangle(10, 10, 20, 20).Rectangle(30, 8, 34, 30);
         Flood(w.SolidBrush(kRed).Select(5), kSurface, kWhite, 6, 30);
     }},
    // The fill winds through a gap on the right, then one on the left, and stops at a full row.
    {"tall_and_three_wide", 3, 300, 3, 300,
     [](WmfBuilder& w) {
         WhiteWithOutlines(w, 3, 300);
         BluePixel(BluePixel(w, 0, 100), 1, 100);
         BluePixel(BluePixel(w, 1, 200), 2, 200);
         BluePixel(BluePixel(BluePixel(w, 0, 250), 1, 250), 2, 250);
         Flood(PatternBrush(w).Select(3), kSurface, kWhite, 1, 10);
     }},
    {"tall_and_one_wide", 1, 200, 1, 200,
     [](WmfBuilder& w) { Flood(BluePixel(w, 0, 120).HatchBrush(kRed, 0).Select(0), kBorder, kBlue, 0, 10); }},
    {"exclusive_or_mix", 40, 30, 40, 30,
     [](WmfBuilder& w) {
         WhiteWithOutlines(w, 40, 30).Record(0x0418, {27, 36, 3, 4}).Record(0x0104, {7});
         Flood(w.SolidBrush(kRed).Select(3), kSurface, kWhite, 20, 15);
     }},
    // The region is found across the whole picture but painted only inside the clip.
    {"clipped_to_a_rectangle_less_a_hole", 60, 40, 60, 40,
     [](WmfBuilder& w) {
         WhiteWithOutlines(w, 60, 40).Rectangle(3, 3, 57, 37);
         w.Record(0x0416, {40, 50, 0, 10}).Record(0x0415, {25, 30, 15, 20});
         Flood(w.SolidBrush(kRed).Select(3), kSurface, kWhite, 5, 20);
     }},
    // A window five times the picture: the hatch keeps its size in pixels.
    {"border_hatched_in_a_scaled_window", 200, 150, 40, 30,
     [](WmfBuilder& w) {
         w.Pen(0, 0, kBlue).Select(0).Record(0x02FC, {1, 0, 0, 0}).Select(1).Rectangle(20, 20, 180, 130);
         Flood(w.HatchBrush(kRed, 4).Select(2), kBorder, kBlue, 100, 75);
     }},
};

void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }

class Floods : public ::testing::TestWithParam<FloodCase> {};

TEST_P(Floods, FillTheSamePixelsAsBefore) {
    const FloodCase& c = GetParam();
    WmfBuilder wmf;
    c.draw(wmf.Window(0, 0, c.width, c.height));
    const std::vector<uint8_t> bytes = wmf.Bytes();
    ASSERT_TRUE(platform::CheckWindowsMetafile(bytes));
    QImage played(c.targetWidth, c.targetHeight, QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(platform::PlayWindowsMetafile(bytes, std::nullopt, played));
    const std::string golden = std::string(QUILLEX_TEST_DATA) + "/metafiles/floods/" + c.name + ".png";
    const QImage want = QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(want.size(), played.size()) << golden;
    int differing = 0;
    QPoint first;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (want.pixel(x, y) != played.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}

INSTANTIATE_TEST_SUITE_P(Golden, Floods, ::testing::ValuesIn(kFloods),
                         [](const auto& info) { return std::string(info.param.name); });

std::string RealFile(const std::string& name) { return std::string(QUILLEX_TEST_DATA) + "/metafiles/real/" + name; }

QRect PaintedBox(const std::function<int(int, int)>& alpha, int width, int height) {
    QRect box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alpha(x, y) > 128) box |= QRect(x, y, 1, 1);
    return box;
}

// An icon that an office program wrote as a metafile, drawn large, against
// the drawing it was made from, painted part onto painted part (the
// metafile's frame need not be the drawing's).
TEST(RealWindowsMetafiles, IconsMatchTheirSourceDrawings) {
    for (const std::string name : {"folder-music-symbolic"}) {
        fixtures::TempDir dir;
        const std::string png = dir.file("reference.png");
        ASSERT_TRUE(fixtures::RunCommand("rsvg-convert -w 160 -h 160 -o " + fixtures::Quote(png) + " " +
                                         fixtures::Quote(RealFile(name + ".svg"))));
        const fixtures::Decoded reference = fixtures::DecodeWithImageMagick(png);
        ASSERT_EQ(reference.width, 160);
        const auto theirs = [&](int x, int y) { return int(reference.rgba[(size_t(y) * 160 + size_t(x)) * 4 + 3]); };

        const std::vector<uint8_t> bytes = fixtures::ReadFile(RealFile(name + ".wmf"));
        ASSERT_TRUE(platform::CheckWindowsMetafile(bytes)) << name;
        QImage drawing(160, 160, QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(platform::PlayWindowsMetafile(bytes, std::nullopt, drawing)) << name;
        const auto ours = [&](int x, int y) { return qAlpha(drawing.pixel(x, y)); };

        const QRect want = PaintedBox(theirs, 160, 160), got = PaintedBox(ours, 160, 160);
        ASSERT_GT(want.width(), 100) << name;
        ASSERT_GT(got.width(), 100) << name;
        int differing = 0;
        for (int y = want.top(); y <= want.bottom(); ++y)
            for (int x = want.left(); x <= want.right(); ++x) {
                const int ox = got.left() + (x - want.left()) * got.width() / want.width();
                const int oy = got.top() + (y - want.top()) * got.height() / want.height();
                differing += std::abs(ours(ox, oy) - theirs(x, y)) > 128;
            }
        EXPECT_LT(differing, want.width() * want.height() / 20) << name;
    }
}

// One bitmap record lays a 100 x 75 picture on a 190 x 277 mm page: at its
// place and size, in its own colours, and nothing else painted.
TEST(RealWindowsMetafiles, BitmapLandsWhereTheRecordPutsIt) {
    cDib32 image;
    ASSERT_TRUE(image.LoadPicture_File(RealFile("apples.wmf")));
    ASSERT_EQ(image.Width(), 718);
    ASSERT_EQ(image.Height(), 1047);
    // The destination: 7736, 12527, 3527 x 2645 hundredths of a millimetre
    // on a window of 19000 x 27700.
    const double left = 7736.0 / 19000 * 718, top = 12527.0 / 27700 * 1047;
    const double width = 3527.0 / 19000 * 718, height = 2645.0 / 27700 * 1047;
    EXPECT_EQ(CountPainted(image, 0, 0, 718, 1047),
              CountPainted(image, int32_t(left), int32_t(top), int32_t(left + width) + 1, int32_t(top + height) + 1));
    EXPECT_NEAR(CountPainted(image, 0, 0, 718, 1047), width * height, width + height + 1);
    const fixtures::Decoded gif = fixtures::DecodeWithImageMagick(RealFile("apples.gif"));
    ASSERT_EQ(gif.width, 100);
    int compared = 0, differing = 0;
    for (int y = 2; y < 73; y += 5)
        for (int x = 2; x < 98; x += 5) {
            const uint8_t* want = &gif.rgba[(size_t(y) * 100 + size_t(x)) * 4];
            const Bgra got =
                Get(image, int32_t(left + (x + 0.5) * width / 100), int32_t(top + (y + 0.5) * height / 75));
            ++compared;
            differing +=
                std::abs(got[2] - want[0]) > 40 || std::abs(got[1] - want[1]) > 40 || std::abs(got[0] - want[2]) > 40;
        }
    EXPECT_LT(differing, compared / 10);
}

} // namespace
