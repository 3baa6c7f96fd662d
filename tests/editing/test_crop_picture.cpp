// The crop window's working picture and what the view paints: loading a
// work copy upright, Crop held within the picture and refused when empty,
// the preview, Save through a converter that only replaces the copy when it
// succeeds, and outlines that the invert pen takes away when drawn twice.
#include "editing/CropCanvas.h"
#include "editing/CropPicture.h"
#include "tests/support/ExifSegment.h"
#include "tests/support/Fixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A picture whose every pixel says where it is: red = x, green = y.
PixelImage Coordinates(int32_t width, int32_t height) {
    // Each pixel gets x in its low byte and y in the next. For example, (10, 5) becomes 10 | 5 <<
    // 8 = 0x050A.
    PixelImage image(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) image.SetColour(x, y, uint32_t(x) | (uint32_t(y) << 8));
    return image;
}

// Writes `image` as a lossless BMP, the picture loader's other road.
std::string WriteBitmap(const fixtures::TempDir& folder, const PixelImage& image) {
    const std::string path = folder.file("copy.jpg");
    // The QImage wraps the PixelImage's bytes with a stride of width * 4. The file is named .jpg
    // but written as BMP, so a successful Load shows the content decides the format, not the name.
    const QImage view(image.bytes.data(), image.width, image.height, image.width * 4, QImage::Format_RGB32);
    EXPECT_TRUE(view.save(QString::fromStdString(path), "BMP"));
    return path;
}

CropPicture Loaded(const fixtures::TempDir& folder, const PixelImage& image) {
    CropPicture picture;
    // A failed load is only recorded, and the empty picture is still returned.
    EXPECT_TRUE(picture.Load(WriteBitmap(folder, image)));
    return picture;
}

TEST(CropPicture, LoadsAJpegUprightAndAnythingElseThePlatformReads) {
    fixtures::TempDir folder;
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::white);
    wide.save(QString::fromStdString(folder.file("plain.jpg")), "JPG", 95);
    CropPicture picture;
    ASSERT_TRUE(picture.Load(folder.file("plain.jpg")));
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_EQ(picture.Height(), 20);

    // Orientation 6: the camera was turned, the picture stands 20 x 40.
    fixtures::WriteFile(folder.file("turned.jpg"), fixtures::WithSegment(fixtures::ReadFile(folder.file("plain.jpg")),
                                                                         fixtures::ExifSegment(6, true)));
    ASSERT_TRUE(picture.Load(folder.file("turned.jpg")));
    EXPECT_EQ(picture.Width(), 20);
    EXPECT_EQ(picture.Height(), 40);

    const PixelImage coordinates = Coordinates(7, 5);
    // BMP is lossless, so the corner pixel must match exactly.
    EXPECT_EQ(Loaded(folder, coordinates).Image().ColourAt(6, 4), coordinates.ColourAt(6, 4));

    // The file starts with the JPEG marker followed by junk. A failed load must also drop the
    // previous picture, leaving width 0.
    fixtures::WriteFile(folder.file("broken.jpg"), std::vector<uint8_t>{0xFF, 0xD8, 'n', 'o'});
    EXPECT_FALSE(picture.Load(folder.file("broken.jpg")));
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_FALSE(picture.Load(folder.file("missing.jpg")));
}

TEST(CropPicture, CropCutsInPlaceHeldWithinThePictureAndAccumulates) {
    fixtures::TempDir folder;
    CropPicture picture = Loaded(folder, Coordinates(50, 40));
    // Cropping {10, 5, 30, 20} from 50 x 40 gives 30 x 20, whose (0, 0) was (10, 5).
    ASSERT_TRUE(picture.Crop({10, 5, 30, 20}));
    EXPECT_EQ(picture.Width(), 30);
    EXPECT_EQ(picture.Height(), 20);
    EXPECT_EQ(picture.Image().ColourAt(0, 0), 10u | (5u << 8));
    // The second crop cuts from the first; a rounding one pixel past the edge is held in.
    ASSERT_TRUE(picture.Crop({20, 15, 11, 6}));
    EXPECT_EQ(picture.Width(), 10);
    EXPECT_EQ(picture.Height(), 5);
    EXPECT_EQ(picture.Image().ColourAt(9, 4), 39u | (24u << 8));
}

TEST(CropPicture, CropWithoutAPixelChangesNothing) {
    fixtures::TempDir folder;
    CropPicture picture = Loaded(folder, Coordinates(50, 40));
    // The rects have zero width or height, start at the right edge x = 50, or end at -10, left of
    // the picture. None of them covers a pixel.
    const SelectionRect empty[] = {{0, 0, 0, 0}, {10, 10, 0, 25}, {10, 10, 25, 0}, {50, 0, 10, 10}, {-30, 0, 20, 10}};
    for (const SelectionRect& rect : empty) {
        EXPECT_FALSE(picture.Crop(rect)) << rect.Left << "," << rect.Top << " " << rect.Width << "x" << rect.Height;
        // A refused crop must leave the picture at 50 x 40.
        EXPECT_EQ(picture.Width(), 50);
        EXPECT_EQ(picture.Height(), 40);
    }
}

TEST(CropPicture, PreviewFitsTheSelectionOrShowsOnlyTheBackground) {
    fixtures::TempDir folder;
    PixelImage red = PixelImage::Filled(100, 100, 0x0000FF);
    CropPicture picture = Loaded(folder, red);
    // The 100 x 50 selection fitted into 40 x 40 becomes 40 x 20. That leaves background rows, so
    // (20, 2) shows the background while (20, 20) shows red.
    const PixelImage preview = picture.Preview({0, 0, 100, 50}, 40, 40, 0x534F4F);
    ASSERT_EQ(preview.width, 40);
    EXPECT_EQ(preview.ColourAt(20, 20), 0x0000FFu);
    EXPECT_EQ(preview.ColourAt(20, 2), 0x534F4Fu); // the strip above the wide selection
    // A zero-width selection draws only the background.
    const PixelImage nothing = picture.Preview({10, 10, 0, 30}, 40, 40, 0x534F4F);
    EXPECT_EQ(nothing.ColourAt(20, 20), 0x534F4Fu);
}

// Each row gives what the converter returns and the save result expected from it.
struct SaveCase {
    const char* name;
    bool converterSucceeds;
    CropPicture::SaveResult result;
};

// Another work copy may carry any name, that of a scratch file too: the
// save writes and removes only a file of its own.
TEST(CropPicture, SaveLeavesEveryOtherFileOfTheWorkFolderAlone) {
    fixtures::TempDir folder;
    CropPicture picture = Loaded(folder, Coordinates(30, 20));
    ASSERT_TRUE(picture.Crop({5, 5, 10, 8}));
    const std::string copy = folder.file("copy.jpg");
    // The neighbour's name looks like a scratch file next to the copy. The save must neither
    // overwrite nor remove it, so the folder ends with exactly these two entries.
    const std::string neighbour = folder.file("copy.jpg.crop.bmp");
    const std::vector<uint8_t> listed = {'J', 'P', 'E', 'G'};
    fixtures::WriteFile(neighbour, listed);
    const auto result = picture.Save(copy, [](const std::string& source, const std::string& target) {
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
        return true;
    });
    EXPECT_EQ(result, CropPicture::SaveResult::Saved);
    EXPECT_EQ(fixtures::ReadFile(neighbour), listed);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"copy.jpg", "copy.jpg.crop.bmp"}));
}

TEST(CropPicture, SaveReplacesTheCopyOnlyWhenTheConversionSucceeds) {
    const SaveCase cases[] = {
        {"converted", true, CropPicture::SaveResult::Saved},
        {"conversion failed", false, CropPicture::SaveResult::NotConverted},
    };
    for (const SaveCase& c : cases) {
        fixtures::TempDir folder;
        CropPicture picture = Loaded(folder, Coordinates(30, 20));
        ASSERT_TRUE(picture.Crop({5, 5, 10, 8}));
        const std::string copy = folder.file("copy.jpg");
        const auto before = fixtures::ReadFile(copy);
        std::vector<std::string> sources;
        // The converter records every source it is handed. It copies the source over the target
        // only in the success case.
        const auto result = picture.Save(copy, [&](const std::string& source, const std::string& target) {
            sources.push_back(source);
            EXPECT_EQ(target, copy);
            // What the converter is handed is the cropped picture as BMP, never the copy itself.
            const QImage handed(QString::fromStdString(source));
            EXPECT_EQ(handed.size(), QSize(10, 8)) << c.name;
            if (c.converterSucceeds)
                std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
            return c.converterSucceeds;
        });
        EXPECT_EQ(result, c.result) << c.name;
        ASSERT_EQ(sources.size(), 1u) << c.name;
        EXPECT_NE(sources[0], copy) << c.name;
        // The scratch bitmap is removed whether or not the conversion worked.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"copy.jpg"}) << c.name; // the bitmap is gone
        // On failure, the copy keeps its old bytes; on success, it decodes at the cropped size.
        if (!c.converterSucceeds) EXPECT_EQ(fixtures::ReadFile(copy), before) << c.name;
        else EXPECT_EQ(QImage(QString::fromStdString(copy)).size(), QSize(10, 8)) << c.name;
    }
}

TEST(CropPicture, SaveThatCannotWriteNeverConverts) {
    fixtures::TempDir folder;
    CropPicture picture = Loaded(folder, Coordinates(30, 20));
    bool converted = false;
    // The target lies in a folder that does not exist, so writing fails and the converter must
    // never be called.
    const auto result = picture.Save(folder.file("gone/copy.jpg"), [&](const std::string&, const std::string&) {
        converted = true;
        return true;
    });
    EXPECT_EQ(result, CropPicture::SaveResult::NotWritten);
    EXPECT_FALSE(converted);
    // A CropPicture that never loaded also reports NotWritten.
    EXPECT_EQ(CropPicture().Save(folder.file("copy.jpg"), [](auto&, auto&) { return true; }),
              CropPicture::SaveResult::NotWritten);
}

TEST(OutlineOverlay, DrawingTwiceRestoresAndOrderDoesNotMatter) {
    const PixelImage picture = Coordinates(30, 30);
    OutlineOverlay overlay;
    overlay.Toggle({2, 3, 20, 25, OutlineStyle::Dotted});
    // The second outline is given with its corners swapped. It must still cancel when toggled
    // later with them in the other order.
    overlay.Toggle({25, 20, 5, 5, OutlineStyle::Solid}); // corners in any order
    PixelImage drawn = picture;
    overlay.Apply(drawn, 0, 0);
    EXPECT_NE(drawn.bytes, picture.bytes);
    // Toggling an outline equal to one held, corners in either order, removes it. The overlay is
    // then empty, and Apply leaves the picture's bytes unchanged.
    overlay.Toggle({20, 25, 2, 3, OutlineStyle::Dotted});
    overlay.Toggle({5, 5, 25, 20, OutlineStyle::Solid});
    EXPECT_TRUE(overlay.Outlines().empty());
    PixelImage restored = picture;
    overlay.Apply(restored, 0, 0);
    EXPECT_EQ(restored.bytes, picture.bytes);
}

TEST(OutlineOverlay, InvertsEveryBorderPixelOnceInItsStyle) {
    OutlineOverlay overlay;
    overlay.Toggle({1, 1, 8, 4, OutlineStyle::Solid});
    overlay.Toggle({12, 2, 12, 2, OutlineStyle::Dotted}); // a zero-size outline is one pixel
    // The picture is black, so each inverted pixel turns white, 0xFFFFFF, and a count of white
    // pixels counts inversions.
    PixelImage part(20, 10, 0);
    overlay.Apply(part, 0, 0);
    int inverted = 0;
    for (int32_t y = 0; y < part.height; ++y)
        for (int32_t x = 0; x < part.width; ++x) inverted += part.ColourAt(x, y) == 0xFFFFFFu;
    // The solid rectangle spans columns 1..8 and rows 1..4. That is 8 pixels on the top and bottom
    // each and 2 on each side between them: 16 + 4 = 20, plus 1 for the one-pixel dotted outline.
    // Corners are inverted only once.
    EXPECT_EQ(inverted, 2 * 8 + 2 * 2 + 1);
    EXPECT_EQ(part.ColourAt(12, 2), 0xFFFFFFu);

    OutlineOverlay dotted;
    dotted.Toggle({0, 0, 9, 0, OutlineStyle::Dotted});
    PixelImage row(10, 1, 0);
    dotted.Apply(row, 0, 0);
    std::string pattern;
    for (int32_t x = 0; x < 10; ++x) pattern += row.ColourAt(x, 0) ? 'x' : '.';
    // The dots run three on, three off from x = 0: 0..2 on, 3..5 off, 6..8 on, and 9 off.
    EXPECT_EQ(pattern, "xxx...xxx.");
    // Painted in parts, the pixels are the same as painted whole.
    PixelImage part2(10, 10, 0);
    // The offset of 5 places the part's column 0 at view column 5, so the part's pixels must match
    // the whole view shifted by 5.
    overlay.Apply(part2, 5, 0);
    EXPECT_EQ(part2.ColourAt(0, 1), 0xFFFFFFu); // view (5, 1): the top side
    EXPECT_EQ(part2.ColourAt(3, 2), 0xFFFFFFu); // view (8, 2): the right side
    EXPECT_EQ(part2.ColourAt(0, 2), 0u);        // view (5, 2): inside
}

TEST(CropCanvas, ViewPartIsTheSameAsTheWholeZoomedPicture) {
    const PixelImage picture = Coordinates(37, 23);
    // The sizes cover the same size, 5x larger, shrunk to 8 x 5, and 3x by width with 2x by
    // height.
    for (const auto& [width, height] : {std::pair{37, 23}, {185, 115}, {8, 5}, {111, 46}}) {
        const PixelImage whole = StretchNearest(picture, width, height);
        // For 185 x 115, the visible part is {61, 28, 92, 57}. The ASSERT stops at the first
        // mismatch and reports the size and the position.
        const ResampleRect visible{width / 3, height / 4, width / 2, height / 2};
        PixelImage part;
        RenderViewPart(picture, width, height, visible, part);
        ASSERT_EQ(part.width, visible.width);
        for (int32_t y = 0; y < part.height; ++y)
            for (int32_t x = 0; x < part.width; ++x)
                ASSERT_EQ(part.ColourAt(x, y), whole.ColourAt(visible.x + x, visible.y + y))
                    << width << "x" << height << " at " << x << "," << y;
    }
}

} // namespace
