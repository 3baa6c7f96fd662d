// The editor's progress bar: its range arithmetic and its look 9, drawn at the
// editor's size and colour and compared with reference pictures.
#include "langeditor/XPProgressBar.h"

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
        {100, 50, 50, 50},   {201, 1, 0, 0},     {201, 100, 50, 100}, // 49.75 % rounds to 50; 100.5 to 100
        {201, 201, 100, 201}, {8, 1, 12, 1},      {10, 20, 100, 10},  // beyond Max draws as 100 % and stays there
        {0, 5, 0, 0},         {0, 0, 0, 0},                            // no range: nothing done, no division by zero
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
    EXPECT_EQ(PixelAt(image, 74, 12), 0xC0C0C0);  // past the fill: the flat silver band
    EXPECT_EQ(PixelAt(image, 100, 3), 0xF7F7F7);  // background top from white to silver
    EXPECT_EQ(PixelAt(image, 100, 2), 0xEFEFEF);  // inner frame line
    EXPECT_EQ(PixelAt(image, 100, 0), 0x686868);  // outer frame
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFFFFFF);    // rounded corners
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
