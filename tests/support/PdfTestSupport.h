// Shared helpers of the PDF writer tests: recorded platform services,
// generated JPEG fixtures and reading the written file.
#pragma once

#include "pdf/PDFClass.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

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

// A document with its first page begun (font 0 at 10 points) in a
// temporary folder; Content() ends it and gives the page's content stream.
class OnePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareWriter(pdf, File());
        pdf.PDFBeginDoc();
        pdf.PDFSetFont(0, 10, 0);
    }
    fs::path File() const { return dir / "page.pdf"; }
    std::string Content() {
        pdf.PDFEndPage();
        pdf.PDFEndDoc();
        return PageContent(fixtures::ReadText(File()));
    }

    fixtures::TempDir dir;
    PDFClass pdf;
};

} // namespace pdftest
