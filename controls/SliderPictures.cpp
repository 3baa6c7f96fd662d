/*
 * Builds the slider's pictures pixel by pixel in memory. The groove pieces are four-pixel-high
 * columns of fixed colours, the handle is a grey shape with an outline on a transparent field, and
 * the background is a vertical gradient. Colours in the tables are 0xBBGGRR and go through the
 * platform's conversion before they are stored.
 */
#include "controls/SliderPictures.h"

#include "platform/colorref_colour.h"

#include <QColor>

#include <initializer_list>

namespace controls {

namespace {

// Colours as 0xBBGGRR.
QRgb Rgb(int colour) { return platform::ColorRefToQColor(colour).rgb(); }

constexpr int kOutline = 0xD1D1CF;
constexpr int kUpperInner = 0xFFFFFF;
constexpr int kLowerInner = 0xEAEAE7;
constexpr int kCorner = 0xF5F5F5;

// Each inner list is one column, top to bottom, so the image's width is the number of lists; every
// table here gives four colours to fill the four rows.
QImage Columns(std::initializer_list<std::initializer_list<int>> columns) {
    QImage image(int(columns.size()), 4, QImage::Format_RGB32);
    int x = 0;
    for (const auto& column : columns) {
        int y = 0;
        for (int colour : column) {
            image.setPixel(x, y++, Rgb(colour));
        }
        ++x;
    }
    return image;
}

} // namespace

QImage SliderHandlePicture() {
    constexpr int kWidth = 10;
    constexpr int kHeight = 18;
    constexpr int kSquareRows = 13; // then the sides narrow to the point
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRgb outline = Rgb(0x6F6259);
    for (int y = 0; y < kHeight; ++y) {
        // Rows 0 to 12 span the full width. From row 13 each row is inset one pixel more on each
        // side, so row 17 would run from x 5 to x 4, and the loop stops there.
        const int inset = y < kSquareRows ? 0 : y - kSquareRows + 1;
        const int left = inset;
        const int right = kWidth - 1 - inset;
        if (left > right) {
            break;
        }
        // A light grey face getting darker towards the bottom.
        const int grey = 250 - y * 40 / kHeight;
        for (int x = left; x <= right; ++x) {
            // A row only two pixels wide (left + 1 >= right), which is row 16, is all outline and
            // closes the point.
            const bool edge = x == left || x == right || y == 0 || (y == kHeight - 1) || (left + 1 >= right);
            image.setPixel(x, y, edge ? outline : qRgb(grey, grey, grey));
        }
    }
    return image;
}

QImage SliderLeftCapPicture() {
    return Columns({{kCorner, kOutline, kOutline, kCorner},
                    {kOutline, kUpperInner, kLowerInner, kOutline},
                    {kOutline, kUpperInner, kLowerInner, kOutline}});
}

QImage SliderMiddlePicture() { return Columns({{kOutline, kUpperInner, kLowerInner, kOutline}}); }

QImage SliderRightCapPicture() {
    return Columns({{kOutline, kUpperInner, kLowerInner, kOutline}, {kCorner, 0xB4B5B3, 0xBABCB9, kCorner}});
}

QImage SliderBackgroundPicture() {
    QImage image(309, 23, QImage::Format_RGB32);
    const QColor top(255, 251, 214);   // pale yellow
    const QColor bottom(247, 204, 41); // deep yellow
    for (int y = 0; y < image.height(); ++y) {
        // t runs from 0 to 1 over the 23 rows; the int conversion truncates, so the last row is
        // exactly the bottom colour.
        const double t = double(y) / (image.height() - 1);
        const QRgb colour =
            qRgb(int(top.red() + (bottom.red() - top.red()) * t), int(top.green() + (bottom.green() - top.green()) * t),
                 int(top.blue() + (bottom.blue() - top.blue()) * t));
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

} // namespace controls
