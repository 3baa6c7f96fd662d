#include "pdf/PDFOutputFile.h"

#include "pdf/PDFError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace pdfwriter {
namespace {

// A short hidden name of its own, not the target's with more added: a target
// whose name already fills what the folder allows must still be writable.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    std::random_device random;
    return target.parent_path() / (".pdf" + std::to_string(random() % 1000000) + ".tmp");
}

// Whether the written bytes are on the disk: a document must not replace an
// older one before it is, or a machine stopping then leaves neither.
bool FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
    while (::fsync(::fileno(file)) != 0)
        if (errno != EINTR) return false;
    return true;
}

// The rename reaches the disk with its folder; a folder that cannot be
// synced leaves the document in place all the same.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

PDFOutputFile::~PDFOutputFile() { Discard(); }

PDFOutputFile::OpenResult PDFOutputFile::Open(const std::filesystem::path& target) {
    Discard();
    // The temporary is created exclusively: a name that already exists, a
    // planted link included, is never opened, only another name tried.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::filesystem::path temporary = TemporaryBeside(target);
        errno = 0;
        file_ = std::fopen(temporary.c_str(), "wbx");
        if (file_) {
            target_ = target;
            temporary_ = temporary;
            return OpenResult::Opened;
        }
        if (errno != EEXIST)
            return errno == EACCES || errno == EPERM || errno == EROFS ? OpenResult::PermissionDenied
                                                                       : OpenResult::Failed;
    }
    return OpenResult::Failed;
}

void PDFOutputFile::Write(std::string_view bytes) {
    if (!file_) throw PDFError(PDFErrors::NoOutputFile, "The PDF writer has no output file");
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw PDFError(PDFErrors::FileAccess, "Cannot write " + temporary_.string());
}

void PDFOutputFile::Commit() {
    if (!file_) throw PDFError(PDFErrors::NoOutputFile, "The PDF writer has no output file");
    const bool flushed = FlushToDisk(file_);
    const bool written = std::fclose(file_) == 0 && flushed;
    file_ = nullptr;
    std::error_code error;
    if (written) std::filesystem::rename(temporary_, target_, error);
    if (!written || error) {
        Discard();
        throw PDFError(PDFErrors::FileAccess, "Cannot write " + target_.string());
    }
    temporary_.clear();
    SyncFolder(target_.parent_path());
}

void PDFOutputFile::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
}

} // namespace pdfwriter
