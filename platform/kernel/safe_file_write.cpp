#include "platform/kernel/safe_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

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
    namespace fs = std::filesystem;
    if (path.empty()) return;
    const fs::path target(path);
    if (target.filename().empty()) return;
    std::error_code error;
    if (fs::is_directory(target, error)) return;

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    const bool made = ::fchmod(fd, mode) == 0;
    if (::close(fd) == 0 && made) temporary_ = pattern;
    else ::unlink(pattern.c_str());
}

ReplacementFile::~ReplacementFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ReplacementFile::Commit() {
    if (temporary_.empty() || ::rename(temporary_.c_str(), path_.c_str()) != 0) return false;
    temporary_.clear();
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
