/*
 * Tests loading a picture into cDib32 from the clipboard, from a pasted file list and from a
 * dropped data object, with Qt's clipboard inside a GUI application. PictureFiles writes PNG files
 * into a temporary folder, each with its own width, so the width of the loaded image tells which
 * file was read. MakeKeptImage puts a 7×7 image in place beforehand, and every refused load must
 * leave it untouched. File indices used by the pasted and dropped loaders count from 1.
 */
#include "cDib32_Friends.h"
#include "image/ImageConstants.h"
#include "image/cDib32.h"

#include "platform/ole/clipboard.h"
#include "platform/ole/data_object.h"

#include "tests/support/Fixtures.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {

using rendertest::Bgra;

// Pictures of different sizes, so the loaded one shows which file it was.
class PictureFiles : public ::testing::Test {
protected:
    // The clipboard needs a running GUI application, so one is ensured before each test.
    void SetUp() override { fixtures::GuiApplication(); }

    // Every picture is 2 rows high and one colour; only the width differs between files.
    std::string Write(const std::string& name, int width) {
        QImage picture(width, 2, QImage::Format_RGB32);
        picture.fill(QColor(200, 100, 50));
        const std::string path = folder_.file(name);
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
        return path;
    }

    // Returns a new QMimeData of file URLs. The clipboard takes ownership when it is set there,
    // and the drop test holds it in a unique_ptr instead.
    static QMimeData* FileList(const std::vector<std::string>& names) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const std::string& name : names) urls.append(QUrl::fromLocalFile(QString::fromStdString(name)));
        data->setUrls(urls);
        return data;
    }

    // An image that must survive a refused load.
    static void MakeKeptImage(cDib32& image) {
        ASSERT_TRUE(image.InitializeDIB(7, 7));
        cDib32Friends::SetImageType(image, ImageTypes::Opaque);
    }

    fixtures::TempDir folder_;
};

TEST_F(PictureFiles, ClipboardPictureLoadsAndTextKeepsTheImage) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    cDib32 image;
    MakeKeptImage(image);
    clipboard->setText("only text");
    EXPECT_FALSE(image.LoadPicture_ClipBoard());
    EXPECT_EQ(image.Width(), 7);

    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    picture.setPixelColor(0, 0, QColor(1, 2, 3));
    clipboard->setImage(picture);
    ASSERT_TRUE(image.LoadPicture_ClipBoard());
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 3);
    // QColor(1, 2, 3) is red 1, green 2, blue 3, so it reads back blue first as {3, 2, 1} and is
    // fully opaque.
    EXPECT_EQ(rendertest::Get(image, 0, 0), (Bgra{3, 2, 1, 255}));
    EXPECT_EQ(rendertest::Get(image, 3, 2), (Bgra{50, 100, 200, 255}));
    EXPECT_EQ(image.Alpha(), AlphaKinds::None);
}

// A clipboard that holds only a metafile, as desktop programs offer one:
// the clipboard says so under the metafile formats, and the picture loads.
TEST_F(PictureFiles, ClipboardHoldingOnlyAMetafileLoads) {
    struct Case {
        const char* file;
        const char* type;
        uint32_t format;
        int32_t imageType;
    } const cases[] = {
        {"half.emf", "image/x-emf", platform::CF_ENHMETAFILE, ImageTypes::EnhMetafile},
        {"half.wmf", "image/x-wmf", platform::CF_METAFILEPICT, ImageTypes::Metafile},
        {"half-plain.wmf", "application/x-openoffice-wmf;windows_formatname=\"Image WMF\"", platform::CF_METAFILEPICT,
         ImageTypes::Metafile},
    };
    for (const Case& c : cases) {
        // Each metafile in the test data draws a 96×48 picture. The clipboard must report it under
        // the matching metafile format and not as a bitmap.
        const std::vector<uint8_t> bytes = fixtures::ReadFile(std::string(QUILLEX_TEST_DATA) + "/metafiles/" + c.file);
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(c.type),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(data);
        EXPECT_TRUE(platform::IsClipboardFormatAvailable(c.format)) << c.file;
        EXPECT_FALSE(platform::IsClipboardFormatAvailable(platform::CF_BITMAP)) << c.file;
        cDib32 image;
        ASSERT_TRUE(image.LoadPicture_ClipBoard()) << c.file;
        EXPECT_EQ(image.Width(), 96) << c.file;
        EXPECT_EQ(image.Height(), 48) << c.file;
        EXPECT_EQ(image.ImageType(), c.imageType) << c.file;
    }
    // Bytes under a metafile type that are no metafile offer nothing.
    auto* data = new QMimeData;
    data->setData("image/x-wmf", "not a metafile at all");
    QGuiApplication::clipboard()->setMimeData(data);
    // Bytes under a metafile type that are not a metafile do not count as that format, and the
    // load fails.
    EXPECT_FALSE(platform::IsClipboardFormatAvailable(platform::CF_METAFILEPICT));
    cDib32 image;
    EXPECT_FALSE(image.LoadPicture_ClipBoard());
}

TEST_F(PictureFiles, PastedFilesAreCountedAndLoadedByIndex) {
    const std::string first = Write("first.png", 5);
    const std::string second = Write("second.png", 9);
    QGuiApplication::clipboard()->setMimeData(FileList({first, second}));

    std::vector<std::string> names;
    EXPECT_EQ(cDib32().GetPastedFileNames(names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{first, second}));

    cDib32 image;
    MakeKeptImage(image);
    int32_t count = -1;
    // Index 0 only reports the number of pasted files through count and loads nothing, so the kept
    // image stays.
    EXPECT_TRUE(image.LoadPicture_PastedFiles(0, 32, 32, false, 32, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(image.Width(), 7); // only counted
    for (int32_t index : {3, -1}) {
        EXPECT_FALSE(image.LoadPicture_PastedFiles(index));
        EXPECT_EQ(image.Width(), 7);
    }
    // Index 2 is the second file, 9 wide, and index 1 the first, 5 wide.
    ASSERT_TRUE(image.LoadPicture_PastedFiles(2));
    EXPECT_EQ(image.Width(), 9);
    ASSERT_TRUE(image.LoadPicture_PastedFiles(1));
    EXPECT_EQ(image.Width(), 5);

    QGuiApplication::clipboard()->setText("no files");
    EXPECT_EQ(cDib32().GetPastedFileNames(names), 0);
    // With only text on the clipboard, the count drops to 0 and the load fails.
    EXPECT_FALSE(image.LoadPicture_PastedFiles(1, 32, 32, false, 32, &count));
    EXPECT_EQ(count, 0);
}

TEST_F(PictureFiles, DroppedFilesLoadUnderTheirWideNames) {
    const std::string wide = Write("\xc5\x82\xc3\xb3\x64\xc5\xba.png", 6); // "łódź": ł and ź lie outside ANSI
    const std::string plain = Write("plain.png", 8);
    std::unique_ptr<QMimeData> mime(FileList({wide, plain}));
    platform::DataObject drop(*mime);
    // The data object's own list has lost the characters outside the ANSI code page.
    cDib32 image;
    // Loading by the data object's own narrow name fails for this file.
    EXPECT_FALSE(image.LoadPicture_File(drop.FilesItem(1)));

    MakeKeptImage(image);
    // Index 0, negative indices and indices past the two files are all refused.
    for (int32_t index : {0, -2, 3}) {
        EXPECT_FALSE(image.LoadPicture_DropedFiles(&drop, index));
        EXPECT_EQ(image.Width(), 7);
    }
    ASSERT_TRUE(image.LoadPicture_DropedFiles(&drop, 1));
    EXPECT_EQ(image.Width(), 6);
    // After the load, the first item reads back as the full path that was written.
    EXPECT_EQ(drop.FilesItem(1), wide);
    ASSERT_TRUE(image.LoadPicture_DropedFiles(&drop, 2));
    EXPECT_EQ(image.Width(), 8);

    QMimeData textOnly;
    textOnly.setText("words");
    platform::DataObject noFiles(textOnly);
    // Both a drop with no files and a null drop give no names.
    EXPECT_FALSE(image.GetDroppedFileNames(&noFiles));
    EXPECT_FALSE(image.GetDroppedFileNames(nullptr));
    EXPECT_FALSE(image.LoadPicture_DropedFiles(&noFiles));
    EXPECT_EQ(image.Width(), 8);
}

} // namespace
