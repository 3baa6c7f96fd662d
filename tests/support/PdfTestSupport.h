// Shared helpers of the PDF writer tests: recorded platform services,
// generated JPEG fixtures and reading the written file.
#pragma once

#include "pdf/PDFClass.h"
#include "tests/support/Fixtures.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pdftest {

namespace fs = std::filesystem;

struct ShownMessage {
    std::string Text, Title;
    PDFMessageIcon Icon;
};

// Services that record what the writer asked of the platform.
struct RecordingServices {
    std::vector<ShownMessage> Messages;
    std::vector<std::string> Opened;
    std::vector<std::string> CloseRequests;
    std::vector<int> Sleeps;
    bool AddBookmark = true;
    std::function<bool(const std::string&)> OnCloseRequest = [](const std::string&) { return false; };
    PDFServices Make();
};

// A JPEG made by ImageMagick: `options` are extra ImageMagick options (e.g. "-colorspace Gray").
fs::path MakeJpeg(const fs::path& file, int width, int height, const std::string& options = "");

// The content stream of page `page` of a file written by the writer.
std::string PageContent(const std::string& pdf, int page = 1);

// A writer with points as unit and the staged font metrics loaded.
void PrepareWriter(PDFClass& pdf, const fs::path& out);

// Occurrences of `part` in `text`.
int CountOccurrences(const std::string& text, const std::string& part);

// The lines of a text split at CR LF.
std::vector<std::string> Lines(const std::string& text);

} // namespace pdftest
