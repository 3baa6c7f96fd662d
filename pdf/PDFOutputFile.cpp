#include "pdf/PDFOutputFile.h"

#include "pdf/PDFError.h"

#include <cerrno>
#include <random>
#include <string>

namespace pdfwriter {
namespace {

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    std::random_device random;
    std::filesystem::path name = target.filename();
    name += ".tmp" + std::to_string(random() % 1000000);
    return target.parent_path() / name;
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
    bool written = std::fclose(file_) == 0;
    file_ = nullptr;
    std::error_code error;
    if (written) std::filesystem::rename(temporary_, target_, error);
    if (!written || error) {
        Discard();
        throw PDFError(PDFErrors::FileAccess, "Cannot write " + target_.string());
    }
    temporary_.clear();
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
