// The pictures the main window finds in <program folder>/Resource: every file
// its load step reads must be staged there (a missing one stops the start),
// and each must be a PNG of the size the window shows it. The window icons of
// both programs are staged beside them at every size.
#include "platform/png_signature.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <string>

namespace {

struct Picture {
    const char* file;
    int width; // pixels, as the window shows it
    int height;
};

QString StagedPath(const char* file, const char* folder = QUILLEX_RESOURCE_DIR) {
    return QString::fromUtf8(folder) + "/" + QString::fromUtf8(file);
}

// Reads the file as a PNG and nothing else: a mislabelled JPEG or a file cut
// short must fail here, not when the window starts.
QImage ReadPng(const QString& path, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "missing";
        return {};
    }
    const QByteArray start = file.peek(8);
    if (!platform::StartsWithPngSignature(
            {reinterpret_cast<const uint8_t*>(start.constData()), static_cast<size_t>(start.size())})) {
        error = "not a PNG file";
        return {};
    }
    QImageReader reader(&file, "png");
    QImage image = reader.read();
    if (image.isNull()) error = reader.errorString().toStdString();
    return image;
}

// Each picture button's file at the button's size (its place in twips over 15).
// Files shared by buttons of several sizes carry the size they are drawn for.
const Picture kButtonPictures[] = {
    {"synfig_icon.png", 77, 53},
    {"mypictures.png", 65, 60},
    {"advancedsettings.png", 47, 45},
    {"quickbulid.png", 53, 52},
    {"1.png", 48, 45},
    {"2.png", 48, 45},
    {"3.png", 48, 45},
    {"4.png", 48, 45},
    {"save.png", 36, 31},
    {"ok.png", 140, 53},
    {"bord.png", 31, 31},
    {"ok2.png", 255, 85},
    {"Camera.png", 61, 57},
    {"crop.png", 31, 31},
    {"coloreffects.png", 31, 31},
    {"001_24.png", 36, 31},
    {"001_22.png", 36, 31},
    {"001_05.png", 36, 31},
    {"more.png", 36, 28},
    {"sup.png", 36, 31},
    {"sdown.png", 36, 31},
    {"about.png", 49, 49},
    {"filesave.png", 31, 23},
    {"reload.png", 31, 23},
    {"clear.png", 36, 31},
    // The toolbar's banner, loaded by the same step.
    {"b.png", 856, 68},
};

// Pictures drawn on the windows themselves.
const Picture kWindowPictures[] = {
    {"start_banner.png", 400, 77},        {"footer.png", 856, 40},
    {"list_header_bar.png", 1017, 33},    {"bottom_bar.png", 1017, 33},
    {"preview_background.png", 238, 189}, {"about_banner.png", 400, 77},
    {"about_background.png", 530, 345},   {"folder_dialog.png", 36, 36},
};

void ExpectStagedPng(const Picture& picture, const char* folder = QUILLEX_RESOURCE_DIR) {
    SCOPED_TRACE(picture.file);
    std::string error;
    const QImage image = ReadPng(StagedPath(picture.file, folder), error);
    ASSERT_FALSE(image.isNull()) << error;
    EXPECT_EQ(image.width(), picture.width);
    EXPECT_EQ(image.height(), picture.height);
}

TEST(ResourcePictures, EveryFileTheLoadStepReadsIsAStagedPngOfItsButtonsSize) {
    EXPECT_EQ(std::size(kButtonPictures), 26u);
    for (const Picture& picture : kButtonPictures) ExpectStagedPng(picture);
}

TEST(ResourcePictures, WindowPicturesAreStagedAtTheirShownSize) {
    for (const Picture& picture : kWindowPictures) ExpectStagedPng(picture);
}

// An icon shows what lies behind it: its corners are transparent and it
// draws something in between.
void ExpectDrawnOnATransparentGround(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(opaque, image.width() * image.height() / 8);
}

TEST(ResourcePictures, IconsAreDrawnOnATransparentGround) {
    for (const Picture& picture : kButtonPictures) {
        const std::string file = picture.file;
        if (file == "ok.png" || file == "ok2.png" || file == "b.png") continue;
        SCOPED_TRACE(file);
        std::string error;
        const QImage image = ReadPng(StagedPath(picture.file), error);
        ASSERT_FALSE(image.isNull()) << error;
        ExpectDrawnOnATransparentGround(image);
    }
}

// Each program finds its window icon in a folder of its own, tolvane in the
// Lang folder where it lies, at every size a desktop asks for; the two
// programs' icons are not the same picture.
TEST(ResourcePictures, EachProgramsWindowIconIsStagedBesideItAtEverySize) {
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        QImage icons[2];
        const std::pair<std::string, const char*> programs[] = {{"quillex", QUILLEX_RESOURCE_DIR},
                                                                {"tolvane", TOLVANE_ICON_DIR}};
        for (int i = 0; i < 2; ++i) {
            const std::string file = programs[i].first + "_" + std::to_string(size) + ".png";
            SCOPED_TRACE(file);
            std::string error;
            icons[i] = ReadPng(StagedPath(file.c_str(), programs[i].second), error);
            ASSERT_FALSE(icons[i].isNull()) << error;
            EXPECT_EQ(icons[i].size(), QSize(size, size));
            ExpectDrawnOnATransparentGround(icons[i]);
        }
        EXPECT_NE(icons[0].convertToFormat(QImage::Format_ARGB32), icons[1].convertToFormat(QImage::Format_ARGB32))
            << size;
    }
}

TEST(ResourcePictures, CaptionBackgroundsAreDarkEnoughForWhiteCaptions) {
    // Captions are drawn in white over these pictures: their middle, where
    // the text goes, must be dark enough to read white on it.
    for (const char* file : {"ok.png", "ok2.png"}) {
        SCOPED_TRACE(file);
        std::string error;
        const QImage image = ReadPng(StagedPath(file), error).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << error;
        double lightness = 0;
        int count = 0;
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x, ++count)
                lightness += QColor(image.pixel(x, y)).lightnessF();
        EXPECT_LT(lightness / count, 0.6);
    }
}

} // namespace
