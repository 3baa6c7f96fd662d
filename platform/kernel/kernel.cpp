// Files and their attributes on POSIX. Wide names are UTF-16 and narrow names
// Windows-1252; both become the same UTF-8 file-system paths.
#include "platform/kernel/kernel.h"

#include "platform/handle_table.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An open file: its descriptor and the access it was opened with, which ReadFile and WriteFile
// check before they use the descriptor.
struct OpenFile {
    int descriptor = -1;
    bool canRead = false;
    bool canWrite = false;
    // Destroying an OpenFile closes its descriptor, which covers every early return in OpenPath
    // after open succeeds.
    ~OpenFile() { ::close(descriptor); }
};

// The process-wide table whose keys are the HANDLE values that CreateFileW and CreateFileA give
// out.
detail::HandleTable<OpenFile>& Files() {
    static detail::HandleTable<OpenFile> files;
    return files;
}

// An empty name, or one with a NUL inside that the system call would cut short, names no file.
std::optional<std::string> UsablePath(std::string path) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> PathFromWide(const std::u16string& name) { return UsablePath(Utf16ToUtf8(name)); }
std::optional<std::string> PathFromAnsi(const std::string& name) { return UsablePath(AnsiToUtf8(name)); }

// Only the owner's write bit counts; group and other write bits do not make a file writable here.
bool IsOwnerWritable(const struct stat& status) { return (status.st_mode & S_IWUSR) != 0; }

// Names beginning with a dot are the hidden files of this platform.
bool IsHiddenName(const std::string& path) {
    // Trailing slashes are ignored: "/home/a/.cfg/" gives the name ".cfg", which is hidden, while
    // "/" has no name and is not hidden.
    const size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) {
        return false;
    }
    const std::string trimmed = path.substr(0, end + 1);
    const size_t slash = trimmed.rfind('/');
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

// Turns access and disposition into open flags; an unknown disposition gives no flags, and
// OpenPath treats that as failure.
std::optional<int> OpenFlags(uint32_t access, uint32_t disposition) {
    const bool read = access & GENERIC_READ;
    const bool write = access & GENERIC_WRITE;
    // Access with neither read nor write still opens the file for reading.
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    switch (disposition) {
    case CREATE_NEW: return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return flags | O_CREAT | O_TRUNC;
    case OPEN_EXISTING: return flags;
    case OPEN_ALWAYS: return flags | O_CREAT;
    // Truncating needs write access; without it the call fails before anything is opened.
    case TRUNCATE_EXISTING: return write ? std::optional<int>(flags | O_TRUNC) : std::nullopt;
    default: return std::nullopt;
    }
}

// Opens under the layer's rules. A bad path, a bad access and disposition pair, an existing path
// that is not a regular file, or a write or truncate on a file its owner cannot write all give
// INVALID_HANDLE_VALUE. On success the file goes into the table and its handle is returned.
HANDLE OpenPath(const std::optional<std::string>& path, uint32_t access, uint32_t disposition) {
    const auto flags = OpenFlags(access, disposition);
    if (!path || !flags) {
        return INVALID_HANDLE_VALUE;
    }
    const bool changes = (access & GENERIC_WRITE) || (*flags & O_TRUNC);
    struct stat status {};
    // A missing path skips these checks, so that open can create it as the disposition allows.
    if (::stat(path->c_str(), &status) == 0) {
        // Folders, devices and pipes are no files; a read-only file stays unchanged even for the superuser.
        if (!S_ISREG(status.st_mode) || (changes && !IsOwnerWritable(status))) {
            return INVALID_HANDLE_VALUE;
        }
    }
    const int descriptor = ::open(path->c_str(), *flags, 0666);
    if (descriptor < 0) {
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_unique<OpenFile>();
    file->descriptor = descriptor;
    // Checked again on the opened descriptor, since the path may name something else by the time
    // open runs.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return INVALID_HANDLE_VALUE;
    }
    file->canRead = access & GENERIC_READ;
    file->canWrite = access & GENERIC_WRITE;
    return Files().Add(std::move(file));
}

// Attributes come from stat, which follows links, so a link to a folder reports
// FILE_ATTRIBUTE_DIRECTORY.
uint32_t AttributesOf(const std::optional<std::string>& path) {
    struct stat status {};
    if (!path || ::stat(path->c_str(), &status) != 0) {
        return INVALID_FILE_ATTRIBUTES;
    }
    uint32_t attributes = 0;
    if (S_ISDIR(status.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if (!IsOwnerWritable(status)) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    if (IsHiddenName(*path)) {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    // FILE_ATTRIBUTE_NORMAL appears only when no other bit is set: a writable, visible regular
    // file reads as 0x80, and a read-only one as 0x01.
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Only the read-only flag has a meaning here; hidden, system and archive are accepted and ignored.
bool SetAttributesOf(const std::optional<std::string>& path, uint32_t attributes) {
    struct stat status {};
    if (!path || ::stat(path->c_str(), &status) != 0) {
        return false;
    }
    // Only the permission bits are kept, so chmod gets back the same mode apart from the write
    // bits.
    mode_t mode = status.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        // Setting read-only clears every write bit, but clearing it gives back only the owner's.
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        mode |= S_IWUSR;
    }
    return ::chmod(path->c_str(), mode) == 0;
}

bool DeletePath(const std::optional<std::string>& path) {
    struct stat status {};
    // lstat looks at the link itself, so a symbolic link is removed rather than its target;
    // folders are refused.
    if (!path || ::lstat(path->c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
        return false;
    }
    // Only regular files are checked for write permission; links and other entries are unlinked
    // whatever their mode.
    if (S_ISREG(status.st_mode) && !IsOwnerWritable(status)) {
        return false; // read-only files must first be made writable, as on the original platform
    }
    return ::unlink(path->c_str()) == 0;
}

} // namespace

// The share mode and the flags and attributes are accepted but not used.
HANDLE CreateFileW(const std::u16string& name, uint32_t access, uint32_t, uint32_t disposition, uint32_t) {
    return OpenPath(PathFromWide(name), access, disposition);
}

HANDLE CreateFileA(const std::string& ansiName, uint32_t access, uint32_t, uint32_t disposition, uint32_t) {
    return OpenPath(PathFromAnsi(ansiName), access, disposition);
}

bool CloseHandle(HANDLE handle) { return Files().Remove(handle); }

bool ReadFile(HANDLE file, void* buffer, uint32_t bytesToRead, uint32_t* bytesRead) {
    // The count is zeroed first, so callers see 0 on any failure.
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    const OpenFile* open = Files().Find(file);
    // A null buffer is allowed only for a read of zero bytes.
    if (open == nullptr || !open->canRead || (buffer == nullptr && bytesToRead != 0)) {
        return false;
    }
    uint32_t done = 0;
    // read may return fewer bytes than asked, so this loops until the count is met, the file ends
    // or an error occurs; a read cut short by a signal is retried.
    while (done < bytesToRead) {
        const ssize_t got = ::read(open->descriptor, static_cast<char*>(buffer) + done, bytesToRead - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break; // the end of the file: a short read is still a success
        }
        done += uint32_t(got);
    }
    if (bytesRead != nullptr) {
        *bytesRead = done;
    }
    return true;
}

bool WriteFile(HANDLE file, const void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten) {
    if (bytesWritten != nullptr) {
        *bytesWritten = 0;
    }
    const OpenFile* open = Files().Find(file);
    if (open == nullptr || !open->canWrite || (buffer == nullptr && bytesToWrite != 0)) {
        return false;
    }
    uint32_t done = 0;
    while (done < bytesToWrite) {
        const ssize_t put = ::write(open->descriptor, static_cast<const char*>(buffer) + done, bytesToWrite - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // Writing zero bytes counts as failure, so the loop cannot spin; the bytes written so far
        // are still reported.
        if (put <= 0) {
            if (bytesWritten != nullptr) {
                *bytesWritten = done;
            }
            return false;
        }
        done += uint32_t(put);
    }
    if (bytesWritten != nullptr) {
        *bytesWritten = done;
    }
    return true;
}

// The offset is 64-bit when distanceHigh is given: high 1 and low 0x10 move by 0x100000010.
// Without it the 32-bit distance is sign-extended, so -5 from FILE_END lands five bytes before the
// end.
uint32_t SetFilePointer(HANDLE file, int32_t distance, int32_t* distanceHigh, uint32_t method) {
    const OpenFile* open = Files().Find(file);
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                       : method == FILE_END     ? SEEK_END
                                                : -1;
    if (open == nullptr || whence < 0) {
        return INVALID_SET_FILE_POINTER;
    }
    const int64_t move = distanceHigh != nullptr
                             ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance))
                             : int64_t(distance);
    // The position before the move is kept, so a refused move can be undone.
    const off_t before = ::lseek(open->descriptor, 0, SEEK_CUR);
    const off_t position = ::lseek(open->descriptor, off_t(move), whence);
    if (position < 0) {
        return INVALID_SET_FILE_POINTER; // for instance before the start of the file
    }
    if (distanceHigh == nullptr && uint64_t(position) > 0xFFFFFFFFu) {
        // Without a high part the caller could not learn where it landed: refuse and stay put.
        ::lseek(open->descriptor, before, SEEK_SET);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr) {
        *distanceHigh = int32_t(uint64_t(position) >> 32);
    }
    return uint32_t(uint64_t(position));
}

// A 5 GiB file (0x140000000 bytes) sets *sizeHigh to 1 and returns 0x40000000; without sizeHigh
// the high part is lost.
uint32_t GetFileSize(HANDLE file, uint32_t* sizeHigh) {
    const OpenFile* open = Files().Find(file);
    struct stat status {};
    if (open == nullptr || ::fstat(open->descriptor, &status) != 0) {
        return INVALID_FILE_SIZE;
    }
    const auto size = uint64_t(status.st_size);
    if (sizeHigh != nullptr) {
        *sizeHigh = uint32_t(size >> 32);
    }
    return uint32_t(size);
}

uint32_t GetFileAttributesW(const std::u16string& name) { return AttributesOf(PathFromWide(name)); }
uint32_t GetFileAttributesA(const std::string& ansiName) { return AttributesOf(PathFromAnsi(ansiName)); }

bool SetFileAttributesW(const std::u16string& name, uint32_t attributes) {
    return SetAttributesOf(PathFromWide(name), attributes);
}

bool SetFileAttributesA(const std::string& ansiName, uint32_t attributes) {
    return SetAttributesOf(PathFromAnsi(ansiName), attributes);
}

bool DeleteFileW(const std::u16string& name) { return DeletePath(PathFromWide(name)); }
bool DeleteFileA(const std::string& ansiName) { return DeletePath(PathFromAnsi(ansiName)); }

} // namespace platform
