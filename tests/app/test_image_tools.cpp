/*
 * Checks the image helpers on small generated pictures. The two flips must mirror pixels and undo
 * themselves. DrawPhotoBorder must lay a black, white, black frame whose thickness equals the
 * requested width and agrees with BorderBoxCount; it must also cover pictures too small for it,
 * leave a null image alone and give the same pixels when drawn twice. The anonymous helpers make a
 * solid RGB32 picture, read the frame as a run string along the middle row from the left edge, and
 * build the expected run string.
 */
#include "app/ImageTools.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillex;

namespace {

QImage Filled(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The frame as seen walking in from the left edge along the middle row:
// runs of 'b' (black), 'w' (white) up to the first untouched pixel.
std::string FrameFromLeft(const QImage& picture) {
    std::string runs;
    const int y = picture.height() / 2;
    for (int x = 0; x < picture.width(); ++x) {
        // RGB32 pixels come back with the top alpha byte set, so it is masked off before comparing
        // with pure black or white.
        const QRgb pixel = picture.pixel(x, y) & 0xFFFFFF;
        if (pixel == 0x000000) runs += 'b';
        else if (pixel == 0xFFFFFF) runs += 'w';
        else break;
    }
    return runs;
}

std::string Runs(int black, int white, int innerBlack) {
    // Builds the expected frame: Runs(2, 7, 1) is "bbwwwwwwwb", ten pixels for a border of width
    // 10.
    return std::string(size_t(black), 'b') + std::string(size_t(white), 'w') + std::string(size_t(innerBlack), 'b');
}

} // namespace

TEST(ImageToolsTest, FlipsMirrorAndTwiceGiveTheImageBack) {
    QImage picture(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.setPixel(x, y, qRgb(x * 80, y * 80, 7));
    const QImage original = picture;

    FlipHorizontal(picture);
    EXPECT_EQ(picture.pixel(0, 0), original.pixel(2, 0));
    EXPECT_EQ(picture.pixel(2, 1), original.pixel(0, 1));
    FlipHorizontal(picture);
    EXPECT_EQ(picture, original);

    FlipVertical(picture);
    EXPECT_EQ(picture.pixel(1, 0), original.pixel(1, 1));
    FlipVertical(picture);
    EXPECT_EQ(picture, original);
}

TEST(ImageToolsTest, BorderWidths) {
    struct Case {
        int width;
        int boxes;
        std::string frame;
    } cases[] = {{0, 0, ""},
                 {1, 1, Runs(1, 0, 0)},
                 {10, 10, Runs(2, 7, 1)},
                 {50, 49, Runs(2, 46, 2)},
                 {100, 98, Runs(2, 95, 3)}};
    for (const Case& c : cases) {
        // A fresh reddish picture per case keeps earlier borders out of the reading; the frame
        // reading stops at the first red pixel.
        QImage picture = Filled(300, 260, qRgb(200, 30, 30));
        DrawPhotoBorder(picture, c.width);
        EXPECT_EQ(BorderBoxCount(c.width), c.boxes) << c.width;
        EXPECT_EQ(FrameFromLeft(picture), c.frame) << c.width;
        // The frame is the same from every edge: the top row down the middle column.
        QImage turned = picture.transformed(QTransform().rotate(90));
        EXPECT_EQ(FrameFromLeft(turned), c.frame) << c.width;
    }
}

TEST(ImageToolsTest, ABorderWiderThanHalfThePictureCoversItWithLines) {
    QImage picture = Filled(40, 30, qRgb(1, 2, 3));
    DrawPhotoBorder(picture, 60);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) ASSERT_NE(picture.pixel(x, y) & 0xFFFFFF, 0x010203u) << x << "," << y;
    QImage empty;
    DrawPhotoBorder(empty, 50); // nothing to draw on, nothing fails
    EXPECT_TRUE(empty.isNull());
}

TEST(ImageToolsTest, ASecondBorderDrawsOverTheFirst) {
    QImage once = Filled(200, 200, qRgb(9, 9, 9));
    DrawPhotoBorder(once, 50);
    QImage twice = once;
    DrawPhotoBorder(twice, 50);
    EXPECT_EQ(once, twice);
}
