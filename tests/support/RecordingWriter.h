// A writer for the builds that records what it was asked and keeps the page
// size as the real writer does, so the builds' arithmetic and call order can
// be checked without a PDF file. Any call can be made to fail.
#pragma once

#include "app/build/BuildWriter.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fixtures {

// Records one PDFImage call, with the page counter as it stood at that moment.
struct PlacedImage {
    int page = 0;
    std::string file;
    double x = 0, y = 0, w = 0, h = 0;
    std::string link;
};

struct RecordedBookmark {
    int page = 0;
    std::string text;
    // Widened from the int16_t that the writer receives.
    int level = 0;
    double y = 0;
};

struct WrittenText {
    int page = 0;
    std::string text;
    double x = 0, y = 0;
};

// Every recorded call goes through Call, so calls shows the order the build asked in, and failing
// can make any of them throw.
class RecordingWriter : public BuildWriter {
public:
    RecordingWriter() = default;
    // A copy keeps onRelease too, so destroying a copy also hands its records over.
    RecordingWriter(const RecordingWriter&) = default;
    // Hands the records over as the build releases the writer.
    ~RecordingWriter() override {
        if (onRelease) {
            onRelease(*this);
        }
    }
    // Set by a test to receive the records; if left empty, nothing is reported.
    std::function<void(const RecordingWriter&)> onRelease;

    // The comma operator runs Call first, so when the name is failing the field is not set.
    void PDFTitle(const std::string& text) override { Call("PDFTitle"), title = text; }
    void PDFAuthor(const std::string& text) override { Call("PDFAuthor"), author = text; }
    void PDFCreator(const std::string& text) override { Call("PDFCreator"), creator = text; }
    void PDFSubject(const std::string& text) override { Call("PDFSubject"), subject = text; }
    void PDFProducer(const std::string& text) override { Call("PDFProducer"), producer = text; }
    void PDFKeywords(const std::string& text) override { Call("PDFKeywords"), keywords = text; }
    void PDFFileName(const std::string& path) override;
    void PDFLoadAfm(const std::string&) override { Call("PDFLoadAfm"); }
    void PDFFormatPage(int32_t formatCode) override;
    // Sets the page size directly; it stays unrounded until PDFOrientation.
    void PDFPageWidth(double width) override { Call("PDFPageWidth"), pageWidth = width; }
    void PDFPageHeight(double height) override { Call("PDFPageHeight"), pageHeight = height; }
    void PDFOrientation(int32_t orientationCode) override;
    void PDFSetUnit(int32_t) override { Call("PDFSetUnit"); }
    void PDFUseOutlines(bool outlines) override { Call("PDFUseOutlines"), useOutlines = outlines; }
    void PDFView(bool) override { Call("PDFView"); }
    void PDFSetViewerPreferences(int32_t value) override { Call("PDFSetViewerPreferences"), viewerPreferences = value; }
    void PDFSetLayoutMode(int32_t value) override { Call("PDFSetLayoutMode"), layoutMode = value; }
    void PDFSetZoomMode(int32_t value) override { Call("PDFSetZoomMode"), zoomMode = value; }
    // The getters skip Call, so they are neither logged nor able to fail.
    double PDFGetPageWidth() override { return pageWidth; }
    double PDFGetPageHeight() override { return pageHeight; }
    void PDFSetFont(int32_t, int16_t, int32_t) override { Call("PDFSetFont"); }
    void PDFSetBorder(int32_t) override { Call("PDFSetBorder"); }
    void PDFSetTextColor(double) override { Call("PDFSetTextColor"); }
    void PDFSetAlignement(int32_t) override { Call("PDFSetAlignement"); }
    void PDFSetFill(bool) override { Call("PDFSetFill"); }
    void PDFTextOut(const std::string& text, double x, double y) override;
    // Every byte counts as 5 units whatever the font, so "abc" measures 15.
    double PDFGetStringWidth(const std::string& text, const std::string&, int16_t) override {
        return 5.0 * static_cast<double>(text.size());
    }
    void PDFImage(const std::string& file, double x, double y, double w, double h, const std::string& link) override;
    void PDFSetBookmark(const std::string& text, int16_t level, double y) override;
    void PDFBeginDoc() override;
    void PDFEndPage() override;
    void PDFNewPage() override;
    void PDFEndDoc() override;

    // The calls by name, in order.
    std::vector<std::string> calls;
    // Calls that throw, by name.
    std::set<std::string> failing;

    // Starts at the size that PDFFormatPage gives for its default codes.
    double pageWidth = 595.28, pageHeight = 841.89;
    // Holds one width and height pair per ended page, as it stood then, so sizes can be checked
    // page by page.
    std::vector<std::pair<double, double>> endedPageSizes; // at each PDFEndPage
    // Stays at 0 until PDFBeginDoc, then grows by one with each PDFNewPage.
    int pages = 0;
    std::vector<PlacedImage> images;
    std::vector<RecordedBookmark> bookmarks;
    std::vector<WrittenText> texts;
    std::string title, author, creator, subject, producer, keywords, fileName;
    bool useOutlines = false;
    // A value of -1 marks a setting that was never made.
    int viewerPreferences = -1, layoutMode = -1, zoomMode = -1;
    // Set only after PDFEndDoc has written its file.
    bool ended = false;

private:
    void Call(const std::string& name);
    // Set by PDFFileName; without it, PDFBeginDoc and PDFEndDoc throw NoOutputFile.
    bool hasFile_ = false;
};

// Counts the calls of one name.
int CountCalls(const RecordingWriter& writer, const std::string& name);

} // namespace fixtures
