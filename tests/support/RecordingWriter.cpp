/*
 * Carries out the recording writer's calls that do more than store an argument. Every call first
 * passes through Call, which logs its name and throws for names in failing, so a failed call is
 * recorded but changes nothing. PDFFileName decides whether a file can be written, which
 * PDFBeginDoc and PDFEndDoc check. Text, images and bookmarks are tagged with the page counter
 * that the begin and new-page calls set.
 */
#include "tests/support/RecordingWriter.h"

#include "pdf/PDFError.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace fixtures {

void RecordingWriter::Call(const std::string& name) {
    calls.push_back(name);
    if (failing.count(name) != 0) {
        throw PDFError(PDFErrors::InvalidArgument, name + " failed");
    }
}

void RecordingWriter::PDFFileName(const std::string& path) {
    Call("PDFFileName");
    fileName = path;
    std::error_code error;
    // The parent folder must exist, and it is checked without throwing. A bare "x.pdf" has an
    // empty parent and gives false.
    hasFile_ = !path.empty() && std::filesystem::is_directory(std::filesystem::path(path).parent_path(), error);
}

void RecordingWriter::PDFFormatPage(int32_t formatCode) {
    Call("PDFFormatPage");
    switch (formatCode) {
    case 1: // A3
        pageWidth = 841.89, pageHeight = 1190.55;
        break;
    case 3: // LETTER
        pageWidth = 612, pageHeight = 792;
        break;
    // Any code other than 1 or 3 lands here.
    default: // A4
        pageWidth = 595.28, pageHeight = 841.89;
        break;
    }
}

void RecordingWriter::PDFOrientation(int32_t orientationCode) {
    Call("PDFOrientation");
    // Rounding before the swap turns 595.28 x 841.89 into 595 x 842, and code 1 then gives 842 x
    // 595.
    pageWidth = std::nearbyint(pageWidth);
    pageHeight = std::nearbyint(pageHeight);
    if (orientationCode == 1) {
        std::swap(pageWidth, pageHeight);
    }
}

void RecordingWriter::PDFTextOut(const std::string& text, double x, double y) {
    Call("PDFTextOut");
    texts.push_back({pages, text, x, y});
}

void RecordingWriter::PDFImage(const std::string& file, double x, double y, double w, double h,
                               const std::string& link) {
    Call("PDFImage");
    images.push_back({pages, file, x, y, w, h, link});
}

void RecordingWriter::PDFSetBookmark(const std::string& text, int16_t level, double y) {
    Call("PDFSetBookmark");
    bookmarks.push_back({pages, text, level, y});
}

void RecordingWriter::PDFBeginDoc() {
    Call("PDFBeginDoc");
    if (!hasFile_) {
        throw PDFError(PDFErrors::NoOutputFile, "No output file");
    }
    // Pages are numbered from 1; records made before this carry page 0.
    pages = 1;
}

void RecordingWriter::PDFEndPage() {
    Call("PDFEndPage");
    endedPageSizes.emplace_back(pageWidth, pageHeight);
}

void RecordingWriter::PDFNewPage() {
    Call("PDFNewPage");
    ++pages;
}

void RecordingWriter::PDFEndDoc() {
    Call("PDFEndDoc");
    if (!hasFile_) {
        throw PDFError(PDFErrors::NoOutputFile, "No output file");
    }
    // A short marker file shows that the document was written.
    std::ofstream(fileName, std::ios::binary) << "%PDF-1.3 recorded\n";
    ended = true;
}

int CountCalls(const RecordingWriter& writer, const std::string& name) {
    return static_cast<int>(std::count(writer.calls.begin(), writer.calls.end(), name));
}

} // namespace fixtures
