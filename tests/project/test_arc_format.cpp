// The archive as bytes: what the writer stores, exactly, and what the reader
// gives back.
#include "project/ArcError.h"
#include "project/dFileArc.h"
#include "tests/support/ArcTestSupport.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using arctest::AppendEntry;
using arctest::Header;
using fixtures::ReadFile;
using fixtures::TempDir;
using fixtures::WriteFile;
using Bytes = std::vector<uint8_t>;

namespace {

// One file to pack: the name it gets in its source folder and its bytes.
struct Source {
    std::string name;
    Bytes data;
};

// Writes each source into the folder and packs them all into `archive`.
void Pack(const TempDir& dir, const std::string& archive, const std::vector<Source>& sources) {
    dFileArc arc;
    arc.Filename(archive);
    // The order is create, add, then UpDateHeader before CloseAchive. Without the header update,
    // the counts in the file stay zero, as a later test shows.
    arc.CreateAchive();
    for (const Source& source : sources) {
        // All sources share one src folder, and each is added right after it is written, so a
        // repeated name is stored with the bytes it had at that moment.
        std::filesystem::create_directories(dir.path() / "src");
        const std::string path = (dir.path() / "src" / source.name).string();
        WriteFile(path, source.data);
        arc.AddFile(path);
    }
    arc.UpDateHeader();
    arc.CloseAchive();
}

TEST(ArcFormat, WritesExactBytes) {
    // Header plus one entry: 14 header bytes, then a 2-byte name length, 5 name bytes, a 4-byte
    // data length and 3 data bytes, so 14 + 2 + 5 + 4 + 3 = 28.
    Bytes oneEntry = Header(1, 3);
    AppendEntry(oneEntry, "a.jpg", {0x10, 0x20, 0x30});
    ASSERT_EQ(oneEntry.size(), 28u);

    // The header counts entries and total data length, so two entries of 0 and 1 bytes give
    // Header(2, 1).
    Bytes zeroLength = Header(2, 1);
    AppendEntry(zeroLength, "e.jpg", {});
    AppendEntry(zeroLength, "f.jpg", {7});

    Bytes sameNames = Header(2, 3);
    AppendEntry(sameNames, "x.jpg", {1});
    AppendEntry(sameNames, "x.jpg", {2, 3});

    Bytes accented = Header(1, 1);
    AppendEntry(accented, "caf\xE9.jpg", {9});

    const struct {
        const char* label;
        std::vector<std::vector<Source>> batches; // each batch from its own source folder
        Bytes expected;
    } cases[] = {
        {"empty archive", {{}}, Header(0, 0)},
        {"one three-byte file", {{{"a.jpg", {0x10, 0x20, 0x30}}}}, oneEntry},
        {"zero-length entry", {{{"e.jpg", {}}, {"f.jpg", {7}}}}, zeroLength},
        {"equal names", {{{"x.jpg", {1}}}, {{"x.jpg", {2, 3}}}}, sameNames},
        {"name in Windows-1252", {{{"caf\u00e9.jpg", {9}}}}, accented},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string archive = dir.file("p.QLXP");
        dFileArc arc;
        arc.Filename(archive);
        arc.CreateAchive();
        int batch = 0;
        for (const auto& sources : c.batches) {
            // Each batch gets its own folder, src0, src1 and so on.
            const auto folder = dir.path() / ("src" + std::to_string(batch++));
            std::filesystem::create_directories(folder);
            for (const Source& source : sources) {
                WriteFile((folder / source.name).string(), source.data);
                arc.AddFile((folder / source.name).string());
            }
        }
        arc.UpDateHeader();
        arc.CloseAchive();
        EXPECT_EQ(ReadFile(archive), c.expected) << c.label;
    }
}

// AddFile writes entries at once, but FileCount and FileLength live in the object, and the file's
// header catches up only on UpDateHeader.
TEST(ArcFormat, CountsRunAheadOfTheFileUntilTheHeaderIsUpdated) {
    TempDir dir;
    WriteFile(dir.file("a"), {1, 2, 3});
    WriteFile(dir.file("b"), {1, 2, 3, 4, 5});
    dFileArc arc;
    arc.Filename(dir.file("p.QLXP"));
    arc.CreateAchive();
    arc.AddFile(dir.file("a"));
    arc.AddFile(dir.file("b"));
    EXPECT_EQ(arc.FileCount(), 2);
    // FileLength sums the added data lengths: 3 + 5 = 8.
    EXPECT_EQ(arc.FileLength(), 8);
    Bytes before = ReadFile(dir.file("p.QLXP"));
    // The first 14 bytes are the header, still as CreateAchive wrote it.
    EXPECT_EQ(Bytes(before.begin(), before.begin() + 14), Header(0, 0));
    arc.UpDateHeader();
    Bytes after = ReadFile(dir.file("p.QLXP"));
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 14), Header(2, 8));
    arc.CloseAchive();
}

TEST(ArcFormat, CreatingReplacesALongerFileWhole) {
    TempDir dir;
    WriteFile(dir.file("p.QLXP"), Bytes(500, 0xAA));
    // Creating the archive truncates the 500 bytes already there, so only a bare header remains.
    Pack(dir, dir.file("p.QLXP"), {});
    EXPECT_EQ(ReadFile(dir.file("p.QLXP")), Header(0, 0));
}

TEST(ArcFormat, ClosingClearsTheHeaderButKeepsThePath) {
    TempDir dir;
    Pack(dir, dir.file("p.QLXP"), {{"a.jpg", {1}}});
    dFileArc arc;
    arc.Filename(dir.file("p.QLXP"));
    arc.OpenAchive();
    EXPECT_TRUE(arc.IsOpen());
    EXPECT_EQ(arc.Signature(), "Arc");
    EXPECT_EQ(arc.Version(), 1);
    EXPECT_EQ(arc.FileCount(), 1);
    // Closing clears the header fields to their empty forms, while Filename keeps the path for a
    // later open.
    arc.CloseAchive();
    EXPECT_FALSE(arc.IsOpen());
    EXPECT_EQ(arc.FileCount(), 0);
    EXPECT_EQ(arc.FileLength(), 0);
    EXPECT_EQ(arc.Version(), 0);
    // A closed archive's signature is three spaces, the width of "Arc".
    EXPECT_EQ(arc.Signature(), "   ");
    EXPECT_EQ(arc.Filename(), dir.file("p.QLXP"));
    // With nothing open, no entry is found, and writing the header throws ArcError.
    EXPECT_FALSE(arc.GetFileInfo(0).has_value());
    EXPECT_THROW(arc.UpDateHeader(), ArcError);
}

TEST(ArcFormat, ReadsBackNamesLengthsAndData) {
    TempDir dir;
    const std::string archive = dir.file("p.QLXP");
    // Packs a repeated name, an empty file and a non-ASCII name, all through one folder.
    Pack(dir, archive, {{"one.jpg", {1, 2, 3}}, {"empty.jpg", {}}, {"caf\u00e9.jpg", {4, 5}}, {"one.jpg", {6}}});
    dFileArc arc;
    arc.Filename(archive);
    arc.OpenAchive();
    ASSERT_EQ(arc.FileCount(), 4);
    const std::pair<std::string, int32_t> expected[] = {
        {"one.jpg", 3}, {"empty.jpg", 0}, {"caf\u00e9.jpg", 2}, {"one.jpg", 1}};
    for (int32_t i = 0; i < 4; ++i) {
        const auto info = arc.GetFileInfo(i);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->Filename(), expected[i].first);
        // cFileInfo::FileLength gives the length as decimal text, so a length of 3 compares with
        // "3".
        EXPECT_EQ(info->FileLength(), std::to_string(expected[i].second));
    }

    WriteFile(dir.file("out.jpg"), Bytes(100, 0xEE));
    arc.ExtractFile(2, dir.file("out.jpg"));
    EXPECT_EQ(ReadFile(dir.file("out.jpg")), (Bytes{4, 5})) << "a longer file is replaced whole";
    // Index 1 is the empty entry.
    arc.ExtractFile(1, dir.file("none.jpg"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.jpg"))) << "an empty entry writes no file";

    std::filesystem::create_directories(dir.path() / "all");
    // ExtractAll returns the entries it skipped, and an empty list means none were skipped. The
    // folder path passed in ends in a slash.
    EXPECT_TRUE(arc.ExtractAll((dir.path() / "all").string() + "/").empty());
    EXPECT_EQ(ReadFile(dir.file("all/caf\u00e9.jpg")), (Bytes{4, 5}));
    EXPECT_EQ(ReadFile(dir.file("all/one.jpg")), (Bytes{6})) << "the later entry of a name is written last";
    // Empty entries produce no file here either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("all/empty.jpg")));
    arc.CloseAchive();
}

TEST(ArcFormat, ListingInOneWalkAgreesWithEveryLookupAndEndsWithAChange) {
    TempDir dir;
    const std::string archive = dir.file("p.QLXP");
    Pack(dir, archive, {{"a.jpg", {1, 2, 3}}, {"empty.jpg", {}}, {"b.jpg", {4, 5}}});
    dFileArc arc;
    arc.Filename(archive);
    arc.OpenAchive();
    // ListEntries reads every entry in one pass, and each result must match the lookup by index.
    const std::vector<cFileInfo> listed = arc.ListEntries();
    ASSERT_EQ(listed.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(listed[size_t(i)].Filename(), arc.GetFileInfo(i)->Filename());
        EXPECT_EQ(listed[size_t(i)].Length(), arc.GetFileInfo(i)->Length());
    }
    arc.ExtractFile(2, dir.file("b.out"));
    EXPECT_EQ(ReadFile(dir.file("b.out")), (Bytes{4, 5}));
    // An entry added after the listing is found as well.
    WriteFile(dir.file("c.jpg"), {6});
    // Adding changes the archive after the listing, and the lookup by index must see the new entry
    // 3.
    arc.AddFile(dir.file("c.jpg"));
    EXPECT_EQ(arc.GetFileInfo(3)->Filename(), "c.jpg");
    arc.ExtractFile(3, dir.file("c.out"));
    EXPECT_EQ(ReadFile(dir.file("c.out")), (Bytes{6}));
    arc.CloseAchive();
    // A closed archive lists nothing.
    EXPECT_TRUE(arc.ListEntries().empty()) << "closed";
}

TEST(ArcFormat, AppendsToAnOpenedArchive) {
    TempDir dir;
    const std::string archive = dir.file("p.QLXP");
    Pack(dir, archive, {{"a.jpg", {0x10, 0x20, 0x30}}});
    WriteFile(dir.file("b.jpg"), {0x40});
    dFileArc arc;
    arc.Filename(archive);
    arc.OpenAchive();
    // An opened archive takes new entries after its existing ones, and UpDateHeader rewrites the
    // counts to 2 entries and 3 + 1 = 4 bytes.
    arc.AddFile(dir.file("b.jpg"));
    arc.UpDateHeader();
    arc.CloseAchive();
    Bytes expected = Header(2, 4);
    AppendEntry(expected, "a.jpg", {0x10, 0x20, 0x30});
    AppendEntry(expected, "b.jpg", {0x40});
    EXPECT_EQ(ReadFile(archive), expected);
}

TEST(ArcFormat, DeletingAnEntryKeepsTheOthersInOrder) {
    const struct {
        int32_t index;
        std::vector<Source> kept;
    } cases[] = {
        {0, {{"empty.jpg", {}}, {"c.jpg", {7, 8}}}},
        {1, {{"a.jpg", {1, 2, 3}}, {"c.jpg", {7, 8}}}},
        {2, {{"a.jpg", {1, 2, 3}}, {"empty.jpg", {}}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string archive = dir.file("p.QLXP");
        Pack(dir, archive, {{"a.jpg", {1, 2, 3}}, {"empty.jpg", {}}, {"c.jpg", {7, 8}}});
        dFileArc arc;
        arc.Filename(archive);
        arc.OpenAchive();
        std::string notice;
        // The callback receives a text and a title when deleting fails, so a notice that stays
        // empty means the delete went through.
        arc.SetFailureNotice([&](const std::string& text, const std::string&) { notice = text; });
        // The cases delete the first, middle and last entry in turn, and the archive stays open
        // with two entries.
        arc.DeleteFile(c.index);
        EXPECT_EQ(notice, "");
        EXPECT_TRUE(arc.IsOpen());
        EXPECT_EQ(arc.FileCount(), 2);
        arc.CloseAchive();

        int32_t total = 0;
        // The header length counts only the kept data, so deleting a.jpg leaves 0 + 2 = 2.
        for (const Source& source : c.kept) total += int32_t(source.data.size());
        Bytes expected = Header(2, total);
        for (const Source& source : c.kept) AppendEntry(expected, source.name, source.data);
        EXPECT_EQ(ReadFile(archive), expected) << "deleting " << c.index;
        // Deletion leaves no file named after the archive plus .tmp.
        EXPECT_FALSE(std::filesystem::exists(archive + ".tmp"));
    }
}

// Without CreateAchive or OpenAchive, adding, extracting, deleting and closing do nothing and
// create no file.
TEST(ArcFormat, ClosedArchiveDoesNothing) {
    TempDir dir;
    WriteFile(dir.file("a.jpg"), {1});
    dFileArc arc;
    arc.Filename(dir.file("p.QLXP"));
    arc.AddFile(dir.file("a.jpg"));
    arc.ExtractFile(0, dir.file("x"));
    arc.DeleteFile(0);
    EXPECT_TRUE(arc.ExtractAll(dir.file("")).empty());
    arc.CloseAchive();
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.QLXP")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
}

} // namespace
