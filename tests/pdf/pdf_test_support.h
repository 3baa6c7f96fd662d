// Shared helpers of the PDF writer tests: a scratch folder, recorded
// platform services, generated JPEG fixtures and a way to run the real tools.
#pragma once

#include "PDFClass.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pdftest {

namespace fs = std::filesystem;

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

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

std::string ReadBytes(const fs::path& file);
void WriteBytes(const fs::path& file, const std::string& bytes);

// A JPEG made by ImageMagick: `options` are extra ImageMagick options (e.g. "-colorspace Gray").
fs::path MakeJpeg(const fs::path& file, int width, int height, const std::string& options = "");

struct CommandResult {
    int Exit = -1;
    std::string Out, Err;
};
CommandResult RunCommand(const std::string& command);

// The content stream of page `page` of a file written by the writer.
std::string PageContent(const std::string& pdf, int page = 1);

// A writer with points as unit and the staged font metrics loaded.
void PrepareWriter(PDFClass& pdf, const fs::path& out);

// Occurrences of `part` in `text`.
int CountOccurrences(const std::string& text, const std::string& part);

// The lines of a text split at CR LF.
std::vector<std::string> Lines(const std::string& text);

} // namespace pdftest
