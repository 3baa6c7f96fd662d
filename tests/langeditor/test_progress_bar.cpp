// The editor's progress bar: its range arithmetic and its look 9, drawn at the
// editor's size and colour and compared with reference pictures.
#include "langeditor/XPProgressBar.h"

#include "langeditor/ColorHelpers.h"

#include "tests/support/WidgetApplication.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

using tolvane::XPProgressBar;

namespace {

const std::filesystem::path kGoldenFolder = std::filesystem::path(QUILLEX_TEST_DATA) / "golden";

// The editor's bar: 2295 x 300 twips, green, look 9.
void MakeEditorBar(XPProgressBar& bar) {
    bar.Resize(153, 20);
    bar.SetColor(0x00FF00);
    bar.SetScrolling(9);
}

int32_t PixelAt(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

TEST(ProgressBar, ValueIsAPercentageOfMax) {
    struct Case {
        int32_t max, value, percent, readBack;
    };
    const Case cases[] = {
        {100, 50, 50, 50},    {201, 1, 0, 0}, {201, 100, 50, 100}, // 49.75 % rounds to 50; 100.5 to 100
        {201, 201, 100, 201}, {8, 1, 12, 1},  {10, 20, 100, 10},   // beyond Max draws as 100 % and stays there
        {0, 5, 0, 0},         {0, 0, 0, 0},                        // no range: nothing done, no division by zero
    };
    for (const Case& c : cases) {
        XPProgressBar bar;
        MakeEditorBar(bar);
        bar.SetMax(c.max);
        bar.SetValue(c.value);
        EXPECT_EQ(bar.Percent(), c.percent) << c.max << " " << c.value;
        EXPECT_EQ(bar.Value(), c.readBack) << c.max << " " << c.value;
    }
}

TEST(ProgressBar, Look9MatchesItsReferencePictures) {
    for (const int percent : {0, 50, 100}) {
        XPProgressBar bar;
        MakeEditorBar(bar);
        bar.SetValue(percent);
        const QImage drawn = bar.Image().convertToFormat(QImage::Format_RGB32);
        const std::filesystem::path golden = kGoldenFolder / ("look9_" + std::to_string(percent) + ".png");
        if (std::getenv("QUILLEX_UPDATE_GOLDEN") != nullptr) {
            drawn.save(QString::fromStdString(golden.string()));
        }
        const QImage expected = QImage(QString::fromStdString(golden.string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull()) << golden;
        EXPECT_EQ(drawn, expected) << percent << " %";
    }
}

TEST(ProgressBar, Look9ShadesFillBackgroundAndFrame) {
    XPProgressBar bar;
    MakeEditorBar(bar);
    bar.SetValue(50); // fill right = 74.5 rounded to even = 74; band height 8.5 -> 8
    const QImage image = bar.Image();
    ASSERT_EQ(image.size(), QSize(153, 20));
    EXPECT_EQ(PixelAt(image, 10, 3), 0x83F683);  // fill top, line 1 of 8 from &H96FF96 to &H00B400
    EXPECT_EQ(PixelAt(image, 10, 8), 0x00BE00);  // fill bottom starts at &H00BE00
    EXPECT_EQ(PixelAt(image, 10, 16), 0x00FF00); // and ends in the bar colour
    EXPECT_EQ(PixelAt(image, 73, 12), PixelAt(image, 10, 12));
    EXPECT_EQ(PixelAt(image, 74, 12), 0xC0C0C0); // past the fill: the flat silver band
    EXPECT_EQ(PixelAt(image, 100, 3), 0xF7F7F7); // background top from white to silver
    EXPECT_EQ(PixelAt(image, 100, 2), 0xEFEFEF); // inner frame line
    EXPECT_EQ(PixelAt(image, 100, 0), 0x686868); // outer frame
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFFFFFF);   // rounded corners
    EXPECT_EQ(PixelAt(image, 1, 1), 0x777777);
    EXPECT_EQ(PixelAt(image, 151, 1), 0x686868);
    EXPECT_EQ(PixelAt(image, 150, 19), 0x7D7E7F);
    EXPECT_EQ(PixelAt(image, 151, 17), 0xEFEFEF); // right inner line
    EXPECT_EQ(PixelAt(image, 100, 18), 0xEFEFEF); // bottom inner line
}

TEST(ProgressBar, BufferGrowsWithTheControlAndNeverShrinks) {
    XPProgressBar bar;
    bar.SetScrolling(9);
    EXPECT_TRUE(bar.Image().isNull()); // no size yet: nothing to draw into
    bar.Resize(40, 12);
    bar.SetValue(100);
    EXPECT_EQ(bar.Image().size(), QSize(40, 12));
    bar.Resize(20, 10);
    bar.DrawProgressBar();
    EXPECT_EQ(bar.Image().size(), QSize(20, 10));
    EXPECT_EQ(PixelAt(bar.Image(), 19, 9), 0xFFFFFF); // the corner of the smaller client area
    bar.Resize(0, 0);
    bar.DrawProgressBar();
    EXPECT_TRUE(bar.Image().isNull());
}

} // namespace

namespace {

QImage DrawLook(int32_t look, int32_t percent, int32_t orientation = 0, int width = 153, int height = 20) {
    XPProgressBar bar;
    bar.Resize(width, height);
    bar.SetColor(0xC06020);
    bar.SetOrientation(orientation);
    bar.SetScrolling(look);
    bar.SetValue(percent);
    return bar.Image();
}

TEST(ProgressBar, BlockLooksShowAStubWhenEmptyAndWholeBlocksWhenFull) {
    for (const int32_t look : {0, 1}) {
        const QImage empty = DrawLook(look, 0);
        // The stub: the fill band from x 4 to 12 at mid height, nothing to its right.
        EXPECT_EQ(PixelAt(empty, 5, 10), 0xC06020) << look;
        EXPECT_EQ(PixelAt(empty, 11, 10), look == 0 ? 0xFFFFFF : 0xC06020) << look; // look 0: the gap after a block
        EXPECT_EQ(PixelAt(empty, 13, 10), 0xFFFFFF) << look;
    }
    const QImage full = DrawLook(0, 100);
    // 100 / 98 of the inner width (156), cut back to whole 8-pixel steps from x 3 (155), less 4 past the edge.
    int lastFilled = 0;
    for (int x = 3; x < 153; ++x) {
        if (PixelAt(full, x, 10) == 0xC06020) {
            lastFilled = x;
        }
    }
    EXPECT_EQ(lastFilled, 150);
    for (int gapX = 10; gapX < 140; gapX += 8) { // white gaps of 2 pixels every 8
        EXPECT_EQ(PixelAt(full, gapX, 10), 0xFFFFFF) << gapX;
        EXPECT_EQ(PixelAt(full, gapX + 1, 10), 0xFFFFFF) << gapX;
        EXPECT_EQ(PixelAt(full, gapX + 2, 10), 0xC06020) << gapX;
    }
}

TEST(ProgressBar, FlatLooksFillTheirShareOfTheWidth) {
    const QImage look3 = DrawLook(3, 50);
    EXPECT_EQ(PixelAt(look3, 0, 0), tolvane::LightenColor(0xC06020, 100));
    EXPECT_EQ(PixelAt(look3, 75, 10), tolvane::LightenColor(0xC06020, 180)); // up to 50 % of 153 = 76.5 -> 76
    EXPECT_EQ(PixelAt(look3, 76, 10), 0xFFFFFF);

    const QImage look6 = DrawLook(6, 50);
    EXPECT_EQ(PixelAt(look6, 140, 10), 0x000000); // a dark bar
    EXPECT_EQ(PixelAt(look6, 0, 0), tolvane::BlendColors(0xC06020, 0, 200));

    const QImage look4 = DrawLook(4, 100);
    EXPECT_NE(PixelAt(look4, 0, 0), 0xFFFFFF);                              // the etched edge
    EXPECT_EQ(PixelAt(look4, 2, 10), tolvane::LightenColor(0xC06020, 140)); // its gradient starts at the left
    // Lines 0 to 149 from x 2 (the width less 4 at 100 %) end just inside the edge, in the light colour.
    EXPECT_EQ(PixelAt(look4, 151, 10), tolvane::LightenColor(0xC06020, 200));
    EXPECT_EQ(PixelAt(look4, 152, 10), PixelAt(look4, 152, 1)); // the edge's right side

    const QImage vertical = DrawLook(1, 50, 1, 20, 100);
    EXPECT_EQ(PixelAt(vertical, 10, 95), 0xC06020); // filled from the bottom
    EXPECT_EQ(PixelAt(vertical, 10, 20), 0xFFFFFF);
}

} // namespace

namespace {

// The first and last columns of `image` that hold a pixel darker than `limit` in every channel.
std::pair<int, int> DarkColumns(const QImage& image, int limit) {
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            if (qRed(rgb) < limit && qGreen(rgb) < limit && qBlue(rgb) < limit) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST(ProgressBar, PercentTextIsCentredAndShowsOnlyWhenAsked) {
    fixtures::WidgetApplication(); // text needs the fonts of an application
    XPProgressBar bar;
    bar.Resize(200, 30);
    bar.SetScrolling(3);
    bar.SetColor(0xFFFFFF); // a white bar: only the text is dark
    bar.SetValue(40);
    EXPECT_EQ(DarkColumns(bar.Image(), 100).second, -1);
    bar.SetShowText(true);
    const auto [first, last] = DarkColumns(bar.Image(), 100);
    ASSERT_GE(last, first);
    EXPECT_NEAR((first + last) / 2.0, 100.0, 3.0);
}

} // namespace
