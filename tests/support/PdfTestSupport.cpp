/*
 * Gives the PDF writer tests platform services that record each request instead of acting on it,
 * JPEG fixtures made with ImageMagick's convert tool, and readers of a written file's page
 * content, lines and substring counts. The recorded callbacks point back into the
 * RecordingServices object that made them.
 */
#include "tests/support/PdfTestSupport.h"

#include <stdexcept>

namespace pdftest {

PDFServices RecordingServices::Make() {
    PDFServices services;
    // Every callback captures this, so the RecordingServices object must outlive the services
    // returned.
    services.ShowMessage = [this](const std::string& text, const std::string& title, PDFMessageIcon icon) {
        Messages.push_back({text, title, icon});
    };
    services.OpenDocument = [this](const std::string& path) { Opened.push_back(path); };
    services.CloseWindowTitled = [this](const std::string& title) {
        CloseRequests.push_back(title);
        // The request is logged first; OnCloseRequest then gives the answer, which is false by
        // default.
        return OnCloseRequest(title);
    };
    services.Sleep = [this](int ms) { Sleeps.push_back(ms); };
    services.AddBookmarkOption = [this] { return AddBookmark; };
    // One fixed time on every call keeps written time stamps equal between runs.
    services.LocalTime = [] {
        std::tm fixed{};
        fixed.tm_year = 2024 - 1900;
        fixed.tm_mon = 2;
        fixed.tm_mday = 5;
        fixed.tm_hour = 7;
        fixed.tm_min = 8;
        fixed.tm_sec = 9;
        return fixed;
    };
    return services;
}

fs::path MakeJpeg(const fs::path& file, int width, int height, const std::string& options) {
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The fixed seed gives the same pixels on each run.
    fixtures::CommandResult made = fixtures::RunTool("convert -size " + size + " plasma:fractal -seed 7 " + options +
                                                     " -quality 85 '" + file.string() + "'");
    if (made.exitCode != 0) throw std::runtime_error("convert failed: " + made.err);
    return file;
}

std::string PageContent(const std::string& pdf, int page) {
    // Page 1 seeks object 2 with its length in object 3; page 2 seeks objects 4 and 5.
    std::string head =
        std::to_string(2 * page) + " 0 obj\r\n<< /Length " + std::to_string(2 * page + 1) + " 0 R\r\n >>\r\nstream\r\n";
    size_t start = pdf.find(head);
    if (start == std::string::npos) throw std::runtime_error("no content stream for page " + std::to_string(page));
    start += head.size();
    return pdf.substr(start, pdf.find("endstream\r\n", start) - start);
}

void PrepareWriter(PDFClass& pdf, const fs::path& out) {
    pdf.PDFFileName(out.string());
    pdf.PDFLoadAfm(QUILLEX_FONTS_DIR);
    pdf.PDFSetUnit(0);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A final piece without CR LF is kept, so "a\r\nb" gives two lines and "a\r\n" gives one.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

int CountOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes past each match, so "aa" counts once in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

} // namespace pdftest
