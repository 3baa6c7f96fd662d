// Files through the wide and narrow calls: dispositions, reads and writes,
// positions beyond 4 GiB, attributes and deletion.
#include "platform/kernel/kernel.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Every test in this file builds its paths through Path, so each file name lands inside the folder
// held by dir_ rather than in the working directory.
class KernelFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.file(name); }
    // Converting the same UTF-8 path with Utf8ToUtf16 aims the wide calls at exactly the file the
    // narrow calls and std::filesystem see.
    std::u16string WidePath(const std::string& name) const { return Utf8ToUtf16(Path(name)); }

    void WriteText(const std::string& name, const std::string& text) const { fixtures::WriteText(Path(name), text); }
    std::string ReadText(const std::string& name) const { return fixtures::ReadText(Path(name)); }
    // perm_options::remove takes away only the three write bits, so read and execute bits stay as
    // WriteText left them.
    void MakeReadOnly(const std::string& name) const {
        fs::permissions(Path(name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    fixtures::TempDir dir_;
};

// One row of the disposition table: whether a file holding "old" exists before the call, whether
// CreateFileW must hand back a handle, and what the file holds afterwards.
struct DispositionCase {
    const char* name;
    uint32_t disposition;
    bool exists;
    bool opens;
    const char* contentAfter; // null: no file afterwards
};

class CreateFileDispositions : public KernelFiles, public ::testing::WithParamInterface<DispositionCase> {};

// Read and write access is requested so the creating and truncating dispositions are not refused
// for lack of write access; the final check reads the disk after the handle is closed.
TEST_P(CreateFileDispositions, CreateOpenOrTruncate) {
    const DispositionCase& c = GetParam();
    if (c.exists) {
        WriteText("f.bin", "old");
    }
    HANDLE file = CreateFileW(WidePath("f.bin"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, c.disposition, 0);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    if (file != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(CloseHandle(file));
    }
    // A null contentAfter means the call must not have created the file, which is what
    // OPEN_EXISTING and TRUNCATE_EXISTING must do on a missing name.
    if (c.contentAfter == nullptr) {
        EXPECT_FALSE(fs::exists(Path("f.bin")));
    } else {
        EXPECT_EQ(ReadText("f.bin"), c.contentAfter);
    }
}

// Each row is named by its name field, so a failure reads as, for example,
// Dispositions/CreateFileDispositions.truncateMissing. Example: CREATE_ALWAYS over the existing
// file opens it and empties it to "", OPEN_ALWAYS keeps "old", and the row named unknown passes 9
// and expects a refusal that leaves "old" untouched.
INSTANTIATE_TEST_SUITE_P(Dispositions, CreateFileDispositions,
                         ::testing::Values(DispositionCase{"newMissing", CREATE_NEW, false, true, ""},
                                           DispositionCase{"newExisting", CREATE_NEW, true, false, "old"},
                                           DispositionCase{"alwaysMissing", CREATE_ALWAYS, false, true, ""},
                                           DispositionCase{"alwaysExisting", CREATE_ALWAYS, true, true, ""},
                                           DispositionCase{"existingMissing", OPEN_EXISTING, false, false, nullptr},
                                           DispositionCase{"existingExisting", OPEN_EXISTING, true, true, "old"},
                                           DispositionCase{"openAlwaysMissing", OPEN_ALWAYS, false, true, ""},
                                           DispositionCase{"openAlwaysExisting", OPEN_ALWAYS, true, true, "old"},
                                           DispositionCase{"truncateMissing", TRUNCATE_EXISTING, false, false, nullptr},
                                           DispositionCase{"truncateExisting", TRUNCATE_EXISTING, true, true, ""},
                                           DispositionCase{"unknown", 9, true, false, "old"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KernelFiles, WritesReadsAndReportsShortReadsAtTheEnd) {
    // CREATE_ALWAYS starts data.bin empty, so the six bytes written are the whole file and its
    // size is 6 below.
    HANDLE file = CreateFileA(Path("data.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    uint32_t done = 0;
    ASSERT_TRUE(WriteFile(file, "abcdef", 6, &done));
    EXPECT_EQ(done, 6u);
    // SetFilePointer returns the low 32 bits of the new position, here 2, so the next read begins
    // at 'c'.
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    char buffer[16] = {};
    // The 16-byte buffer asks for more than the 4 bytes left; the read still succeeds and done
    // reports only what was read.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done));
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(std::string(buffer, done), "cdef");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done)); // at the end: success with nothing
    EXPECT_EQ(done, 0u);
    // Position trace: end 6 minus 3 is 3, plus 1 from there is 4, and 4 minus 5 would be -1, so
    // that move is refused with INVALID_SET_FILE_POINTER, as is the undefined method 7.
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 3u);
    EXPECT_EQ(SetFilePointer(file, 1, nullptr, FILE_CURRENT), 4u);
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u); // a refused move stays put
    // high starts at 99 so the check proves GetFileSize overwrites it with the upper half of the
    // size, 0 for a 6-byte file.
    uint32_t high = 99;
    EXPECT_EQ(GetFileSize(file, &high), 6u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(CloseHandle(file));
    // After the first close the handle is dead: a second close, a read and a size query all fail,
    // the last returning INVALID_FILE_SIZE.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_FALSE(ReadFile(file, buffer, 1, &done));
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
}

TEST_F(KernelFiles, AccessModesAreEnforced) {
    WriteText("data.bin", "xyz");
    HANDLE reader = CreateFileA(Path("data.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // done starts at 7 so the test sees a refused write reset the count to 0 instead of leaving it
    // as it was.
    uint32_t done = 7;
    EXPECT_FALSE(WriteFile(reader, "q", 1, &done));
    EXPECT_EQ(done, 0u);
    CloseHandle(reader);
    // A write-only handle opens the existing file but refuses reads.
    HANDLE writer = CreateFileA(Path("data.bin"), GENERIC_WRITE, 0, OPEN_EXISTING, 0);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    char byte;
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &done));
    CloseHandle(writer);
    // TRUNCATE_EXISTING with read-only access is refused, and the text check after it proves
    // nothing was emptied before the refusal.
    EXPECT_EQ(CreateFileA(Path("data.bin"), GENERIC_READ, 0, TRUNCATE_EXISTING, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadText("data.bin"), "xyz");
}

TEST_F(KernelFiles, PositionsAndSizesBeyondFourGigabytes) {
    const std::string path = Path("sparse.bin");
    // The file is grown with POSIX calls, not through the layer under test; ftruncate to 2^32 + 5
    // bytes gives a sparse file whose size needs the high part, so GetFileSize returns low 5 with
    // high 1.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, (int64_t(1) << 32) + 5), 0);
    ::close(fd);

    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    uint32_t high = 0;
    EXPECT_EQ(GetFileSize(file, &high), 5u);
    EXPECT_EQ(high, 1u);

    // With a high part the distance is (moveHigh << 32) + low, here 2^32 + 2, and moveHigh is
    // rewritten with the high half of the new position.
    int32_t moveHigh = 1;
    EXPECT_EQ(SetFilePointer(file, 2, &moveHigh, FILE_BEGIN), 2u);
    EXPECT_EQ(moveHigh, 1);
    moveHigh = -1; // minus 4 bytes, with the high part carrying the sign
    // Trace: 2^32 + 5 minus 4 is 2^32 + 1, so the call returns low 1 and sets moveHigh to 1.
    EXPECT_EQ(SetFilePointer(file, -4, &moveHigh, FILE_END), 1u);
    EXPECT_EQ(moveHigh, 1);
    moveHigh = 0;
    // A zero move from the current position only reports it, showing 2^32 + 1 was kept.
    EXPECT_EQ(SetFilePointer(file, 0, &moveHigh, FILE_CURRENT), 1u);
    EXPECT_EQ(moveHigh, 1);
    // Without a high part the new position must fit in 32 bits.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    // The refused move must have left the position at 2^32 + 1.
    moveHigh = 0;
    EXPECT_EQ(SetFilePointer(file, 0, &moveHigh, FILE_CURRENT), 1u);
    EXPECT_EQ(moveHigh, 1);
    CloseHandle(file);
}

// Every CreateFileA call here must return INVALID_HANDLE_VALUE: a missing name, a folder even
// under OPEN_ALWAYS, write access or CREATE_ALWAYS on a file without write bits, an empty name,
// and a name with a NUL inside it.
TEST_F(KernelFiles, RefusesWhatIsNoWritableFile) {
    fs::create_directory(Path("folder"));
    WriteText("locked.txt", "keep");
    MakeReadOnly("locked.txt");
    EXPECT_EQ(CreateFileA(Path("missing"), GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(Path("folder"), GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(Path("folder"), GENERIC_READ, 0, OPEN_ALWAYS, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(Path("locked.txt"), GENERIC_WRITE, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(Path("locked.txt"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA("", GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
    // The std::string keeps the bytes after the NUL, so the call sees a longer name and must
    // refuse it rather than open locked.txt.
    EXPECT_EQ(CreateFileA(Path("locked.txt") + std::string(1, '\0') + "x", GENERIC_READ, 0, OPEN_EXISTING, 0),
              INVALID_HANDLE_VALUE);
    // The refused CREATE_ALWAYS must not have truncated the file, and read-only access to it still
    // works.
    EXPECT_EQ(ReadText("locked.txt"), "keep");
    HANDLE reader = CreateFileA(Path("locked.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
}

TEST_F(KernelFiles, RefusesFilesWithoutPermission) {
    // Permission bits do not stop effective user 0, so the refusal cannot be observed there and
    // the test is skipped.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every file";
    }
    WriteText("secret", "x");
    // perms::none clears every permission bit, so even a read-only open must fail.
    fs::permissions(Path("secret"), fs::perms::none);
    EXPECT_EQ(CreateFileA(Path("secret"), GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
}

TEST_F(KernelFiles, AnsiAndWideNamesMeetOnTheSameUtf8Path) {
    // The narrow name holds the Windows-1252 bytes of the UTF-8 name used below, the same byte
    // pairs as the cafe and euroAndQuotes text cases; CreateFileA must convert it so both calls
    // reach one file on disk.
    HANDLE file = CreateFileA(Path("caf\xE9 \x80.txt"), GENERIC_WRITE, 0, CREATE_NEW, 0);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(fs::exists(Path("caf\xC3\xA9 \xE2\x82\xAC.txt")));
    HANDLE wide = CreateFileW(WidePath("caf\xC3\xA9 \xE2\x82\xAC.txt"), GENERIC_READ, 0, OPEN_EXISTING, 0);
    EXPECT_NE(wide, INVALID_HANDLE_VALUE);
    CloseHandle(wide);
    // A new empty file without a leading dot or missing write bits reports exactly
    // FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(GetFileAttributesW(WidePath("caf\xC3\xA9 \xE2\x82\xAC.txt")), FILE_ATTRIBUTE_NORMAL);
    // Deleting by the narrow spelling removes the file that the wide spelling found.
    EXPECT_TRUE(DeleteFileA(Path("caf\xE9 \x80.txt")));
    EXPECT_FALSE(fs::exists(Path("caf\xC3\xA9 \xE2\x82\xAC.txt")));
}

// One attribute expectation: a path relative to the test folder and the exact value both
// GetFileAttributesA and GetFileAttributesW must return.
struct AttributeCase {
    const char* name;
    const char* path; // inside the test folder
    uint32_t expected;
};

class FileAttributes : public KernelFiles, public ::testing::WithParamInterface<AttributeCase> {
protected:
    // Builds the names the attribute cases query: the ones starting with a dot are expected as
    // hidden, and the ones stripped of write bits as read-only.
    void SetUp() override {
        fs::create_directory(Path("folder"));
        fs::create_directory(Path(".hiddenfolder"));
        WriteText("plain.txt", "");
        WriteText(".hidden", "");
        WriteText("locked.txt", "");
        MakeReadOnly("locked.txt");
        WriteText(".lockedhidden", "");
        MakeReadOnly(".lockedhidden");
    }
};

TEST_P(FileAttributes, ReflectTheFileSystem) {
    const AttributeCase& c = GetParam();
    // Narrow and wide queries are held to the same value, so the two entry points cannot disagree.
    EXPECT_EQ(GetFileAttributesA(Path(c.path)), c.expected);
    EXPECT_EQ(GetFileAttributesW(WidePath(c.path)), c.expected);
}

// Example: .lockedhidden is dot-named and has no write bits, giving READONLY | HIDDEN; a trailing
// slash or "/." still names the folder, and a missing name gives INVALID_FILE_ATTRIBUTES.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileAttributes,
    ::testing::Values(AttributeCase{"plain", "plain.txt", FILE_ATTRIBUTE_NORMAL},
                      AttributeCase{"folder", "folder", FILE_ATTRIBUTE_DIRECTORY},
                      AttributeCase{"folderWithSlash", "folder/", FILE_ATTRIBUTE_DIRECTORY},
                      AttributeCase{"hidden", ".hidden", FILE_ATTRIBUTE_HIDDEN},
                      AttributeCase{"hiddenFolder", ".hiddenfolder", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY},
                      AttributeCase{"readOnly", "locked.txt", FILE_ATTRIBUTE_READONLY},
                      AttributeCase{"readOnlyHidden", ".lockedhidden", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
                      AttributeCase{"missing", "nothing.txt", INVALID_FILE_ATTRIBUTES},
                      AttributeCase{"thisFolder", "folder/.", FILE_ATTRIBUTE_DIRECTORY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KernelFiles, SetAttributesTogglesWriteBits) {
    WriteText("f.txt", "x");
    // Replacing the mode with 0666 first makes the expected modes below independent of the process
    // umask.
    fs::permissions(Path("f.txt"), fs::perms(0666), fs::perm_options::replace);
    // READONLY clears all three write bits, 0666 becoming 0444; HIDDEN changes nothing on a name
    // without a leading dot, as the next query shows.
    ASSERT_TRUE(SetFileAttributesA(Path("f.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(fs::status(Path("f.txt")).permissions(), fs::perms(0444));
    EXPECT_EQ(GetFileAttributesA(Path("f.txt")), FILE_ATTRIBUTE_READONLY);
    // Deleting a file without write bits is refused and the file stays.
    EXPECT_FALSE(DeleteFileA(Path("f.txt")));
    EXPECT_TRUE(fs::exists(Path("f.txt")));

    // Clearing READONLY restores only the owner's write bit: 0444 becomes 0644, not the 0666 it
    // had before.
    ASSERT_TRUE(SetFileAttributesW(WidePath("f.txt"), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(fs::status(Path("f.txt")).permissions(), fs::perms(0644));
    // Neither ARCHIVE nor SYSTEM asks for read-only, so the file stays writable and reads back as
    // NORMAL.
    ASSERT_TRUE(SetFileAttributesW(WidePath("f.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(GetFileAttributesA(Path("f.txt")), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(SetFileAttributesA(Path("missing"), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(KernelFiles, DeleteRemovesFilesOnly) {
    WriteText("f.txt", "x");
    fs::create_directory(Path("folder"));
    // The second delete of the same name fails because the name is gone; DeleteFileA refuses a
    // folder and leaves it in place.
    EXPECT_TRUE(DeleteFileW(WidePath("f.txt")));
    EXPECT_FALSE(fs::exists(Path("f.txt")));
    EXPECT_FALSE(DeleteFileW(WidePath("f.txt")));
    EXPECT_FALSE(DeleteFileA(Path("folder")));
    EXPECT_TRUE(fs::is_directory(Path("folder")));
}

} // namespace
