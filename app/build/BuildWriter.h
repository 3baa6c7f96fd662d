// The PDF writer as the builds and the option procedures use
// it: the calls they make, so a build can run against the real writer or
// against a recording one in tests. Failures throw, as the real writer does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class PDFClass;

class BuildWriter {
public:
    virtual ~BuildWriter() = default;

    // Document information and file.
    virtual void PDFTitle(const std::string& text) = 0;
    virtual void PDFAuthor(const std::string& text) = 0;
    virtual void PDFCreator(const std::string& text) = 0;
    virtual void PDFSubject(const std::string& text) = 0;
    virtual void PDFProducer(const std::string& text) = 0;
    virtual void PDFKeywords(const std::string& text) = 0;
    virtual void PDFFileName(const std::string& path) = 0;
    virtual void PDFLoadAfm(const std::string& folder) = 0;

    // Page format, units and viewer settings.
    virtual void PDFFormatPage(int32_t formatCode) = 0;
    virtual void PDFPageWidth(double width) = 0;
    virtual void PDFPageHeight(double height) = 0;
    virtual void PDFOrientation(int32_t orientationCode) = 0;
    virtual void PDFSetUnit(int32_t unitCode) = 0;
    virtual void PDFUseOutlines(bool outlines) = 0;
    virtual void PDFView(bool view) = 0;
    virtual void PDFSetViewerPreferences(int32_t preferences) = 0;
    virtual void PDFSetLayoutMode(int32_t layoutMode) = 0;
    virtual void PDFSetZoomMode(int32_t zoomMode) = 0;
    virtual double PDFGetPageWidth() = 0;
    virtual double PDFGetPageHeight() = 0;

    // Text.
    virtual void PDFSetFont(int32_t font, int16_t size, int32_t style) = 0;
    virtual void PDFSetBorder(int32_t border) = 0;
    virtual void PDFSetTextColor(double colour) = 0;
    virtual void PDFSetAlignement(int32_t alignment) = 0;
    virtual void PDFSetFill(bool fill) = 0;
    virtual void PDFTextOut(const std::string& text, double x, double y) = 0;
    virtual double PDFGetStringWidth(const std::string& text, const std::string& fontName, int16_t size) = 0;

    // Content and page sequence.
    virtual void PDFImage(const std::string& file, double x, double y, double w, double h, const std::string& link) = 0;
    virtual void PDFSetBookmark(const std::string& text, int16_t level, double y) = 0;
    virtual void PDFBeginDoc() = 0;
    virtual void PDFEndPage() = 0;
    virtual void PDFNewPage() = 0;
    virtual void PDFEndDoc() = 0;
};

// A new real writer for one document. Its messages go to the program's
// message boxes, and it writes the bookmark tree as the document ends when
// `addBookmarks` ("Add Bookmark") is on.
std::unique_ptr<BuildWriter> MakePDFClassWriter(bool addBookmarks);
// A writer that forwards to `pdf`, which must outlive it.
std::unique_ptr<BuildWriter> WriterOn(PDFClass& pdf);
