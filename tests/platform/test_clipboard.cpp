/*
 * Tests the Windows-style clipboard and drag-and-drop calls against Qt's own clipboard and mime
 * data. ReadDropFiles parses a DROPFILES block from raw bytes, and DragQueryFileA reads names from
 * a global block made by GlobalDropFiles. The clipboard tests put text, an image or a file list on
 * the Qt clipboard and check which formats are then offered and what GetClipboardData and
 * GetClipboardPicture hand out. GetClipboardData answers only between OpenClipboard and
 * CloseClipboard, and closing frees the block it gave. DataObject is built from mime data and
 * keeps a narrow, 1-based name list beside the wide CF_HDROP block it hands out.
 */
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/ole/clipboard.h"
#include "platform/ole/data_object.h"
#include "platform/ole/drop_files.h"

#include "tests/support/GuiApplication.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <stdexcept>

namespace {

using namespace platform;

// A header followed by raw name bytes.
std::vector<uint8_t> Block(uint32_t firstName, bool wide, const std::vector<uint8_t>& names) {
    // pFiles is the offset of the first name from the start of the block, and fWide picks two-byte
    // characters. The names are copied right behind the header.
    DROPFILES header;
    header.pFiles = firstName;
    header.fWide = wide ? 1 : 0;
    std::vector<uint8_t> block(sizeof header + names.size());
    std::memcpy(block.data(), &header, sizeof header);
    std::copy(names.begin(), names.end(), block.begin() + sizeof header);
    return block;
}

TEST(DropFiles, NamesAreReadWithinTheBlock) {
    // Two-byte names: 'a' and its zero, 'b' and its zero, then the zero that ends the list.
    const std::vector<uint8_t> wideAb = {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        size_t maxNames;
        std::vector<std::string> names;
    };
    // The cases put the names at offset 20, right behind the header. A damaged list still reads as
    // a value and keeps only the names that end within the block. The unterminated 'c' and a
    // trailing half character are dropped, and an offset past the end or inside the header gives
    // no names at all.
    const Case cases[] = {
        {"two wide names", Block(20, true, wideAb), SIZE_MAX, {"a", "b"}},
        {"at most one", Block(20, true, wideAb), 1, {"a"}},
        {"narrow names", Block(20, false, {'x', 'y', 0, 'z', 0, 0}), SIZE_MAX, {"xy", "z"}},
        {"no closing zero after the list", Block(20, false, {'x', 0}), SIZE_MAX, {"x"}},
        {"unterminated name", Block(20, true, {'a', 0, 0, 0, 'b', 0, 'c', 0}), SIZE_MAX, {"a"}},
        {"half a wide character at the end", Block(20, true, {'a', 0, 'b'}), SIZE_MAX, {}},
        {"first name past the end", Block(4000, true, wideAb), SIZE_MAX, {}},
        {"first name inside the header", Block(0, false, {}), SIZE_MAX, {}},
    };
    for (const Case& c : cases) {
        const std::optional<DropFilesNames> read = ReadDropFiles(c.block, c.maxNames);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(read->names, c.names) << c.name;
    }
    // Only a block shorter than that, 19 bytes here, reads as no value at all.
    const std::vector<uint8_t> shortBlock(19, 0);
    EXPECT_FALSE(ReadDropFiles(shortBlock).has_value());
}

TEST(DropFiles, DragQueryFileAGivesCountLengthAndAnsiNames) {
    const HGLOBAL block = GlobalDropFiles({"/tmp/a.png", "/tmp/\xc3\xa9t\xc3\xa9.bmp"});
    ASSERT_NE(block, nullptr);
    // An index of 0xFFFFFFFF asks for the count, and a null buffer asks for the length of one
    // name.
    EXPECT_EQ(DragQueryFileA(block, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileA(block, 1, nullptr, 0), 12u); // "/tmp/été.bmp" in one byte a character
    char buffer[32];
    EXPECT_EQ(DragQueryFileA(block, 1, buffer, sizeof buffer), 12u);
    EXPECT_EQ(std::string(buffer), "/tmp/\xe9t\xe9.bmp");
    // A buffer of 5 takes four characters and the terminating zero, and the call returns what it
    // copied: 4.
    EXPECT_EQ(DragQueryFileA(block, 0, buffer, 5), 4u);
    EXPECT_EQ(std::string(buffer), "/tmp");
    EXPECT_EQ(DragQueryFileA(block, 2, buffer, sizeof buffer), 0u);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(DragQueryFileA(block, 0xFFFFFFFF, nullptr, 0), 0u);
}

QMimeData* FileList(const std::vector<std::string>& names) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& name : names) urls.append(QUrl::fromLocalFile(QString::fromStdString(name)));
    data->setUrls(urls);
    return data;
}

TEST(Clipboard, OffersPicturesAndFileListsAsTheirFormats) {
    fixtures::GuiApplication();
    QClipboard* clipboard = QGuiApplication::clipboard();

    clipboard->setText("only text");
    // With only text on the Qt clipboard, neither picture nor file-list formats are offered.
    for (uint32_t format : {CF_BITMAP, CF_DIB, CF_HDROP}) EXPECT_FALSE(IsClipboardFormatAvailable(format));
    EXPECT_EQ(GetClipboardPicture(), nullptr);

    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30));
    clipboard->setImage(picture);
    // A Qt image is offered both as a bitmap and as a DIB, and it pastes as a bitmap picture of
    // the image's 3 by 2 size.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    const PicturePtr pasted = GetClipboardPicture();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Type(), PICTYPE_BITMAP);
    BITMAP info{};
    ASSERT_GT(GetObjectA(pasted->Handle(), sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);

    // The file list replaces the image, so the bitmap format is no longer offered.
    clipboard->setMimeData(FileList({"/tmp/one.png", "/tmp/two.png"}));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
}

TEST(Clipboard, DataIsHandedOutOnlyWhileOpen) {
    fixtures::GuiApplication();
    QGuiApplication::clipboard()->setMimeData(FileList({"/tmp/one.png", "/tmp/two.png"}));
    // GetClipboardData gives nothing before OpenClipboard, and opening again while open fails.
    EXPECT_EQ(GetClipboardData(CF_HDROP), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_HDROP));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(DragQueryFileA(block, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalSize(block), 0u); // freed with the closing
    // Closing a clipboard that is already closed fails.
    EXPECT_FALSE(CloseClipboard());
}

TEST(DataObject, KeepsNarrowNamesInItsListAndFullNamesInItsBlock) {
    const std::string name = "/tmp/\xc5\x82\xc3\xa9.png"; // "łé": ł is outside the ANSI code page
    std::unique_ptr<QMimeData> mime(FileList({name, "/tmp/plain.png"}));
    // The narrow list turns characters outside the ANSI code page into '?', while é keeps its two
    // bytes. Items are counted from 1, so 0 and 3 throw.
    DataObject drop(*mime);
    EXPECT_TRUE(drop.GetFormat(CF_HDROP));
    EXPECT_FALSE(drop.GetFormat(CF_BITMAP));
    ASSERT_EQ(drop.FilesCount(), 2);
    EXPECT_EQ(drop.FilesItem(1), "/tmp/?\xc3\xa9.png");
    EXPECT_EQ(drop.FilesItem(2), "/tmp/plain.png");
    EXPECT_THROW(drop.FilesItem(0), std::out_of_range);
    EXPECT_THROW(drop.FilesItem(3), std::out_of_range);

    FORMATETC format;
    format.cfFormat = CF_HDROP;
    STGMEDIUM medium;
    // The CF_HDROP block handed out is wide and holds the full names, and the caller frees it
    // after reading.
    ASSERT_EQ(drop.GetData(format, medium), S_OK);
    const auto* memory = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
    const std::optional<DropFilesNames> names = ReadDropFiles({memory, GlobalSize(medium.hGlobal)});
    GlobalUnlock(medium.hGlobal);
    GlobalFree(medium.hGlobal);
    ASSERT_TRUE(names.has_value());
    EXPECT_TRUE(names->wide);
    EXPECT_EQ(names->names, (std::vector<std::string>{name, "/tmp/plain.png"}));

    format.cfFormat = CF_BITMAP;
    // A format the object does not offer is answered with DV_E_FORMATETC.
    EXPECT_EQ(drop.GetData(format, medium), DV_E_FORMATETC);

    drop.FilesClear();
    // FilesAdd inserts at the index given, so 'a' added at 1 goes before 'b'. With two names held,
    // index 4 throws std::out_of_range.
    drop.FilesAdd("b", 1);
    drop.FilesAdd("a", 1);
    EXPECT_EQ(drop.FilesItem(1), "a");
    EXPECT_EQ(drop.FilesItem(2), "b");
    EXPECT_THROW(drop.FilesAdd("c", 4), std::out_of_range);
}

} // namespace
