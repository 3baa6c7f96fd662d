// The build's panel picture: a JPEG decoded at a small scale and fitted into
// the panel, and files it cannot read refused without a picture.
#include "app/PictureThumbnail.h"
#include "tests/support/Fixtures.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace quillex;

TEST(ScaledJpegPicture, APhotoIsFittedUprightAndInItsColours) {
    fixtures::TempDir dir;
    // Top half red, bottom half blue, large enough that the smallest scale is taken.
    const std::string photo = dir.file("photo.jpg");
    ASSERT_TRUE(fixtures::RunCommand("convert -size 1600x800 xc:blue -fill red -draw 'rectangle 0,0 1599,399' "
                                     "-quality 95 " +
                                     fixtures::Quote(photo)));
    const QImage shown = ScaledJpegPicture(photo, QSize(62, 62));
    ASSERT_EQ(shown.size(), QSize(62, 31));
    EXPECT_EQ(QColor(shown.pixel(31, 3)).red(), 254);
    EXPECT_LT(QColor(shown.pixel(31, 28)).red(), 10);
    EXPECT_GT(QColor(shown.pixel(31, 28)).blue(), 240);
    // A picture smaller than the box is never enlarged.
    const std::string small = dir.file("small.jpg");
    ASSERT_TRUE(fixtures::RunCommand("convert -size 20x10 xc:green " + fixtures::Quote(small)));
    EXPECT_EQ(ScaledJpegPicture(small, QSize(62, 62)).size(), QSize(20, 10));
}

TEST(ScaledJpegPicture, WhatIsNoReadableJpegGivesNoPicture) {
    fixtures::TempDir dir;
    const std::string png = dir.file("a.png");
    ASSERT_TRUE(fixtures::RunCommand("convert -size 20x10 xc:green " + fixtures::Quote(png)));
    const std::string cut = dir.file("cut.jpg");
    ASSERT_TRUE(fixtures::RunCommand("convert -size 200x100 xc:green " + fixtures::Quote(cut)));
    std::vector<uint8_t> bytes = fixtures::ReadFile(cut);
    bytes.resize(12);
    fixtures::WriteFile(cut, bytes);
    for (const std::string& path : {png, cut, dir.file("missing.jpg")})
        EXPECT_TRUE(ScaledJpegPicture(path, QSize(62, 62)).isNull()) << path;
    EXPECT_TRUE(ScaledJpegPicture(png, QSize()).isNull());
}
