// The output of a document: written into a temporary file beside the
// target and renamed over the target only when the document is complete,
// so an unfinished or failed document never replaces an existing file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace pdfwriter {

class PDFOutputFile {
public:
    PDFOutputFile() = default;
    PDFOutputFile(const PDFOutputFile&) = delete;
    PDFOutputFile& operator=(const PDFOutputFile&) = delete;
    ~PDFOutputFile();

    enum class OpenResult { Opened, PermissionDenied, Failed };
    OpenResult Open(const std::filesystem::path& target);

    // Throws the no-output-file error when nothing is open, and a file-access
    // error when the write fails.
    void Write(std::string_view bytes);
    // Closes the temporary file and renames it over the target.
    void Commit();

private:
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
};

} // namespace pdfwriter
