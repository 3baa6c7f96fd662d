#include "PDFOutputFile.h"

#include "PDFError.h"

#include <cerrno>
#include <random>

namespace pdfwriter {
namespace {

std::filesystem::path TemporaryBeside(const std::filesystem::path& target)
{
    std::random_device random;
    std::filesystem::path name = target.filename();
    name += ".tmp" + std::to_string(random() % 1000000);
    return target.parent_path() / name;
}

} // namespace

PDFOutputFile::~PDFOutputFile()
{
    Discard();
}

PDFOutputFile::OpenResult PDFOutputFile::Open(const std::filesystem::path& target)
{
    Discard();
    std::error_code error;
    std::filesystem::path temporary;
    do
        temporary = TemporaryBeside(target);
    while (std::filesystem::exists(temporary, error));
    errno = 0;
    stream_.open(temporary, std::ios::binary | std::ios::trunc);
    if (!stream_.is_open())
        return errno == EACCES || errno == EPERM || errno == EROFS ? OpenResult::PermissionDenied : OpenResult::Failed;
    target_ = target;
    temporary_ = temporary;
    return OpenResult::Opened;
}

void PDFOutputFile::Write(std::string_view bytes)
{
    if (!stream_.is_open())
        throw PDFError(PDFErrors::NoOutputFile, "The PDF writer has no output file");
    if (!stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw PDFError(PDFErrors::FileAccess, "Cannot write " + temporary_.string());
}

void PDFOutputFile::Commit()
{
    if (!stream_.is_open())
        throw PDFError(PDFErrors::NoOutputFile, "The PDF writer has no output file");
    stream_.close();
    std::error_code error;
    if (stream_.fail())
        error = std::make_error_code(std::errc::io_error);
    else
        std::filesystem::rename(temporary_, target_, error);
    if (error) {
        Discard();
        throw PDFError(PDFErrors::FileAccess, "Cannot write " + target_.string());
    }
    temporary_.clear();
}

void PDFOutputFile::Discard()
{
    if (stream_.is_open())
        stream_.close();
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
}

} // namespace pdfwriter
