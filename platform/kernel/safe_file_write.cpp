/*
 * Replaces a file's contents in one rename. ReplacementFile makes a hidden temporary file beside
 * the target with the target's permissions, and the caller writes into it. Commit then flushes it,
 * renames it over the target and flushes the folder. Until a Commit succeeds, the destructor
 * removes the temporary file and leaves the target as it was. Folders registered through
 * ReplaceWithoutSyncInside skip both flushes for any file below them; that list is shared under a
 * mutex. ReplaceFileContents runs the whole sequence for a byte buffer.
 */
#include "platform/kernel/safe_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct UnsyncedFolders {
    std::mutex mutex;
    std::vector<fs::path> folders;
};

UnsyncedFolders& Unsynced() {
    static UnsyncedFolders unsynced;
    return unsynced;
}

fs::path Absolute(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? fs::path(path) : absolute).lexically_normal();
}

bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    // A path inside the folder has a relative form that is neither "." nor climbs out: "/a/b/c" is
    // inside "/a", but "/a" itself is not.
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

bool SyncDescriptor(int fd) {
    while (::fsync(fd) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = SyncDescriptor(fd);
    return (::close(fd) == 0) && synced;
}

// The start of a file name, short enough that the hidden name made from it
// stays within what a folder allows whatever the length of the name, and
// cut between characters.
std::string NamePart(const std::string& name) {
    constexpr size_t kMostBytes = 64;
    if (name.size() <= kMostBytes) return name;
    size_t end = kMostBytes;
    while (end > 0 && (uint8_t(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// The rename itself reaches the disk with the folder that holds it. A folder
// that cannot be synced (some file systems refuse) leaves the file in place.
void SyncFolderOf(const std::string& path) { SyncPath(FolderOf(path).string(), O_RDONLY | O_DIRECTORY); }

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

ReplacementFile::ReplacementFile(const std::string& path) : path_(path) {
    if (path.empty()) return;
    const fs::path target(path);
    if (target.filename().empty()) return;
    std::error_code error;
    if (fs::is_directory(target, error)) return;

    // For "/d/report.txt" this gives "/d/.report.txt.XXXXXX"; mkstemp replaces the six Xs in
    // place, so pattern then holds the real name. Keeping it in the same folder keeps the later
    // rename on one file system.
    std::string pattern = (FolderOf(target) / ("." + NamePart(target.filename().string()) + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    const bool made = ::fchmod(fd, mode) == 0;
    // The temporary file is kept only when the mode was set and the descriptor closed cleanly;
    // otherwise it is removed, and Commit will fail.
    if (::close(fd) == 0 && made) temporary_ = pattern;
    else ::unlink(pattern.c_str());
}

ReplacementFile::~ReplacementFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplaceWithoutSyncInside(const std::string& folder) {
    UnsyncedFolders& unsynced = Unsynced();
    const fs::path absolute = Absolute(folder);
    const std::lock_guard lock(unsynced.mutex);
    if (std::find(unsynced.folders.begin(), unsynced.folders.end(), absolute) == unsynced.folders.end())
        unsynced.folders.push_back(absolute);
}

bool SyncsBeforeReplacing(const std::string& path) {
    const fs::path target = Absolute(path);
    UnsyncedFolders& unsynced = Unsynced();
    const std::lock_guard lock(unsynced.mutex);
    for (const fs::path& folder : unsynced.folders)
        if (IsInside(target, folder)) return false;
    return true;
}

bool ReplacementFile::Commit() {
    if (temporary_.empty()) return false;
    const bool sync = SyncsBeforeReplacing(path_);
    // A failed flush stops before the rename, so the target keeps its old contents.
    if (sync && !SyncPath(temporary_, O_RDONLY)) return false;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return false;
    // Cleared so that the destructor does not unlink the file that now lives under the target's
    // name.
    temporary_.clear();
    if (sync) SyncFolderOf(path_);
    return true;
}

bool ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes) {
    ReplacementFile replacement(path);
    if (!replacement.ok()) return false;
    const int fd = ::open(replacement.temporaryPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    return ok && replacement.Commit();
}
