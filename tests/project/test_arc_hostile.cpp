// Archives that this program did not write: damaged headers and lengths end
// with an error, stored names that would reach outside the folder are never
// written, and a source that cannot be stored leaves no partial entry.
#include "project/ArcError.h"
#include "project/dFileArc.h"
#include "tests/support/ArcTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using arctest::AppendEntry;
using arctest::Header;
using arctest::Put16;
using arctest::Put32;
using fixtures::ReadFile;
using fixtures::TempDir;
using fixtures::WriteFile;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds a header claiming count entries over one real 3-byte entry, a.jpg. first is handed to
// Header as its third field, and the default gives an archive whose single entry reads back.
Bytes OneGoodEntry(int32_t count, int16_t first = 15) {
    Bytes out = Header(count, 3, first);
    AppendEntry(out, "a.jpg", {1, 2, 3});
    return out;
}

TEST(ArcHostile, OpeningAMissingOrShortFileFails) {
    TempDir dir;
    dFileArc arc;
    arc.Filename(dir.file("missing.QLXP"));
    EXPECT_THROW(arc.OpenAchive(), ArcError);
    EXPECT_FALSE(arc.IsOpen());
    const Bytes header = Header(0, 0);
    // Every prefix shorter than the 14-byte header is refused on open, down to an empty file.
    for (size_t size : {0u, 1u, 3u, 13u}) {
        WriteFile(dir.file("short.QLXP"), Bytes(header.begin(), header.begin() + size));
        // The same object is reused, and each failed open leaves it closed.
        arc.Filename(dir.file("short.QLXP"));
        EXPECT_THROW(arc.OpenAchive(), ArcError) << size << " bytes";
        EXPECT_FALSE(arc.IsOpen());
    }
}

TEST(ArcHostile, LengthsThatDoNotFitTheFileStopWithAnError) {
    // Builds a one-entry archive with a chosen name length and data length, a name byte only for
    // length 1, and bytesBehind zero bytes after the data length.
    const auto entryWith = [](int16_t nameLength, int32_t dataLength, size_t bytesBehind) {
        Bytes out = Header(1, 0);
        Put16(out, nameLength);
        if (nameLength == 1) out.push_back('n'); // longer names are left short on purpose
        Put32(out, dataLength);
        out.insert(out.end(), bytesBehind, 0);
        return out;
    };
    // Claims a 10-byte name but holds only 5 bytes.
    Bytes nameOnlyHalfThere = Header(1, 0);
    Put16(nameOnlyHalfThere, 10);
    nameOnlyHalfThere.insert(nameOnlyHalfThere.end(), 5, 'n');
    // A 1-byte name followed by just one of the data length's four bytes.
    Bytes lengthCutShort = Header(1, 0);
    Put16(lengthCutShort, 1);
    lengthCutShort.push_back('n');
    lengthCutShort.push_back(0);

    // Each case names the entry index whose reading runs into the damage. For a count past the
    // end, that is the entry after a.jpg.
    const struct {
        const char* label;
        Bytes bytes;
        int32_t index;
    } cases[] = {
        {"count past the end", OneGoodEntry(5), 1},
        {"huge count", OneGoodEntry(0x7FFFFFFF), 2},
        {"name length past the end", entryWith(32767, 0, 0), 0},
        {"negative name length", entryWith(-1, 0, 0), 0},
        {"name cut short", nameOnlyHalfThere, 0},
        {"data length field cut short", lengthCutShort, 0},
        {"data past the end", entryWith(1, 4, 3), 0},
        {"huge data length", entryWith(1, 0x7FFFFFFF, 10), 0},
        {"negative data length", entryWith(1, -5, 10), 0},
        {"no entry behind the header", Header(1, 0), 0},
        {"first entry before the file", OneGoodEntry(1, 0), 0},
        {"negative first entry", OneGoodEntry(1, -300), 0},
        {"first entry behind the file", OneGoodEntry(1, 5000), 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("p.QLXP"), c.bytes);
        dFileArc arc;
        arc.Filename(dir.file("p.QLXP"));
        // Opening succeeds in every case, and the damage shows only when entries are read.
        arc.OpenAchive();
        // Lookup, single extraction and extract-all each throw ArcError rather than reading past
        // the end or using a negative length.
        EXPECT_THROW(arc.GetFileInfo(c.index), ArcError) << c.label;
        EXPECT_THROW(arc.ExtractFile(c.index, dir.file("out")), ArcError) << c.label;
        std::filesystem::create_directories(dir.path() / "all");
        EXPECT_THROW(arc.ExtractAll((dir.path() / "all").string() + "/"), ArcError) << c.label;
        // A failed extraction leaves no output file, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out"))) << c.label;
        arc.CloseAchive();
    }
}

TEST(ArcHostile, ListingACountTheFileCannotHoldFails) {
    TempDir dir;
    const std::string archive = dir.file("p.QLXP");
    // Counts of 2, a million and the largest int32 claim more entries than the bytes hold, and -1
    // is negative. Each one makes the one-pass listing throw.
    for (int32_t count : {2, 1000000, std::numeric_limits<int32_t>::max(), -1}) {
        WriteFile(archive, OneGoodEntry(count));
        dFileArc arc;
        arc.Filename(archive);
        arc.OpenAchive();
        EXPECT_THROW(arc.ListEntries(), ArcError) << count;
        arc.CloseAchive();
    }
}

TEST(ArcHostile, IndexesOutsideTheCountFail) {
    TempDir dir;
    WriteFile(dir.file("p.QLXP"), OneGoodEntry(1));
    dFileArc arc;
    arc.Filename(dir.file("p.QLXP"));
    arc.OpenAchive();
    // Index -1, one past the count, and the largest int32 are refused, while index 0 still reads
    // back.
    for (int32_t index : {-1, 1, 0x7FFFFFFF}) EXPECT_THROW(arc.GetFileInfo(index), ArcError) << index;
    EXPECT_EQ(arc.GetFileInfo(0)->Filename(), "a.jpg");
}

TEST(ArcHostile, NamesThatLeaveTheFolderAreSkippedAndReported) {
    // The names hold parent references, absolute paths, separators, a drive prefix, a control
    // byte, wildcard characters, an empty name or a lone dot.
    const std::string unsafe[] = {"..\\x.jpg", "/x.jpg",    "a/b.jpg", "..",        ".",        "",
                                  "c:x.jpg",   "a\x01.jpg", "*.jpg",   "what?.jpg", "../up.jpg"};
    // Twelve entries in all: the eleven unsafe ones, then good.jpg.
    Bytes bytes = Header(int32_t(std::size(unsafe)) + 1, 0);
    for (const std::string& name : unsafe) AppendEntry(bytes, name, {0x66});
    AppendEntry(bytes, "good.jpg", {0x77});

    TempDir dir;
    WriteFile(dir.file("p.QLXP"), bytes);
    const auto target = dir.path() / "deep" / "work";
    std::filesystem::create_directories(target);
    dFileArc arc;
    arc.Filename(dir.file("p.QLXP"));
    arc.OpenAchive();
    // Extraction goes two levels down, so a name climbing one or two levels would still land
    // inside the temporary folder, where the count below would find it.
    const auto skipped = arc.ExtractAll(target.string() + "/");
    arc.CloseAchive();

    // Each unsafe entry is reported once, with its index and stored name, in archive order.
    ASSERT_EQ(skipped.size(), std::size(unsafe));
    for (size_t i = 0; i < skipped.size(); ++i) {
        EXPECT_EQ(skipped[i].index, int32_t(i));
        EXPECT_EQ(skipped[i].name, unsafe[i]);
    }
    EXPECT_EQ(ReadFile((target / "good.jpg").string()), (Bytes{0x77}));
    size_t files = 0;
    // Counts regular files anywhere under the temporary folder, including the deep one.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2u) << "only the archive and the good entry exist";
}

TEST(ArcHostile, ASourceThatCannotBeStoredLeavesNoTrace) {
    TempDir dir;
    WriteFile(dir.file("a.jpg"), {1, 2, 3});
    std::filesystem::create_directories(dir.path() / "folder.jpg");
    WriteFile(dir.file("\xE6\x97\xA5.jpg"), {4}); // a character Windows-1252 lacks
    dFileArc arc;
    arc.Filename(dir.file("p.QLXP"));
    arc.CreateAchive();
    arc.AddFile(dir.file("a.jpg"));
    const Bytes before = ReadFile(dir.file("p.QLXP"));
    // The sources are a missing file, a folder named like a picture, a name Windows-1252 cannot
    // hold, and a path ending in a slash.
    for (const std::string& source :
         {dir.file("missing.jpg"), dir.file("folder.jpg"), dir.file("\xE6\x97\xA5.jpg"), dir.path().string() + "/"}) {
        EXPECT_THROW(arc.AddFile(source), ArcError) << source;
        // A refused source leaves the counts at the one earlier entry and the file byte for byte
        // as it was.
        EXPECT_EQ(arc.FileCount(), 1);
        EXPECT_EQ(arc.FileLength(), 3);
        EXPECT_EQ(ReadFile(dir.file("p.QLXP")), before) << source;
    }
    arc.CloseAchive();
}

TEST(ArcHostile, AWriteThatFailsMidwayIsCutBackToTheLastWholeEntry) {
    TempDir dir;
    WriteFile(dir.file("a.jpg"), {1, 2, 3});
    // The file's 200000 bytes are four times the 50000-byte limit set below.
    WriteFile(dir.file("big.jpg"), Bytes(200000, 0x5A));
    dFileArc arc;
    arc.Filename(dir.file("p.QLXP"));
    arc.CreateAchive();
    arc.AddFile(dir.file("a.jpg"));
    arc.UpDateHeader();
    // before already holds the updated header with a.jpg, which is the state the failed add must
    // return to.
    const Bytes before = ReadFile(dir.file("p.QLXP"));

    {
        // A file size limit makes the write fail part of the way through.
        fixtures::FileSizeLimit limit(50000);
        // AddFile throws, and the limit lasts only to the closing brace, so the steps after it run
        // without it.
        EXPECT_THROW(arc.AddFile(dir.file("big.jpg")), ArcError);
    }

    // The count stays at 1, and the file is cut back to the bytes it had before the add.
    EXPECT_EQ(arc.FileCount(), 1);
    arc.CloseAchive();
    EXPECT_EQ(ReadFile(dir.file("p.QLXP")), before);
}

TEST(ArcHostile, DeletingFromADamagedArchiveReportsAndKeepsIt) {
    TempDir dir;
    // The header claims two entries but the file holds one, so the entry after index 0 cannot be
    // read.
    const Bytes damaged = OneGoodEntry(2);
    WriteFile(dir.file("p.QLXP"), damaged);
    dFileArc arc;
    arc.Filename(dir.file("p.QLXP"));
    arc.OpenAchive();
    std::string text;
    std::string title;
    arc.SetFailureNotice([&](const std::string& t, const std::string& c) {
        text = t;
        title = c;
    });
    arc.DeleteFile(0);
    // rfind with position 0 checks only for a prefix: the text must begin with
    // "Error:DeleteFile()" and a CRLF.
    EXPECT_EQ(text.rfind("Error:DeleteFile()\r\n", 0), 0u) << text;
    // That prefix is 20 characters long, so a longer text carries a reason after it.
    EXPECT_GT(text.size(), 20u) << "the reason follows";
    EXPECT_EQ(title, "Error");
    EXPECT_TRUE(arc.IsOpen());
    EXPECT_EQ(arc.FileCount(), 2);
    arc.CloseAchive();
    // The damaged archive is left byte for byte, and nothing is created beside it.
    EXPECT_EQ(ReadFile(dir.file("p.QLXP")), damaged);
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.QLXP.tmp")));
}

TEST(ArcHostile, DeletingOverwritesNoFileBesideTheArchive) {
    TempDir dir;
    Bytes archive = Header(2, 4);
    AppendEntry(archive, "a.jpg", {1, 2, 3});
    AppendEntry(archive, "b.jpg", {4});
    WriteFile(dir.file("p.QLXP"), archive);
    const Bytes users = {'k', 'e', 'e', 'p'};
    // A user's file already has the archive's name plus .tmp.
    WriteFile(dir.file("p.QLXP.tmp"), users);
    dFileArc arc;
    arc.Filename(dir.file("p.QLXP"));
    arc.OpenAchive();
    std::string notice;
    arc.SetFailureNotice([&](const std::string& text, const std::string&) { notice = text; });
    // Deleting still succeeds despite that file and leaves it untouched.
    arc.DeleteFile(0);
    EXPECT_EQ(notice, "");
    EXPECT_EQ(arc.FileCount(), 1);
    arc.CloseAchive();

    Bytes expected = Header(1, 1);
    AppendEntry(expected, "b.jpg", {4});
    EXPECT_EQ(ReadFile(dir.file("p.QLXP")), expected);
    EXPECT_EQ(ReadFile(dir.file("p.QLXP.tmp")), users);
    // Only the archive and the user's file remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "nothing left beside";
}

// A project file the user may only read, as one on a read-only disk or
// another user's, still lists; appending to it fails and leaves it whole.
// The check runs in a child process as a user the permissions bind, since
// the superuser may write every file.
TEST(ArcHostile, AnArchiveThatMayOnlyBeReadIsListedButNotChanged) {
    namespace fs = std::filesystem;
    TempDir dir;
    const Bytes archive = OneGoodEntry(1);
    WriteFile(dir.file("p.QLXP"), archive);
    WriteFile(dir.file("b.jpg"), {9});
    // The files are made read-only for owner, group and others, and the folder below is made
    // enterable by all.
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(dir.file("p.QLXP"), readable);
    fs::permissions(dir.file("b.jpg"), readable);
    fs::permissions(dir.path(), readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    // The reader runs as another user, who must be able to reach the folder.
    for (fs::path folder = dir.path().parent_path(); folder != folder.root_path(); folder = folder.parent_path())
        if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none)
            GTEST_SKIP() << folder << " cannot be passed by other users";
    // EXPECT_EXIT runs the block in a child process. As superuser, the child first switches to
    // kNobody and exits with 2 if that fails. It prints any problem to stderr, and the parent
    // accepts only exit code 0.
    EXPECT_EXIT(
        {
            constexpr uid_t kNobody = 65534;
            if (::geteuid() == 0 && ::setuid(kNobody) != 0) std::_Exit(2);
            std::string problem;
            dFileArc arc;
            arc.Filename(dir.file("p.QLXP"));
            try {
                arc.OpenAchive();
                // Listing must work on a file that may only be read and give exactly a.jpg with 3
                // bytes.
                const std::vector<cFileInfo> entries = arc.ListEntries();
                if (entries.size() != 1 || entries[0].Filename() != "a.jpg" || entries[0].Length() != 3)
                    problem = "wrong listing";
            } catch (const ArcError& failure) {
                // An ArcError from opening or listing becomes the problem text.
                problem = failure.what();
            }
            if (problem.empty()) {
                try {
                    // Appending must throw, so reaching the next line means AddFile did not
                    // refuse.
                    arc.AddFile(dir.file("b.jpg"));
                    problem = "appended to a file that may only be read";
                } catch (const ArcError&) {}
            }
            std::fputs(problem.c_str(), stderr);
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Back in the parent, the archive's bytes are unchanged.
    EXPECT_EQ(ReadFile(dir.file("p.QLXP")), archive);
}

} // namespace
